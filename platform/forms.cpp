#include <platform/anchors.h>
#include <platform/forms.h>
#include <platform/platformtesting.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

#include <QShortcut>
#include <cmath>
#include <cstdlib>

#ifdef CARDSETUP_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {
QList<QPointer<TForm>> &formList()
{
    static QList<QPointer<TForm>> list;
    return list;
}
QSize &sizeOverride()
{
    static QSize s;
    return s;
}
QPointer<TForm> &mainForm()
{
    static QPointer<TForm> f;
    return f;
}

// The frame the window system last gave a tool window and an ordinary window.
QSize &frameSeen(bool tool)
{
    static QSize seen[2] = {QSize(0, 0), QSize(0, 0)};
    return seen[tool ? 1 : 0];
}

bool IsTool(const QWidget *w)
{
    return (w->windowFlags() & Qt::WindowType_Mask) == Qt::Tool;
}

// A window manager frames windows as they are mapped; without one there is no frame.
constexpr int FrameLookInterval = 20;
constexpr int FrameLooks = 25;
} // namespace

TForm::TForm(QWidget *owner)
    : QMainWindow(owner, Qt::Window)
    , m_client(new QWidget(this))
{
    setCentralWidget(m_client);
    // New empty windows have an outer size of 320 x 240. Their position is left to the
    // window system unless the program sets one: a position given here would count as
    // the user's own, and window managers keep it.
    const QSize frame = frameSeen(false);
    resize(320 - frame.width(), 240 - frame.height());
    TScreen::add(this);
    m_frameWatch.setInterval(FrameLookInterval);
    connect(&m_frameWatch, &QTimer::timeout, this, &TForm::WatchFrame);
}

TForm::~TForm()
{
    TScreen::remove(this);
}

QSize TForm::FrameNow() const
{
    const QRect fg = frameGeometry();
    const QRect g = geometry();
    return QSize(fg.width() - g.width(), fg.height() - g.height());
}

QSize TForm::frameExtra() const
{
    const QSize real = FrameNow();
    if (m_frameKnown || !real.isNull())
        return real;
    // Sizes and places worked out before the first show then already count the frame.
    return frameSeen(IsTool(this));
}

QMargins TForm::FrameMargins() const
{
    const QRect fg = frameGeometry();
    const QRect g = geometry();
    return QMargins(g.left() - fg.left(), g.top() - fg.top(), fg.right() - g.right(),
                    fg.bottom() - g.bottom());
}

void TForm::WatchFrame()
{
    const QSize real = FrameNow();
    if (real.isNull()) {
        if (++m_frameLooks >= FrameLooks || !isVisible())
            m_frameWatch.stop();
        return;
    }
    m_frameWatch.stop();
    m_frameKnown = true;
    if (!isMaximized() && !isFullScreen())
        frameSeen(IsTool(this)) = real;
    FrameChanged();
}

int TForm::ClientWidth() const
{
    return width();
}

int TForm::MenuBarHeight() const
{
    return menuWidget() ? menuWidget()->sizeHint().height() : 0;
}

int TForm::ClientHeight() const
{
    return height() - MenuBarHeight();
}

void TForm::SyncClient()
{
    layout()->activate();
    layout()->setGeometry(rect());
    if (!m_client->isVisible())
        ApplyAnchors(m_client);
}

void TForm::FitClientToChildren()
{
    // Hidden children and windows do not count, as in childrenRect().
    const QRect box = m_client->childrenRect();
    if (box.isNull())
        return;
    for (QObject *o : m_client->children()) {
        auto *c = qobject_cast<QWidget *>(o);
        if (c && !c->isHidden() && !c->isWindow())
            c->move(c->pos() - box.topLeft());
    }
    SetClientWidth(box.width());
    SetClientHeight(box.height());
}

void TForm::SetCancelButton(QPushButton *button)
{
    // Tab order is creation order here, so the first button marked is the first in it.
    if (m_cancelShortcut)
        return;
    m_cancelShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_cancelShortcut->setContext(Qt::WindowShortcut);
    connect(m_cancelShortcut, &QShortcut::activated, button, &QAbstractButton::click);
}

void TForm::SetClientWidth(int w)
{
    resize(w, height());
    SyncClient();
}

void TForm::SetClientHeight(int h)
{
    resize(width(), h + MenuBarHeight());
    SyncClient();
}

int TForm::Width() const
{
    return width() + frameExtra().width();
}

int TForm::Height() const
{
    return height() + frameExtra().height();
}

void TForm::SetWidth(int w)
{
    resize(w - frameExtra().width(), height());
    SyncClient();
}

void TForm::SetHeight(int h)
{
    resize(width(), h - frameExtra().height());
    SyncClient();
}

void TForm::SetStayOnTop(bool onTop)
{
    // Above this program's windows, not above every program: a window of the dialog kind
    // is transient for its owner's window, kept above it and minimised and restored with
    // it. It keeps the ordinary window's buttons.
    if (onTop)
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    else
        setWindowFlags(Qt::Window);
}

bool TForm::StaysOnTop() const
{
    return windowType() == Qt::Dialog;
}

#ifdef CARDSETUP_HAVE_XCB
namespace {
// The X server's connection, where the program runs on X11.
xcb_connection_t *XConnection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}
} // namespace
#endif

