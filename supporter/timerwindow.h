#pragma once

#include <QObject>

#include <functional>

class TMessage;

// The hidden utility window that carries the supporter's one timer. Its ticks reach
// the window procedure as WM_TIMER messages, identifier 1.
class TTimerWindow final : public QObject
{
    Q_OBJECT
public:
    using TWndProc = std::function<void(TMessage &Msg)>;

    explicit TTimerWindow(TWndProc wndProc, QObject *parent = nullptr);
    ~TTimerWindow() override;

    // Starts timer id with the given period. Returns 0 when the platform refuses.
    int SetTimer(int id, int milliseconds);
    // Stops timer id; stopping a timer that does not run is harmless.
    void KillTimer(int id);

    bool TimerRunning() const { return m_qtTimer != 0; }
    // How often a timer was started; tests see a restarted period through it.
    int TimerStarts() const { return m_starts; }

    // Tests make the platform refuse every new timer, as a system out of timers does.
    static void SetRefuseTimers(bool refuse);

    Q_DISABLE_COPY_MOVE(TTimerWindow)

protected:
    void timerEvent(QTimerEvent *e) override;

private:
    TWndProc m_wndProc;
    int m_qtTimer = 0;
    int m_id = 0;
    int m_starts = 0;
};

// What the platform does with a message that the window procedure passes on.
qintptr DefaultWindowProc(TMessage &Msg);
