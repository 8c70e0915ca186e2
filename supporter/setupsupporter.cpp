#include <supporter/setupsupporter.h>

#include <platform/anchors.h>
#include <platform/application.h>
#include <platform/errors.h>
#include <platform/fonts.h>
#include <platform/forms.h>
#include <platform/messages.h>
#include <platform/rounding.h>
#include <platform/rtfreader.h>
#include <platform/tcolor.h>
#include <supporter/cardscan.h>
#include <supporter/helpform.h>
#include <supporter/pciform.h>
#include <supporter/techform.h>
#include <supporter/timerwindow.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextEdit>

#include <memory>

namespace {

constexpr int TimerID = 1;
constexpr int TimerPeriod = 100;
constexpr TColor HelpBackground = 0x00002000;
constexpr TAnchors AllEdges = akLeft | akTop | akRight | akBottom;

// A window that is not shown yet lays out its client area only when it is shown.
// Do it now, so that docking, fitting and anchors see the client area's real size.
QFont ArialFont(int points, bool bold)
{
    QFont f(InstalledFamily(QStringLiteral("Arial")));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

void SetTextColor(QWidget *w, TColor c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, toQColor(c));
    w->setPalette(pal);
}

QPushButton *NewButton(QWidget *area, const QString &name, const QString &caption,
                       const QRect &geometry)
{
    auto *b = new QPushButton(caption, area);
    b->setObjectName(name);
    b->setGeometry(geometry);
    SetCancelButton(b);
    b->show();
    return b;
}

// A multi-line text control with a vertical scroll bar only, lines wrapped at its width.
QPlainTextEdit *NewMemo(QWidget *area, const QString &name, const QRect &geometry)
{
    auto *m = new QPlainTextEdit(area);
    m->setObjectName(name);
    m->setGeometry(geometry);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->show();
    return m;
}

// The one handler of a button's clicks, held by a small child of the button.
class TButtonClick final : public QObject
{
public:
    explicit TButtonClick(QPushButton *button)
        : QObject(button)
    {
        setObjectName(QStringLiteral("_onClick"));
        connect(button, &QPushButton::clicked, this, [this, button] {
            // Copy first: the handler may replace itself.
            const TNotifyEvent h = Handler;
            if (h)
                h(button);
        });
    }
    TNotifyEvent Handler;
};

TButtonClick *ButtonClickOf(const QPushButton *button)
{
    return button->findChild<TButtonClick *>(QStringLiteral("_onClick"),
                                             Qt::FindDirectChildrenOnly);
}

} // namespace

void SetButtonOnClick(QPushButton *button, TNotifyEvent handler)
{
    if (!button)
        return;
    TButtonClick *click = ButtonClickOf(button);
    if (!click)
        click = new TButtonClick(button);
    click->Handler = std::move(handler);
}

TNotifyEvent ButtonOnClick(const QPushButton *button)
{
    const TButtonClick *click = button ? ButtonClickOf(button) : nullptr;
    return click ? click->Handler : TNotifyEvent();
}

TSetupSupporter::TSetupSupporter(QObject *owner)
    : QObject(owner)
{
    m_calibrating = false;
    m_helpPending = false;
    m_timerWindow = new TTimerWindow([this](TMessage &Msg) { TimerWndProc(Msg); }, this);
    m_useCardNameB = false;
    m_multiPort = false;
    m_channels = 8;
    m_changeButtons = InitialChangeButtons;
    m_bSeries = true;
}

TSetupSupporter::~TSetupSupporter()
{
    m_calibrating = false;
    m_timerWindow->KillTimer(TimerID);
    delete m_timerWindow;
}

QLabel *TSetupSupporter::HeaderLabel() const
{
    return m_headerLabel;
}

THelpForm *TSetupSupporter::HelpForm() const
{
    return m_helpForm;
}

TTechForm *TSetupSupporter::TechForm() const
{
    return m_techForm;
}

TPCIForm *TSetupSupporter::PCIForm() const
{
    return m_pciForm;
}

QAction *TSetupSupporter::DisplayPCI() const
{
    return m_displayPCI;
}

QString TSetupSupporter::CardName() const
{
    return m_useCardNameB ? m_cardNameB : m_cardNameA;
}

TForm *TSetupSupporter::MainWindow() const
{
    TForm *f = TScreen::MainForm();
    if (!f)
        throw EPlatformError(QStringLiteral("The application has no main window"));
    return f;
}

void TSetupSupporter::SetOnBeginCalib(TNotifyEvent e)
{
    m_onBeginCalib = std::move(e);
    UpdateTimer();
}

void TSetupSupporter::IdleSetup(QObject *, bool &)
{
    // Detach first: whatever the set-up does, it is never tried again.
    if (TApplication *app = TApplication::instance())
        app->clearOnIdle();
    BuildWindows();
}

