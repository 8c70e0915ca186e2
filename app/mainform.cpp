#include <app/mainform.h>
#include <app/settingsdocument.h>
#include <app/settingssummary.h>
#include <card/resourcecheck.h>
#include <controls/boardimage.h>
#include <controls/radiopanel.h>
#include <platform/application.h>
#include <platform/fonts.h>
#include <supporter/helpform.h>
#include <supporter/pciform.h>
#include <supporter/setupsupporter.h>
#include <supporter/techform.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace {
// How long the window's place and frame stay unchanged before a restored window is
// aligned.
constexpr int AlignSettleTime = 80;
} // namespace

TMainForm::TMainForm(QWidget *parent)
    : TForm(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    SetCaption(QStringLiteral("Setup"));
    QPalette pal = client()->palette();
    pal.setColor(QPalette::Window, Qt::white);
    client()->setPalette(pal);
    client()->setAutoFillBackground(true);
    QFont f(InstalledFamily(QStringLiteral("MS Sans Serif")));
    f.setPixelSize(11);
    setFont(f);
    setGeometry(117, 84, 812, 612);
    m_alignAfterRestore.setSingleShot(true);
    m_alignAfterRestore.setInterval(AlignSettleTime);
    connect(&m_alignAfterRestore, &QTimer::timeout, this, [this] {
        if (IsNormal())
            AlignToWorkArea();
    });

    m_check = new TResourceCheck(this);
    BuildLayout();
    // The one place the resource check is made: every change of the settings, and the
    // address and IRQ popups as they open.
    connect(this, &TMainForm::settingsChanged, m_check, [this] { m_check->Check(m_settings); });
    connect(m_check, &TResourceCheck::checked, this, &TMainForm::ShowResourceCheck);
    m_ui.BasePanel->installEventFilter(this);
    m_ui.IRQPanel->installEventFilter(this);
    // The address popup's status bar offers this key where the I/O window is unknown for
    // lack of rights; the action goes with the panel into the popup.
    auto *rights = new QAction(m_ui.BasePanel);
    rights->setObjectName(QStringLiteral("RightsCheckAction"));
    rights->setShortcut(QKeySequence(QLatin1String(kRightsCheckKey)));
    rights->setShortcutContext(Qt::WindowShortcut);
    m_ui.BasePanel->addAction(rights);
    connect(rights, &QAction::triggered, m_check, [this] {
        if (m_ui.BasePanel->window() != this && m_check->Result().Io.needsRoot)
            m_check->CheckWithRights();
    });
    m_document = new TSettingsDocument(
        this, {m_ui.OpenSettings1, m_ui.SaveSettings1, m_ui.SaveSettingsAs1},
        [this] { return m_settings; },
        [this](const cardsettings::TCardSettings &s) { ApplySettings(s); });
    FormCreate(this);
}

TMainForm::~TMainForm()
{
    // The controls go after this object has stopped being a main window: a focus that
    // leaves the IRQ list as it goes must find no handler of this window to call.
    const QList<QObject *> children = findChildren<QObject *>();
    for (QObject *o : children)
        disconnect(o, nullptr, this, nullptr);
}

void TMainForm::FormCreate(QObject *)
{
    // The supporter builds its windows on the first idle moment, once this window is
    // the application's main window.
    if (TApplication *app = TApplication::instance()) {
        QPointer<TSetupSupporter> sup = m_ui.SetSup;
        app->setOnIdle([app, sup](bool &Done) {
            if (sup)
                sup->IdleSetup(app, Done);
        });
    }
}

// The supporter's windows exist only from its set-up on; before that these do nothing.
void TMainForm::Howtousethisprogram1Click(QObject *)
{
    if (TForm *f = m_ui.SetSup->HelpForm())
        f->SetVisible(true);
}

void TMainForm::DisplayClick(QObject *)
{
    if (TForm *f = m_ui.SetSup->PCIForm())
        f->SetVisible(true);
}

void TMainForm::TechnicalSupport1Click(QObject *)
{
    if (TForm *f = m_ui.SetSup->TechForm())
        f->SetVisible(true);
}

void TMainForm::SettingsSummary1Click(QObject *)
{
    m_check->Check(m_settings);
    if (!m_summary)
        m_summary =
            new TSettingsSummaryForm(this, m_check, m_ui.SetSup->CardNameA(), m_ui.BoardImage1);
    else
        m_summary->Refresh();
    m_summary->show();
    m_summary->raise();
    m_summary->activateWindow();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *e)
{
    // A popup showing the address or the IRQ panel: its status bar shows what is known
    // at once, and a fresh look follows.
    if (e->type() == QEvent::Show && (watched == m_ui.BasePanel || watched == m_ui.IRQPanel) &&
        static_cast<QWidget *>(watched)->window() != this) {
        ShowResourceCheck();
        m_check->CheckSoon(m_settings);
    }
    return TForm::eventFilter(watched, e);
}

void TMainForm::Exit2Click(QObject *)
{
    close();
}

void TMainForm::closeEvent(QCloseEvent *e)
{
    if (!m_document->MayDiscard()) {
        e->ignore();
        return;
    }
    e->accept();
    // Closing the main window ends the program at once.
    QCoreApplication::quit();
}

bool TMainForm::IsNormal() const
{
    return !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

void TMainForm::AlignToWorkArea()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s)
        setGeometry(s->availableGeometry().marginsRemoved(FrameMargins()));
}

void TMainForm::changeEvent(QEvent *e)
{
    TForm::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates was = static_cast<QWindowStateChangeEvent *>(e)->oldState();
    // Restored from maximized: the window manager puts back the size the window was first
    // given, before its frame was known. The restored size and frame arrive as separate
    // events after this one; the window is aligned once they have settled.
    if ((was & Qt::WindowMaximized) && IsNormal())
        m_alignAfterRestore.start();
}

void TMainForm::moveEvent(QMoveEvent *e)
{
    TForm::moveEvent(e);
    if (m_alignAfterRestore.isActive())
        m_alignAfterRestore.start();
}

void TMainForm::resizeEvent(QResizeEvent *e)
{
    TForm::resizeEvent(e);
    if (m_alignAfterRestore.isActive())
        m_alignAfterRestore.start();
}
