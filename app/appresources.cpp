#include <app/appresources.h>

#include <QtCore/qglobal.h>

void InitAppResources()
{
    Q_INIT_RESOURCE(resources);
}
