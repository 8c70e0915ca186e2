#pragma once

#include "forms.h"

#include <QPointer>

class QPushButton;
class QPlainTextEdit;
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

    Q_DISABLE_COPY_MOVE(TPopupForm)
};