void TForm::OfferNoMinimise()
{
#ifdef CARDSETUP_HAVE_XCB
    xcb_connection_t *c = XConnection();
    if (!c)
        return;
    // Asked of the X server once a run.
    static const xcb_atom_t kind = Atom(c, "_NET_WM_WINDOW_TYPE");
    static const xcb_atom_t kinds[] = {Atom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                                       Atom(c, "_NET_WM_WINDOW_TYPE_UTILITY"),
                                       Atom(c, "_NET_WM_WINDOW_TYPE_NORMAL")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(winId()), kind, XCB_ATOM_ATOM, 32, 3,
                        kinds);
    xcb_flush(c);
#endif
}

std::optional<QPoint> TForm::ClientOriginOnScreen() const
{
#ifdef CARDSETUP_HAVE_XCB
    xcb_connection_t *c = XConnection();
    if (!c || !testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const auto window = xcb_window_t(winId());
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry)
        return std::nullopt;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr);
    if (!origin)
        return std::nullopt;
    // The X server counts in device pixels.
    const qreal ratio = devicePixelRatioF();
    const QPoint point(qRound(origin->dst_x / ratio), qRound(origin->dst_y / ratio));
    std::free(origin);
    return point;
#else
    return std::nullopt;
#endif
}

void TForm::Show()
{
    show();
    raise();
}

void TForm::SetVisible(bool v)
{
    if (v != isVisible())
        setVisible(v);
}

void TForm::closeEvent(QCloseEvent *e)
{
    emit closing(this);
    // Closing hides the window; it lives on with its contents.
    e->accept();
}

void TForm::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange)
        ActivationChanged(isActiveWindow());
}

void TForm::ActivationChanged(bool active)
{
    if (active)
        emit activated(this);
    else
        emit deactivated(this);
}

void TForm::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_frameKnown && !m_frameWatch.isActive()) {
        m_frameLooks = 0;
        m_frameWatch.start();
    }
    if (m_placed)
        return;
    m_placed = true;
    if (m_position == TPosition::poDefaultPosOnly)
        PlaceByDefault();
    if (m_position == TPosition::poMainFormCenter) {
        TForm *mf = TScreen::MainForm();
        if (mf && mf != this) {
            const QRect r = mf->frameGeometry();
            const QSize mine = frameGeometry().size();
            move(r.x() + (r.width() - mine.width()) / 2, r.y() + (r.height() - mine.height()) / 2);
        }
    }
}

void TForm::PlaceByDefault()
{
    // A window manager frames the main window and places new windows itself. Without one
    // a new window would open at the screen's corner over the main menu; put it below the
    // main window's menu bar instead.
    TForm *mf = TScreen::MainForm();
    if (!mf || mf == this || !mf->isVisible() || !mf->frameExtra().isNull() ||
        testAttribute(Qt::WA_Moved))
        return;
    const QPoint below = mf->client()->mapToGlobal(QPoint(0, 0));
    move(below + QPoint(24, 24));
}

QList<TForm *> TScreen::Forms()
{
    QList<TForm *> out;
    for (const QPointer<TForm> &f : formList())
        if (f)
            out.append(f.data());
    return out;
}

void TScreen::add(TForm *f)
{
    formList().append(f);
}

void TScreen::remove(TForm *f)
{
    formList().removeAll(f);
}

// At a fractional scale Qt rounds the screen's logical size, which may then reach a pixel
// past its edge: the screen has at least the pixels that round to that size, and no more
// is counted.
int TScreen::WhollyOnScreen(int logical, qreal dpr)
{
    if (dpr <= 0 || qFuzzyCompare(dpr, std::round(dpr)))
        return logical;
    const qreal fewestPixels = std::ceil((logical - 0.5) * dpr - 1e-9);
    return int(std::floor(fewestPixels / dpr + 1e-9));
}

int TScreen::Width()
{
    if (sizeOverride().isValid())
        return sizeOverride().width();
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? WhollyOnScreen(s->geometry().width(), s->devicePixelRatio()) : 0;
}

int TScreen::Height()
{
    if (sizeOverride().isValid())
        return sizeOverride().height();
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? WhollyOnScreen(s->geometry().height(), s->devicePixelRatio()) : 0;
}

QRect TScreen::Area(QPoint at)
{
    if (sizeOverride().isValid())
        return QRect(QPoint(0, 0), sizeOverride());
    const QScreen *s = QGuiApplication::screenAt(at);
    if (!s)
        s = QGuiApplication::primaryScreen();
    if (!s)
        return QRect();
    const QRect g = s->geometry();
    const qreal dpr = s->devicePixelRatio();
    return QRect(g.topLeft(),
                 QSize(WhollyOnScreen(g.width(), dpr), WhollyOnScreen(g.height(), dpr)));
}

void SetScreenSizeOverride(QSize size)
{
    sizeOverride() = size;
}

TForm *TScreen::MainForm()
{
    return mainForm().data();
}

void TScreen::SetMainForm(TForm *f)
{
    mainForm() = f;
}

QSize ParentOuterSize(const QWidget *control)
{
    const QWidget *p = control ? control->parentWidget() : nullptr;
    if (!p)
        return QSize();
    if (auto *f = qobject_cast<const TForm *>(p->parentWidget()); f && f->client() == p)
        return QSize(f->Width(), f->Height());
    return p->size();
}
