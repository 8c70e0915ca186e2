#pragma once

#include <platform/forms.h>

class QPlainTextEdit;
class QPushButton;

// The installed-cards window: the maker's cards that the driver recorded. It opens by
// itself as soon as it is created, before its list is filled.
class TPCIForm final : public TForm
{
    Q_OBJECT
public:
    TPCIForm(QWidget *owner, const QString &cardName);
    ~TPCIForm() override;

    QPlainTextEdit *PCIMemo = nullptr;
    QPushButton *CloseButton = nullptr;

    Q_DISABLE_COPY_MOVE(TPCIForm)
};
