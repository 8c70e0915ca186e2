#include <supporter/pciform.h>

#include <platform/anchors.h>
#include <platform/rounding.h>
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
    SetVisible(true);
    QWidget *area = client();

    PCIMemo = NewMemo(area, QStringLiteral("PCIMemo"), QRect(8, 8, 305, 89));
    PCIMemo->setFont(ArialFont(10, true));
    // Centred on the window's outer width as it is now; the fit below does not centre
    // it again.
    CloseButton = NewCancelButton(area, QStringLiteral("CloseButton"), QStringLiteral("Close"),
                                  QRect(Div(Width() - 73, 2), 105, 73, 25));

    FitClientToChildren(area);
    SetAnchors(PCIMemo, akLeft | akTop | akRight | akBottom);
    SetAnchors(CloseButton, akBottom);
}

TPCIForm::~TPCIForm() = default;
