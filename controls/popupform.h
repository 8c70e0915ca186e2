#pragma once

#include <controls/popupplacement.h>
#include <platform/forms.h>

#include <QPointer>
#include <QTimer>

#include <optional>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class TPointerCrossing;
class TRadioPanel;

// The stay-on-top tool window that a highlight opens: its option panel, the panel's
// explanation, Previous / Next / Done and an empty status bar. It closes itself on Done,
// on Escape and when the pointer leaves it while CloseOnLeave is set; closing only hides
// it. What its owner does about a close, an activation, Previous and Next it learns
// through signals.
class TPopupForm final : public TForm
{
    Q_OBJECT
public:
    // The owner is the highlight that opens the window; its window's font is the one the
    // panel was laid out in.
    explicit TPopupForm(QWidget *owner);
    ~TPopupForm() override;

    void setVisible(bool visible) override;

    QStatusBar *PopupStatus() const { return m_status; }
    QPushButton *PreviousButton() const { return m_previous; }
    QPushButton *NextButton() const { return m_next; }
    QPushButton *DoneButton() const { return m_done; }
    QPlainTextEdit *StatusMemo() const { return m_memo; }

    // While set, the window closes when the pointer has left it and stayed away for the
    // grace; a close clears it.
    bool CloseOnLeave() const { return m_closeOnLeave; }
    void SetCloseOnLeave(bool v) { m_closeOnLeave = v; }

    // How long the pointer may stay outside a window that closes on leave before it
    // closes: as long as a menu keeps a submenu open for a pointer on its way.
    static int GraceMs();
    // The window the pointer has left while it closes on leave, waiting out the grace.
    static TPopupForm *Lingering();
    // The pointer came onto the window where the window saw no enter (its frame, say):
    // the window follows the pointer until it leaves, so the leave is seen.
    void PointerArrived();
    // The pointer came back to the window's own circle: the window stays.
    void EndGrace();
    // Whether the pointer, at this place on the screen, is over the window or its frame.
    bool PointerOver(QPoint at) const;

    // Opens the window for the first time: takes the panel in, sizes the window around
    // it, the memo, the buttons and the status bar, places it at place on the screen
    // (the owner's type as its tag), keeps it on the screen, shows it and gives the
    // panel the focus, or without a panel Done. anchor is the screen place of what the
    // window is placed beside.
    void Open(TRadioPanel *panel, const QString &caption, int tag, QPoint place, QPoint anchor);
    // What the window was placed beside now lies at anchor: the window moves with it,
    // keeping its distance, also one the user has moved.
    void FollowAnchor(QPoint anchor);
    // The panel's input control (the edit or the list, else its first control; without
    // a panel Done) takes the keyboard, and the window the activation: from another of
    // the program's windows, or with evenFromElsewhere from wherever it is (the user
    // asked for this popup by a click, a key or the menu).
    void TakeKeyboard(bool evenFromElsewhere);

    Q_DISABLE_COPY_MOVE(TPopupForm)

signals:
    void previousRequested();
    void nextRequested();
    // Done was clicked: the user confirms what the window shows. Comes before it closes.
    void doneClicked();
    // Comes before the panel's own activation handlers run.
    void activationChanged(bool active);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void ActivationChanged(bool active) override;
    void FrameChanged() override;

private slots:
    void DoneClick();
    // The pointer left the window or one of its controls.
    void CMMouseLeave();
    // The window was activated or deactivated.
    void WMActivate(bool active);
    // The grace after a leave is over.
    void GraceOver();
    // The pointer came into the window.
    void PointerEntered();

private:
    // Moves the option panel in from the main window for good, with its activation
    // handlers, and sizes the window around it and the memo; without a panel the window
    // gets its size for a memo alone.
    void TakeOverPanel(TRadioPanel *panel);
    // Makes the window at least 194 x 122 outside, which also becomes the smallest size
    // the user can give it.
    void RaiseToMinimumSize();
    // Makes the monitor's available area the largest size the window may have.
    void LimitToMonitor();
    // Creates and places the status bar, the buttons and the memo along the bottom of the
    // client area, with their anchors, and fills the memo with the panel's lines.
    void CreateControls();
    // The window's corner moved onto the available area of the main window's monitor,
    // one axis after the other.
    QPoint KeptOnMonitor(QPoint corner) const;
    // Moves the window to its designed place, kept on the monitor, which is then the
    // place asked for.
    void PlaceAt(QPoint designed);
    // One look at whether the window manager kept the window where it was placed; tells
    // once a run when it did not.
    void CheckPlacement();
    // The client area follows the window's size at once, also while the window is
    // hidden, so that controls placed now keep their anchored distances when it shows.
    void SetClientSize(int w, int h);
    void SetOuterSize(int w, int h);
    // The first size: a client area of the given size, or with outer set, that outer
    // size. It is worked out again, with RaiseToMinimumSize, when the window system's
    // frame turns out to differ from the one it was worked out with.
    void SetFirstSize(QSize size, bool outer);

    QStatusBar *m_status = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_done = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    bool m_closeOnLeave = false;
    // The window asked for the keyboard and the window manager has not answered yet.
    bool m_keyboardAsked = false;
    QSize m_firstSize;
    bool m_firstSizeOuter = false;
    QPointer<TRadioPanel> m_panel;
    int m_memoHeight = 58;
    TPointerCrossing *m_crossing = nullptr;
    QTimer m_grace;
    // Where the window was designed to be, and where it was asked to be once kept on the
    // monitor.
    QPoint m_designed;
    std::optional<QPoint> m_asked;
    QPoint m_anchor;
    TPlacementCheck m_placement;
    QTimer m_placementLook;
    int m_placementLooks = 0;
    class StatusBar;
};
