#include <supporter/pciform.h>

#include <platform/anchors.h>
#include <supporter/formparts.h>

#include <QPlainTextEdit>
#include <QPushButton>

TPCIForm::TPCIForm(QWidget *owner, const QString &cardName)
    : TForm(owner)
{
    setObjectName(QStringLiteral("PCIForm"));
    SetCaption(cardName + QStringLiteral(" Cards installed"));
    SetStayOnTop(true);
    SetPosition(TPosition::poDefaultPosOnly);
    // The outer width of the new window. Qt adds the frame outside it when the window
    // shows, which the button's place must not count.
    const int outerWidth = Width();
    SetVisible(true);
    QWidget *area = client();

    PCIMemo = NewMemo(area, QStringLiteral("PCIMemo"), QRect(8, 8, 305, 89));
    PCIMemo->setFont(ArialFont(10, true));
    // Centred on that outer width; the fit below does not centre it again.
    CloseButton = NewCancelButton(area, QStringLiteral("CloseButton"), QStringLiteral("Close"),
                                  QRect((outerWidth - 73) / 2, 105, 73, 25));

    FitClientToChildren();
    SetAnchors(PCIMemo, akLeft | akTop | akRight | akBottom);
    SetAnchors(CloseButton, akBottom);
}

TPCIForm::~TPCIForm() = default;
