#pragma once

#include <platform/forms.h>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class TBoardHighlight;
class TPointerCrossing;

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

    // Creates and places the status bar, the buttons and a memo of the given height
    // along the bottom of the client area, with their anchors.
    void CreateControls(int memoHeight);

    // The cursor left the window or one of its controls.
    void CMMouseLeave();
    // The window was activated or deactivated.
    void WMActivate(bool active);

    Q_DISABLE_COPY_MOVE(TPopupForm)

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void ActivationChanged(bool active) override;
    void FrameChanged() override;

private:
    TPointerCrossing *m_crossing;
    QSize m_firstSize;
    bool m_firstSizeOuter = false;
};
