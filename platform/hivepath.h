#pragma once

#include <QString>

// Where the registry is read from on systems without one: a registry editor export at a
// fixed system path. The program keeps that path; tests and fuzz targets point it at
// their own files. The registry's users never include this header.
void SetHivePath(const QString &path);
QString HivePath();
