#pragma once

#include "forms.h"

#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class TBoardHighlight;
class TBoardImage;
class TRadioPanel;
class TSetupSupporter;
class TTwoJumper;

// The program's main window: the card photograph with its circles, the hidden option
// panels the circles open, the menu and the setup supporter.
class TMainForm : public TForm
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // Components of the layout.
    TBoardImage *BoardImage1 = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    QMenu *File1 = nullptr;
    QAction *Exit2 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *Howtousethisprogram1 = nullptr;
    QAction *TechnicalSupport1 = nullptr;
    TSetupSupporter *SetSup = nullptr;

    // Menu commands.
    void Howtousethisprogram1Click(QObject *Sender);
    void DisplayClick(QObject *Sender);
    void Exit2Click(QObject *Sender);
    void TechnicalSupport1Click(QObject *Sender);
    void FormCreate(QObject *Sender);

    Q_DISABLE_COPY_MOVE(TMainForm)

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void CreateComponents();
};
