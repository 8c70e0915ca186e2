#pragma once

#include <platform/forms.h>

#include <QByteArray>
#include <QString>

class QLabel;
class QPushButton;
class QTextEdit;

// What the Help document says and for which card.
struct THelpTexts
{
    QString CompanyName;
    QString CardName;
    bool bSeries = true;
    bool MultiPort = false;
    // The host lists installed cards, so the document tells where to find that list.
    bool ListsCards = false;
};

// The Help window: how to use the program, with a Start button that opens the first
// highlight's popup. It builds its controls from the texts and grows with the screen.
class THelpForm final : public TForm
{
    Q_OBJECT
public:
    THelpForm(QWidget *owner, const THelpTexts &texts, int screenHeight);
    ~THelpForm() override;

    QTextEdit *HelpRich = nullptr;
    QLabel *HelpLabel = nullptr;
    QPushButton *CloseButton = nullptr;
    QPushButton *StartButton = nullptr;

    // Hides the window and asks the main window's board image to start the tour.
    void StartButtonClick(QObject *Sender);

    Q_DISABLE_COPY_MOVE(THelpForm)

protected:
    void showEvent(QShowEvent *e) override;

private:
    void LayOut(int screenHeight);
};

// The Help document in RTF.
QByteArray HelpDocument(const THelpTexts &t);

// The scale of the Help window on a screen of this height: one per 300 pixels, never
// below one.
double HelpScale(int screenHeight);
