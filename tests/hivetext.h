#pragma once

#include <QByteArray>
#include <QString>

// Registry editor exports written in a test, as the driver's installer leaves them.
namespace hivetext {

inline const QString ParametersKey = QStringLiteral("Software\\CARDSCAN\\QBUSDRV\\Parameters");

inline QByteArray utf8Hive(const QString &body)
{
    return (QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n") + body).toUtf8();
}

// A hive with body under the driver's parameters key.
inline QByteArray parametersHive(const QString &body)
{
    return utf8Hive(QStringLiteral("[HKEY_LOCAL_MACHINE\\") + ParametersKey +
                    QStringLiteral("]\r\n") + body + QStringLiteral("\r\n"));
}

} // namespace hivetext