void TSetupSupporter::BuildWindows()
{
    TForm *mainForm = MainWindow();
    CreateHeaderLabel(mainForm);
    CreateHelpForm(mainForm);
    CreateTechForm(mainForm);
    bool cardsFound = true;
    if (m_onGetCardString) {
        AddDisplayPCIEntry(mainForm);
        cardsFound = CreatePCIForm(mainForm);
    } else {
        m_pciForm = nullptr;
    }
    m_headerLabel->setText(HeaderText(cardsFound));
    m_helpPending = true;
    UpdateTimer();
}

void TSetupSupporter::CreateHeaderLabel(TForm *mainForm)
{
    auto *label = new QLabel(mainForm->client());
    m_headerLabel = label;
    label->setObjectName(QStringLiteral("HeaderLabel"));
    label->setText(label->objectName());
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(ArialFont(18, true));
    SetTextColor(label, clBlack);
    DockTop(label);
    label->show();
}

QString TSetupSupporter::HeaderText(bool cardsFound) const
{
    if (cardsFound)
        return CardName() + (m_bSeries ? QStringLiteral(" Series") : QString()) +
               QStringLiteral(" Setup Program");
    return QStringLiteral("No ") + CardName() +
           (m_bSeries ? QStringLiteral(" Series Card") : QString()) + QStringLiteral(" Found");
}

void TSetupSupporter::CreateHelpForm(TForm *mainForm)
{
    auto *form = new THelpForm(mainForm);
    m_helpForm = form;
    form->setObjectName(QStringLiteral("HelpForm"));
    form->SetCaption(QStringLiteral("Help"));
    form->SetStayOnTop(true);
    form->SetPosition(TPosition::poMainFormCenter);
    QWidget *area = form->client();

    form->HelpLabel = new QLabel(area);
    form->HelpLabel->setObjectName(QStringLiteral("HelpLabel"));
    DockTop(form->HelpLabel);
    form->HelpLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    form->HelpLabel->setText(QStringLiteral("How to use this program"));
    form->HelpLabel->setFont(ArialFont(12, true));

    auto *rich = new QTextEdit(area);
    form->HelpRich = rich;
    rich->setObjectName(QStringLiteral("HelpRich"));
    rich->setGeometry(0, 24, 305, 73);
    rich->setReadOnly(true);
    rich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rich->setLineWrapMode(QTextEdit::WidgetWidth);
    QPalette pal = rich->palette();
    pal.setColor(QPalette::Base, toQColor(HelpBackground));
    rich->setPalette(pal);

    THelpTexts texts;
    texts.CompanyName = m_companyName;
    texts.CardName = CardName();
    texts.bSeries = m_bSeries;
    texts.MultiPort = m_multiPort;
    texts.ListsCards = bool(m_onGetCardString);
    rtf::load(rich->document(), HelpDocument(texts));

    // Both buttons answer Escape; the first in tab order, Close, takes it.
    form->CloseButton = NewButton(area, QStringLiteral("CloseButton"), QStringLiteral("Close"),
                                  QRect(0, 105, 73, 25));
    QPushButton *close = form->CloseButton;
    connect(close, &QPushButton::clicked, this, [this, close] { CloseButtonClick(close); });
    form->StartButton = NewButton(area, QStringLiteral("StartButton"), QStringLiteral("Start"),
                                  QRect(0, 105, 73, 25));
    QPushButton *start = form->StartButton;
    connect(start, &QPushButton::clicked, form, [form, start] { form->StartButtonClick(start); });

    // Layout: the text's width, the children's box plus a margin below the buttons,
    // the buttons at one and two thirds of the width.
    form->SetClientWidth(rich->width());
    FitClientToChildren(area);
    form->SetClientHeight(form->ClientHeight() + 8);
    SetAnchors(rich, AllEdges);
    close->move(Div(form->ClientWidth(), 3) - Div(close->width(), 2), close->y());
    SetAnchors(close, akBottom);
    start->move(Div(2 * form->ClientWidth(), 3) - Div(start->width(), 2), start->y());
    SetAnchors(start, akBottom);

    // Larger screens get a larger window; the anchors stretch the text and move the
    // buttons.
    const double scale = HelpScale(TScreen::Height());
    form->SetClientWidth(RoundHalfEven(form->ClientWidth() * scale));
    form->SetClientHeight(RoundHalfEven(form->ClientHeight() * scale));
}

