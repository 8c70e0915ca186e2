#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

// The application object: shows any exception that escapes an event handler in the
// standard error box and lets the loop go on, and offers a replaceable idle handler
// that runs at an idle moment: the event queue has run empty, no input or paint is
// pending, and every shown window has had its first paint. One-off tasks can wait for
// such a moment too: work a first frame need not wait for.
class TApplication final : public QApplication
{
    Q_OBJECT
public:
    using IdleHandler = std::function<void(bool &Done)>;

    TApplication(int &argc, char **argv);
    ~TApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    static TApplication *instance();
    // The event posted when the loop is about to wait, behind every other posted event.
    static QEvent::Type IdleCheckType();

    // Runs task once, at the next idle moment, before the idle handler.
    void runWhenIdle(std::function<void()> task);

    void setOnIdle(IdleHandler handler);
    void clearOnIdle();
    // Runs the waiting tasks and the idle handler now, as the loop does at an idle moment.
    void DoIdle();

    Q_DISABLE_COPY_MOVE(TApplication)

protected:
    bool event(QEvent *e) override;

private:
    friend bool HasIdleHandler();

    void aboutToBlock();
    bool awaitsFirstPaint();

    bool hasIdleWork() const { return m_onIdle || !m_idleTasks.empty(); }

    IdleHandler m_onIdle;
    std::vector<std::function<void()>> m_idleTasks;
    bool m_idleQueued = false;
    // Set by events from any thread; read on this one.
    std::atomic<bool> m_woken{true};
    std::atomic<bool> m_busy{false};
    QElapsedTimer m_exposeWait;
};

// Reports an error the way an escaped exception is reported: the standard error box.
void HandleException(const std::exception &e);
void HandleException(const QString &message);
// Reports the error the same way once the current event has been handled: for errors
// inside a paint, where a modal box would paint within the paint.
void HandleExceptionLater(const std::exception &e);
void HandleExceptionLater(const QString &message);

// Runs f, reporting any exception it raises instead of letting it escape.
template <typename F> void Guarded(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        HandleException(e);
    } catch (...) {
        HandleException(QStringLiteral("Unknown error"));
    }
}
