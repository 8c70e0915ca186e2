#include <supporter/techform.h>

TTechForm::TTechForm(QWidget *owner)
    : TForm(owner)
{}

TTechForm::~TTechForm() = default;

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
