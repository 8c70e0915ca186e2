#include <app/mainform.h>
#include <app/recentfiles.h>
#include <app/settingsdocument.h>
#include <app/settingssummary.h>
#include <card/filename.h>
#include <card/resourcecheck.h>
#include <card/settingsfile.h>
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
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace {

// The settings file a drag carries: one local file with the settings files' extension.
// Its name is taken from the URL's bytes, which need not be UTF-8.
QString droppedSettingsFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return QString();
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile())
        return QString();
    const QString path = card::DecodeFileName(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    if (!path.endsWith(QLatin1Char('.') + QLatin1String(settingsfile::kSuffix)))
        return QString();
    return path;
}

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
        this, {m_ui.OpenSettings1, m_ui.SaveSettings1, m_ui.SaveSettingsAs1}, m_settings);
    connect(m_document, &TSettingsDocument::settingsOpened, this, &TMainForm::ApplySettings);
    // The title names the window's file and marks changes not saved in it.
    connect(this, &TMainForm::settingsChanged, m_document, &TSettingsDocument::SettingsChanged);
    connect(m_document, &TSettingsDocument::filePathChanged, this, &TMainForm::ShowFileInTitle);
    connect(m_document, &TSettingsDocument::modificationChanged, this, &QWidget::setWindowModified);
    m_recent = new TRecentFiles(m_ui.OpenRecent1, this);
    connect(m_document, &TSettingsDocument::filePathChanged, m_recent,
            [this] { m_recent->Add(m_document->FilePath()); });
    connect(m_recent, &TRecentFiles::fileChosen, m_document,
            qOverload<const QString &>(&TSettingsDocument::OpenCommand));
    setAcceptDrops(true);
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

void TMainForm::ShowFileInTitle()
{
    const QString path = m_document->FilePath();
    setWindowFilePath(path);
    if (path.isEmpty()) {
        SetCaption(QStringLiteral("Setup"));
        return;
    }
    // A "[*]" in the name itself is no mark for Qt to replace.
    QString name = card::ShownFileName(QFileInfo(path).fileName());
    name.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    SetCaption(QStringLiteral("%1[*] \u2014 Setup").arg(name));
}

void TMainForm::dragEnterEvent(QDragEnterEvent *e)
{
    if (!droppedSettingsFile(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void TMainForm::dragMoveEvent(QDragMoveEvent *e)
{
    if (!droppedSettingsFile(e->mimeData()).isEmpty())
        e->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *e)
{
    const QString path = droppedSettingsFile(e->mimeData());
    if (path.isEmpty())
        return;
    e->acceptProposedAction();
    // After the drop has ended: the question about unsaved changes runs its own loop.
    QTimer::singleShot(0, m_document, [d = m_document, path] { d->OpenCommand(path); });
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
