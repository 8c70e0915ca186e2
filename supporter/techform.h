#pragma once

#include <platform/forms.h>

#include <QString>

class QPlainTextEdit;
class QPushButton;

// The Technical Support window: how to reach the maker's support.
class TTechForm final : public TForm
{
    Q_OBJECT
public:
    explicit TTechForm(QWidget *owner = nullptr);
    ~TTechForm() override;

    QPlainTextEdit *TechMemo = nullptr;
    QPushButton *CloseButton = nullptr;

    Q_DISABLE_COPY_MOVE(TTechForm)
};

// The support text: two paragraphs with an empty line between them.
QString TechSupportText(const QString &companyName, const QString &callHow);
