#include "mainform.h"
#include "application.h"
#include "appresources.h"
#include "boardimage.h"
#include "errors.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

TMainForm::TMainForm(QWidget *parent)
    : TForm(parent)
{
    InitAppResources();
    setObjectName(QStringLiteral("MainForm"));
    SetCaption(QStringLiteral("Setup"));
    QPalette pal = client()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    client()->setPalette(pal);
    client()->setAutoFillBackground(true);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    setFont(f);
    setGeometry(117, 84, 812, 612);

    CreateComponents();
    FormCreate(this);
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateComponents()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Exit2 = File1->addAction(QStringLiteral("&Exit"));
    Exit2->setObjectName(QStringLiteral("Exit2"));
    connect(Exit2, &QAction::triggered, this, [this] { Exit2Click(Exit2); });
    Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Howtousethisprogram1 = Help1->addAction(QStringLiteral("H&ow to use this program"));
    Howtousethisprogram1->setObjectName(QStringLiteral("Howtousethisprogram1"));
    connect(Howtousethisprogram1, &QAction::triggered, this,
            [this] { Howtousethisprogram1Click(Howtousethisprogram1); });
    TechnicalSupport1 = Help1->addAction(QStringLiteral("&Technical Support"));
    TechnicalSupport1->setObjectName(QStringLiteral("TechnicalSupport1"));
    connect(TechnicalSupport1, &QAction::triggered, this,
            [this] { TechnicalSupport1Click(TechnicalSupport1); });

    BoardImage1 = new TBoardImage(client());
    BoardImage1->setObjectName(QStringLiteral("BoardImage1"));
    BoardImage1->setGeometry(222, 66, 400, 400);
    BoardImage1->setMaximumSize(400, 400);
    BoardImage1->SetAutoSize(false);
    BoardImage1->SetStretch(true);
    BoardImage1->SetMenu(MainMenu1);
    Guarded([this] {
        QFile photo(QStringLiteral(":/card.jpg"));
        if (!photo.open(QIODevice::ReadOnly))
            throw EPlatformError(QStringLiteral("The card photograph is missing"));
        BoardImage1->Picture().LoadFromData(photo.readAll());
    });
}

void TMainForm::FormCreate(QObject *)
{
    if (TApplication *app = TApplication::instance())
        app->setOnIdle([](bool &) {});
}

void TMainForm::Howtousethisprogram1Click(QObject *) {}

void TMainForm::DisplayClick(QObject *) {}

void TMainForm::TechnicalSupport1Click(QObject *) {}

void TMainForm::Exit2Click(QObject *)
{
    close();
}

void TMainForm::closeEvent(QCloseEvent *e)
{
    e->accept();
    // Closing the main window ends the program at once.
    QCoreApplication::quit();
}
