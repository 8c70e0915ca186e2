#pragma once

#include <platform/forms.h>

class QPlainTextEdit;
class QPushButton;

// The installed-cards window: the maker's cards that the driver recorded.
class TPCIForm final : public TForm
{
    Q_OBJECT
public:
    explicit TPCIForm(QWidget *owner = nullptr);
    ~TPCIForm() override;

    QPlainTextEdit *PCIMemo = nullptr;
    QPushButton *CloseButton = nullptr;

    Q_DISABLE_COPY_MOVE(TPCIForm)
};
