#pragma once

#include <QEvent>
#include <QList>
#include <QtGlobal>

class QObject;

// Message numbers of the conversations between the program's own objects.
constexpr int CM_MOUSEENTER = 0xB013;
constexpr int CM_MOUSELEAVE = 0xB014;
constexpr int WM_SETUP_START = 0x04A2;

// A message with its number and parameters. Every message travels as one event type of
// its own, registered with Qt, so no message number can ever be taken for one of Qt's
// events (or one of Qt's events for a message).
class TMessage final : public QEvent
{
public:
    explicit TMessage(int msg, quintptr wParam = 0, qintptr lParam = 0)
        : QEvent(EventType())
        , Msg(msg)
        , WParam(wParam)
        , LParam(lParam)
    {}

    // The registered event type that carries messages.
    static QEvent::Type EventType();

    int Msg;
    quintptr WParam;
    qintptr LParam;
    qintptr Result = 0;
};

// The message that an event carries, or null for any other event.
TMessage *MessageOf(QEvent *e);

namespace Win {

// Delivers the message at once (never queued) and returns its result.
qintptr SendMessage(QObject *target, int msg, quintptr wParam = 0, qintptr lParam = 0);

} // namespace Win