void TSetupSupporter::CreateTechForm(TForm *mainForm)
{
    auto *form = new TTechForm(mainForm);
    m_techForm = form;
    form->setObjectName(QStringLiteral("TechForm"));
    form->SetCaption(QStringLiteral("Technical Support"));
    form->SetStayOnTop(true);
    form->SetPosition(TPosition::poDefaultPosOnly);
    QWidget *area = form->client();

    form->TechMemo = NewMemo(area, QStringLiteral("TechMemo"), QRect(8, 8, 305, 89));
    form->TechMemo->setPlainText(TechSupportText(m_companyName, m_callHow));

    form->CloseButton = NewButton(area, QStringLiteral("CloseButton"), QStringLiteral("Close"),
                                  QRect(165, 105, 73, 25));
    QPushButton *close = form->CloseButton;
    connect(close, &QPushButton::clicked, this, [this, close] { CloseButtonClick(close); });

    FitClientToChildren(area);
    SetAnchors(form->TechMemo, AllEdges);
    close->move(Div(form->ClientWidth() - close->width(), 2), close->y());
    SetAnchors(close, akBottom);
}

void TSetupSupporter::AddDisplayPCIEntry(TForm *mainForm)
{
    auto *bar = qobject_cast<QMenuBar *>(mainForm->menuWidget());
    if (!bar)
        return;
    for (QAction *top : bar->actions()) {
        QMenu *file = top->menu();
        if (!file || top->text() != QLatin1String("&File"))
            continue;
        auto *item = new QAction(
            QStringLiteral("Display ") + CardName() + QStringLiteral(" Cards Installed"), file);
        item->setObjectName(QStringLiteral("DisplayPCI"));
        connect(item, &QAction::triggered, this, [this, item] { DisplayPCIClick(item); });
        file->insertAction(file->actions().value(0), item);
        m_displayPCI = item;
        return;
    }
}

bool TSetupSupporter::CreatePCIForm(TForm *mainForm)
{
    auto *form = new TPCIForm(mainForm);
    m_pciForm = form;
    form->setObjectName(QStringLiteral("PCIForm"));
    form->SetCaption(CardName() + QStringLiteral(" Cards installed"));
    form->SetStayOnTop(true);
    form->SetPosition(TPosition::poDefaultPosOnly);
    // The window opens by itself, before it has any contents.
    form->SetVisible(true);
    QWidget *area = form->client();

    form->PCIMemo = NewMemo(area, QStringLiteral("PCIMemo"), QRect(8, 8, 305, 89));
    form->PCIMemo->setFont(ArialFont(10, true));
    // Centred on the window's outer width as it is now; the fit below does not
    // centre it again.
    form->CloseButton = NewButton(area, QStringLiteral("CloseButton"), QStringLiteral("Close"),
                                  QRect(Div(form->Width() - 73, 2), 105, 73, 25));
    QPushButton *close = form->CloseButton;
    connect(close, &QPushButton::clicked, this, [this, close] { CloseButtonClick(close); });

    FitClientToChildren(area);
    SetAnchors(form->PCIMemo, AllEdges);
    SetAnchors(close, akBottom);

    auto table = std::make_unique<TPCIRecordTable>();
    ReadPCIRecords(*table);
    bool cardsFound = false;
    if (table->Count >= 1) {
        QPointer<QPlainTextEdit> memo = form->PCIMemo;
        memo->clear();
        const TPCIEvent handler = m_onGetCardString;
        cardsFound = ListMakerCards(
            *table, [this, &handler](PPCI_COMMON_CONFIG PCC) { return handler(this, PCC); },
            [memo](const QString &line) {
                if (memo)
                    memo->appendPlainText(line);
            });
    }
    if (!cardsFound && form->PCIMemo)
        form->PCIMemo->setPlainText(QStringLiteral("No Card Found In Registry"));
    return cardsFound;
}

void TSetupSupporter::DisplayPCIClick(QObject *)
{
    if (m_pciForm)
        m_pciForm->Show();
}

void TSetupSupporter::CloseButtonClick(QObject *Sender)
{
    if (auto *button = qobject_cast<QWidget *>(Sender))
        button->window()->hide();
}

void TSetupSupporter::UpdateTimer()
{
    m_timerWindow->KillTimer(TimerID);
    if (m_calibrating || m_helpPending) {
        if (m_timerWindow->SetTimer(TimerID, TimerPeriod) == 0)
            throw EOutOfResources(QStringLiteral("Not enough timers available"));
    }
}

void TSetupSupporter::TimerWndProc(TMessage &Msg)
{
    if (Msg.Msg == WM_TIMER) {
        // An error of one tick is reported; the next tick runs as usual.
        Guarded([this] { TimerTick(); });
        Msg.Result = 0;
        return;
    }
    Msg.Result = DefaultWindowProc(Msg);
}

void TSetupSupporter::TimerTick()
{
    if (m_helpPending) {
        if (m_helpForm)
            m_helpForm->Show();
        m_helpPending = false;
        UpdateTimer();
        return;
    }
    CalibrationPass();
}
