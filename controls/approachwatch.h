#pragma once

#include <controls/popupapproach.h>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

// Keeps a circle's popup open while the pointer that left the circle travels to it,
// judged by TPopupApproach from the pointer's position a few times a frame. The
// pointer is one, so one watch runs at a time.
class TApproachWatch final : public QObject
{
    Q_OBJECT
public:
    // Where the pointer is while it is over a circle (screen coordinates). A circle
    // entered anew starts the track again.
    static void NotePointer(QPoint global, bool entered);

    // The pointer has just left a circle for somewhere outside the popup. Starts a watch
    // and returns it when the pointer's last stretch points at the popup; otherwise
    // returns null and the popup is the caller's to close.
    static TApproachWatch *Begin(QWidget *popup);
    // The watch that runs for this popup, or null.
    static TApproachWatch *Of(const QWidget *popup);
    // The watch that runs, if any.
    static TApproachWatch *Current();

    // How often the pointer is looked at.
    static constexpr int SampleInterval = 15;

    QWidget *Popup() const { return m_popup; }

    // Looks at the pointer now; whether it is still on its way.
    bool Travelling();
    // A circle the pointer crosses on its way: its enter runs if the way is given up
    // while the pointer is still on it, and is dropped when the pointer arrives.
    void DeferEnter(QObject *circle, std::function<void()> enter);
    // The pointer left that circle again.
    void DropEnter(QObject *circle);

    // The pointer came back onto the circle: the popup stays as it is, nobody is told.
    void Cancel();
    // Ends the watch as if the pointer had given up the way: abandoned() follows.
    void Abandon();

    Q_DISABLE_COPY_MOVE(TApproachWatch)

signals:
    void arrived();
    void abandoned();

private:
    TApproachWatch(QWidget *popup, const TPopupApproach &approach);
    void Sample();
    void Finish(TPopupApproach::Verdict verdict);

    QPointer<QWidget> m_popup;
    QPointer<QObject> m_deferred;
    std::function<void()> m_deferredEnter;
    TPopupApproach m_approach;
    QTimer m_timer;
};
