#pragma once

#include <platform/forms.h>

#include <QPointer>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class TBoardHighlight;
class TRadioPanel;

// The stay-on-top tool window that a highlight opens: its option panel, the panel's
// explanation, Previous / Next / Done and an empty status bar. Closing only hides it.
class TPopupForm : public TForm
{
    Q_OBJECT
public:
    explicit TPopupForm(TBoardHighlight *owner);
    ~TPopupForm() override;

    QStatusBar *PopupStatus = nullptr;
    TBoardHighlight *Highlight = nullptr;
    bool CloseOnLeave = false;

    QPushButton *PreviousButton = nullptr;
    QPushButton *NextButton = nullptr;
    QPushButton *DoneButton = nullptr;
    QPlainTextEdit *StatusMemo = nullptr;

    // The client area follows the window's size at once, also while the window is
    // hidden, so that controls placed now keep their anchored distances when it shows.
    void SetClientSize(int w, int h);
    void SetOuterSize(int w, int h);

    // The first size: a client area of the given size, or with outer set, that outer
    // size. Then RaiseToMinimumSize makes it at least 194 x 122 outside, which also
    // becomes the smallest size the user can give it. Both are worked out again when the
    // window system's frame turns out to differ from the one they were worked out with.
    void SetFirstSize(QSize size, bool outer);
    void RaiseToMinimumSize();
    // Moves the window back onto the screen, one axis after the other.
    void KeepOnScreen();

    // Moves the option panel in from the main window for good, with its activation
    // handlers, and sizes the window around it and the memo; without a panel the window
    // gets its size for a memo alone. Returns where the panel lay on the main window.
    QPoint TakeOverPanel(TRadioPanel *panel);
    // Creates and places the status bar, the buttons and the memo along the bottom of the
    // client area, with their anchors, and fills the memo with the panel's lines.
    void CreateControls();
    // Shows the window and gives the focus to the panel, or without one to Done.
    void ShowAndFocus();
    // The panel's input control (the edit or the list, else its first control; without
    // a panel Done) takes the keyboard, and the window the activation: from another of
    // the program's windows, or with evenFromElsewhere from wherever it is (the user
    // asked for this popup by a click, a key or the menu).
    void TakeKeyboard(bool evenFromElsewhere);

    // The cursor left the window or one of its controls.
    void CMMouseLeave();
    // The window was activated or deactivated.
    void WMActivate(bool active);

    Q_DISABLE_COPY_MOVE(TPopupForm)

signals:
    // Comes before the panel's own activation handlers run.
    void activationChanged(bool active);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void ActivationChanged(bool active) override;
    void FrameChanged() override;

private:
    QSize m_firstSize;
    bool m_firstSizeOuter = false;
    QPointer<TRadioPanel> m_panel;
    int m_memoHeight = 58;
};
