/*
 * Builds the Technical Support window, a memo above a Close button, and words its text from the
 * company name and the calling instructions. The constructor places the controls, fits the window
 * to them, and only then centres the button and sets the anchors.
 */
#include <supporter/techform.h>

#include <platform/anchors.h>
#include <supporter/formparts.h>

#include <QPlainTextEdit>
#include <QPushButton>

TTechForm::TTechForm(QWidget *owner, const QString &companyName, const QString &callHow)
    : TForm(owner)
{
    setObjectName(QStringLiteral("TechForm"));
    SetCaption(QStringLiteral("Technical Support"));
    SetStayOnTop(true);
    SetPosition(TPosition::poDefaultPosOnly);
    QWidget *area = client();

    TechMemo = NewMemo(area, QStringLiteral("TechMemo"), QRect(8, 8, 305, 89));
    TechMemo->setPlainText(TechSupportText(companyName, callHow));
    CloseButton = NewCancelButton(area, QStringLiteral("CloseButton"), QStringLiteral("Close"),
                                  QRect(165, 105, 73, 25));

    FitClientToChildren();
    SetAnchors(TechMemo, akLeft | akTop | akRight | akBottom);
    // The x of 165 given above is provisional, since the client width is final only after the fit.
    // A client width of 321, for example, puts the 73-pixel button at 124.
    CloseButton->move((ClientWidth() - CloseButton->width()) / 2, CloseButton->y());
    SetAnchors(CloseButton, akBottom);
}

TTechForm::~TTechForm() = default;

// callHow lands in the middle of a sentence, between "You can call us " and " for any of your
// product questions.", so it must read as a phrase there and bring no full stop.
QString TechSupportText(const QString &companyName, const QString &callHow)
{
    return QStringLiteral("There are several ways to get technical support. First and fastest is "
                          "to skim the relevant sections of the manual. However, some questions "
                          "require personal assistance, and ") +
           companyName + QStringLiteral(" stands ready to provide that help. You can call us ") +
           callHow + QStringLiteral(" for any of your product questions.") +
           QStringLiteral("\r\n\r\n") +
           QStringLiteral("In order to provide the best and fastest support possible, we ask that "
                          "you be at your computer when you call, and have the ") +
           companyName + QStringLiteral(" product manual and VELMIRA CD at hand.");
}
