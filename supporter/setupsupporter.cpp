/*
 * Builds the supporter's windows once and then runs everything else from one timer. IdleSetup
 * leads to BuildWindows, which reads the properties, creates the windows, fills the card list
 * through the host's handler and words the header by the outcome. It then marks the Help window as
 * pending and starts the timer, whose first tick shows that window; later ticks go to the
 * calibration pass. The main window owns what is built, so the supporter holds guarded pointers
 * that turn null when a window is destroyed. UpdateTimer has to follow a change of the pending or
 * calibrating flag, because the timer runs only while one of them is set.
 */
#include <supporter/setupsupporter.h>

#include <platform/anchors.h>
#include <platform/application.h>
#include <platform/errors.h>
#include <platform/fonts.h>
#include <platform/forms.h>
#include <platform/stdctrls.h>
#include <platform/tcolor.h>
#include <supporter/cardscan.h>
#include <supporter/formparts.h>
#include <supporter/helpform.h>
#include <supporter/pciform.h>
#include <supporter/supportertesting.h>
#include <supporter/techform.h>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

constexpr int TimerPeriod = 100;

// One flag shared by all supporters, held in a function-local static so that it is initialised on
// first use.
bool &timersRefused()
{
    static bool refused = false;
    return refused;
}

} // namespace

void SetSupporterTimersRefused(bool refused)
{
    timersRefused() = refused;
}

TSetupSupporter::TSetupSupporter(QObject *owner)
    : QObject(owner)
    , m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("TimerWindow"));
    m_timer->setInterval(TimerPeriod);
    // An error of one tick is reported; the next tick runs as usual.
    connect(m_timer, &QTimer::timeout, this, [this] { Guarded([this] { TimerTick(); }); });
}

TSetupSupporter::~TSetupSupporter()
{
    m_calibrating = false;
    m_timer->stop();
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

// Chooses between the two names at each call; BuildWindows copies the result into captions and
// texts, so those keep the name in force at set-up.
QString TSetupSupporter::CardName() const
{
    return m_useCardNameB ? m_cardNameB : m_cardNameA;
}

// Throws instead of returning null, so callers use the result unchecked. BuildWindows calls it
// first and so fails before anything is created.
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

    THelpTexts texts;
    texts.CompanyName = m_companyName;
    texts.CardName = CardName();
    texts.bSeries = m_bSeries;
    texts.MultiPort = m_multiPort;
    texts.ListsCards = bool(m_onGetCardString);
    m_helpForm = new THelpForm(mainForm, texts, TScreen::Height());
    ConnectClose(m_helpForm->CloseButton);

    m_techForm = new TTechForm(mainForm, m_companyName, m_callHow);
    ConnectClose(m_techForm->CloseButton);

    // Without a card handler nothing is looked up, and the header reads as if cards were found.
    bool cardsFound = true;
    if (m_onGetCardString) {
        AddDisplayPCIEntry(mainForm);
        m_pciForm = new TPCIForm(mainForm, CardName());
        ConnectClose(m_pciForm->CloseButton);
        cardsFound = ListInstalledCards();
    } else {
        m_pciForm = nullptr;
    }
    m_headerLabel->setText(HeaderText(cardsFound));
    m_helpPending = true;
    UpdateTimer();
}

// The supporter is the connection's context object, so the connection ends with the supporter even
// if the button outlives it.
void TSetupSupporter::ConnectClose(QPushButton *button)
{
    connect(button, &QPushButton::clicked, this, [this, button] { CloseButtonClick(button); });
}

void TSetupSupporter::CreateHeaderLabel(TForm *mainForm)
{
    auto *label = new TLabel(mainForm->client());
    m_headerLabel = label;
    label->setObjectName(QStringLiteral("HeaderLabel"));
    // The object name is a placeholder until BuildWindows knows whether cards were found and sets
    // the real text.
    label->setText(label->objectName());
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(ArialFont(18, true));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, toQColor(clBlack));
    label->setPalette(pal);
    DockTop(label);
    label->show();
}

// For a card named X with the series flag set, this gives "X Series Setup Program" or "No X Series
// Card Found"; without the flag, "X Setup Program" or "No X Found".
QString TSetupSupporter::HeaderText(bool cardsFound) const
{
    if (cardsFound)
        return CardName() + (m_bSeries ? QStringLiteral(" Series") : QString()) +
               QStringLiteral(" Setup Program");
    return QStringLiteral("No ") + CardName() +
           (m_bSeries ? QStringLiteral(" Series Card") : QString()) + QStringLiteral(" Found");
}

void TSetupSupporter::AddDisplayPCIEntry(TForm *mainForm)
{
    // Without a menu bar, or without a menu captioned exactly "&File", ampersand included, no
    // entry is added and DisplayPCI stays null.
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
        // Puts the entry first in the menu. For an empty menu value(0) is null, and insertAction
        // then appends.
        file->insertAction(file->actions().value(0), item);
        m_displayPCI = item;
        return;
    }
}

// Lists the maker's cards from the registry in the installed-cards window; returns
// whether any card gave a line.
bool TSetupSupporter::ListInstalledCards()
{
    auto table = std::make_unique<TPCIRecordTable>();
    ReadPCIRecords(*table);
    // The host's handler may close or destroy the window while the list is filled.
    const QPointer<TPCIForm> form = m_pciForm;
    bool cardsFound = false;
    if (table->Count >= 1) {
        form->PCIMemo->clear();
        // A copy, so the callable stays alive even if the host replaces its handler during the
        // listing.
        const TPCIEvent handler = m_onGetCardString;
        cardsFound = ListMakerCards(
            *table, [this, &handler](PPCI_COMMON_CONFIG PCC) { return handler(this, PCC); },
            [&form](const QString &line) {
                if (form)
                    form->PCIMemo->appendPlainText(line);
            });
    }
    // Covers both an empty table and records that gave no line. The guarded pointer is tested
    // again because the handler may have destroyed the window.
    if (!cardsFound && form)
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
    // Hides the top-level window that holds the button without destroying it, so it can be shown
    // again, as DisplayPCIClick does.
    if (auto *button = qobject_cast<QWidget *>(Sender))
        button->window()->hide();
}

// Stopping first gives a restarted timer a full period and makes the closing check reliable: a
// timer still active from before would hide a refused start.
void TSetupSupporter::UpdateTimer()
{
    m_timer->stop();
    if (!m_calibrating && !m_helpPending)
        return;
    if (!timersRefused())
        m_timer->start();
    if (!m_timer->isActive())
        throw EOutOfResources(QStringLiteral("Not enough timers available"));
}

void TSetupSupporter::TimerTick()
{
    // The Help window takes a whole tick for itself, so calibration begins on the next one. The
    // flag is cleared even if the window is already gone, and UpdateTimer then stops the timer
    // unless calibration is on.
    if (m_helpPending) {
        if (m_helpForm)
            m_helpForm->Show();
        m_helpPending = false;
        UpdateTimer();
        return;
    }
    CalibrationPass();
}
