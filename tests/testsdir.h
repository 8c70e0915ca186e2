#pragma once

#include <QString>

// The folder of the tests' sources and data. Only testsdir.cpp is built with the path, so
// the tests' own objects do not depend on where the sources are checked out.
QString TestsDir();
