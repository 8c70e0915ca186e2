#pragma once

#include <QEvent>
#include <QtGlobal>

class QObject;

// Window messages exchanged between the program's own objects. The numbers lie in
// Qt's user event range, so each is its own event type.
constexpr int CM_MOUSEENTER = 0xB013;
constexpr int CM_MOUSELEAVE = 0xB014;
constexpr int WM_SETUP_START = 0x04A2;
constexpr int WM_ACTIVATE = 0x0006;
constexpr int WM_TIMER = 0x0113;

// Activation states carried in WM_ACTIVATE's WParam.
constexpr int WA_INACTIVE = 0;
constexpr int WA_ACTIVE = 1;
constexpr int WA_CLICKACTIVE = 2;

class TMessage : public QEvent
{
public:
    TMessage(int msg, quintptr wParam = 0, qintptr lParam = 0)
        : QEvent(QEvent::Type(msg))
        , Msg(msg)
        , WParam(wParam)
        , LParam(lParam)
    {}

    int Msg;
    quintptr WParam;
    qintptr LParam;
    qintptr Result = 0;
};

// Delivers the message at once (never queued) and returns its result.
qintptr SendMessage(QObject *target, int msg, quintptr wParam = 0, qintptr lParam = 0);
