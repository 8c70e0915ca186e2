#include "popupform.h"
#include "boardhighlight.h"

TPopupForm::TPopupForm(TBoardHighlight *owner)
    : TForm(owner)
    , Highlight(owner)
{
}

TPopupForm::~TPopupForm() = default;
