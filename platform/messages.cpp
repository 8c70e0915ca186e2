/*
 * Carries numbered messages between objects as Qt events, all under a single registered type,
 * which is what makes MessageOf's static cast valid.
 */
#include <platform/application.h>
#include <platform/messages.h>
#include <platform/platformtesting.h>

#include <QCoreApplication>

QEvent::Type TMessage::EventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

TMessage *MessageOf(QEvent *e)
{
    return e && e->type() == TMessage::EventType() ? static_cast<TMessage *>(e) : nullptr;
}

qintptr Win::SendMessage(QObject *target, int msg, quintptr wParam, qintptr lParam)
{
    if (!target)
        return 0;
    TMessage m(msg, wParam, lParam);
    // Delivery ends before this returns, so Result already holds whatever the receiver wrote.
    QCoreApplication::sendEvent(target, &m);
    return m.Result;
}

QList<QEvent::Type> ProgramEventTypes()
{
    return {TMessage::EventType(), TApplication::IdleCheckType()};
}
