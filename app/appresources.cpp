/*
 * AppIcon registers the compiled-in resources before naming files in them, then hands its
 * seven-size icon to the theme lookup as the fallback.
 */
#include <app/appinfo.h>
#include <app/appresources.h>

#include <QIcon>
#include <QtCore/qglobal.h>

void InitAppResources()
{
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(icons);
}

QIcon AppIcon()
{
    InitAppResources();
    QIcon own;
    for (int size : {16, 22, 32, 48, 64, 128, 256})
        own.addFile(QStringLiteral(":/icons/%1x%1/%2.png").arg(size).arg(kAppDesktopId),
                    QSize(size, size));
    return QIcon::fromTheme(QLatin1String(kAppDesktopId), own);
}
