#pragma once

#include <platform/forms.h>

class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class TBoardHighlight;
class TMessage;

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

    // Creates and places the status bar, the buttons and a memo of the given height
    // along the bottom of the client area, with their anchors.
    void CreateControls(int memoHeight);

    Q_DISABLE_COPY_MOVE(TPopupForm)

protected:
    bool event(QEvent *e) override;
    void ActivationChanged(bool active) override;

private:
    void Activate(bool active);
    // The cursor left the window or one of its controls.
    void MouseLeave();
};
