#include <platform/messages.h>

#include <QCoreApplication>

qintptr SendMessage(QObject *target, int msg, quintptr wParam, qintptr lParam)
{
    if (!target)
        return 0;
    TMessage m(msg, wParam, lParam);
    QCoreApplication::sendEvent(target, &m);
    return m.Result;
}
