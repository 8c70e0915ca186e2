#pragma once

#include <platform/forms.h>

#include <QString>

class QPlainTextEdit;
class QPushButton;

// The Technical Support window: how to reach the maker's support. It stays hidden until
// the host shows it.
class TTechForm final : public TForm
{
    Q_OBJECT
public:
    TTechForm(QWidget *owner, const QString &companyName, const QString &callHow);
    ~TTechForm() override;

    QPlainTextEdit *TechMemo = nullptr;
    QPushButton *CloseButton = nullptr;

    Q_DISABLE_COPY_MOVE(TTechForm)
};

// The support text: two paragraphs with an empty line between them.
QString TechSupportText(const QString &companyName, const QString &callHow);
