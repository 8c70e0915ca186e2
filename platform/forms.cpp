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
#ifdef CARDSETUP_HAVE_XINERAMA
#include <xcb/xinerama.h>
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

#ifdef CARDSETUP_HAVE_XCB
namespace {
// A property of 32-bit items, as many as there are up to `count`; empty when the window
// has none of that type.
QList<quint32> Property32(xcb_connection_t *c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type,
                          uint32_t count)
{
    QList<quint32> out;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, count), nullptr);
    if (reply && reply->type == type && reply->format == 32) {
        const int n = xcb_get_property_value_length(reply) / 4;
        const auto *v = static_cast<const quint32 *>(xcb_get_property_value(reply));
        for (int i = 0; i < n; ++i)
            out.append(v[i]);
    }
    std::free(reply);
    return out;
}

std::optional<QPoint> OnRoot(xcb_connection_t *c, xcb_window_t w, xcb_window_t root)
{
    xcb_translate_coordinates_reply_t *r =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
    if (!r)
        return std::nullopt;
    const QPoint p(r->dst_x, r->dst_y);
    std::free(r);
    return p;
}
} // namespace
#endif

#ifdef CARDSETUP_HAVE_XCB
namespace {
// The name the running window manager gives itself, empty without one.
QByteArray WindowManagerName(xcb_connection_t *c, xcb_window_t root)
{
    static const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    static const xcb_atom_t name = Atom(c, "_NET_WM_NAME");
    static const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    const QList<quint32> wm = Property32(c, root, check, XCB_ATOM_WINDOW, 1);
    if (wm.isEmpty())
        return {};
    QByteArray out;
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, wm[0], name, utf8, 0, 64), nullptr);
    if (reply && reply->format == 8)
        out = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                         xcb_get_property_value_length(reply));
    std::free(reply);
    return out;
}
} // namespace
#endif

void TForm::MarkAsToolWindow()
{
#ifdef CARDSETUP_HAVE_XCB
    xcb_connection_t *c = XConnection();
    if (!c)
        return;
    // Asked of the X server once a run.
    static const xcb_atom_t kind = Atom(c, "_NET_WM_WINDOW_TYPE");
    static const xcb_atom_t utility = Atom(c, "_NET_WM_WINDOW_TYPE_UTILITY");
    static const xcb_atom_t toolbar = Atom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    static const xcb_atom_t motif = Atom(c, "_MOTIF_WM_HINTS");
    const auto w = xcb_window_t(winId());
    // Window managers honour the first kind they know: a list that ends in an ordinary
    // window would leave it to each which of the two it draws. Openbox alone draws a
    // minimise and a maximise button on every utility window, whatever its hints say,
    // and a title bar with a close box on a torn-off toolbar, which it may be there.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const bool openbox = WindowManagerName(c, root) == "Openbox";
    const xcb_atom_t kinds[] = {openbox ? toolbar : utility, utility};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, kind, XCB_ATOM_ATOM, 32, openbox ? 2 : 1,
                        kinds);
    // Functions and decorations given: move, resize and close; border, title and resize
    // handles. Nothing to minimise or maximise.
    enum : quint32 { Functions = 1, Decorations = 2, Resize = 2, Move = 4, Close = 32 };
    enum : quint32 { Border = 2, ResizeHandles = 4, Title = 8 };
    const quint32 hints[5] = {Functions | Decorations, Resize | Move | Close,
                              Border | ResizeHandles | Title, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, motif, motif, 32, 5, hints);
    xcb_flush(c);
#endif
}

std::optional<bool> TForm::PointerOnWindow() const
{
#ifdef CARDSETUP_HAVE_XCB
    xcb_connection_t *c = XConnection();
    if (!c || !testAttribute(Qt::WA_WState_Created) || !isVisible())
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_pointer_reply_t *pointer =
        xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
    if (!pointer)
        return std::nullopt;
    const xcb_window_t under = pointer->child;
    std::free(pointer);
    if (under == XCB_WINDOW_NONE)
        return false;
    // The window under the pointer is this one or the frame that holds it.
    for (xcb_window_t w = xcb_window_t(winId()); w != XCB_WINDOW_NONE && w != root;) {
        if (w == under)
            return true;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!tree)
            return std::nullopt;
        w = tree->parent;
        std::free(tree);
    }
    return false;
#else
    return std::nullopt;
#endif
}

void TForm::KeepAboveOthers(bool above)
{
#ifdef CARDSETUP_HAVE_XCB
    xcb_connection_t *c = XConnection();
    if (!c || !testAttribute(Qt::WA_WState_Created) || !isVisible())
        return;
    // Asked of the window manager as the window's own state change, not through Qt's
    // flags: Qt makes the window anew at its next showing when that flag changes.
    static const xcb_atom_t state = Atom(c, "_NET_WM_STATE");
    static const xcb_atom_t aboveAtom = Atom(c, "_NET_WM_STATE_ABOVE");
    static const xcb_atom_t staysOnTop = Atom(c, "_NET_WM_STATE_STAYS_ON_TOP");
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(winId());
    event.type = state;
    event.data.data32[0] = above ? 1 : 0;
    event.data.data32[1] = aboveAtom;
    event.data.data32[2] = staysOnTop;
    // Said to come from an application.
    event.data.data32[3] = 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(c);
#else
    Q_UNUSED(above);
#endif
}

std::optional<TServerPlace> TForm::ServerPlace() const
{
#ifdef CARDSETUP_HAVE_XCB
    xcb_connection_t *c = XConnection();
    if (!c || !testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    static const xcb_atom_t extentsAtom = Atom(c, "_NET_FRAME_EXTENTS");
    static const xcb_atom_t checkAtom = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const auto window = xcb_window_t(winId());
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    if (!attributes)
        return std::nullopt;
    TServerPlace place;
    place.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    // The outermost window below the root holds the window: the frame, where there is one.
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_window_t outer = window;
    for (xcb_window_t w = window; w != XCB_WINDOW_NONE;) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!tree)
            return std::nullopt;
        root = tree->root;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        outer = w = parent;
    }
    const std::optional<QPoint> client = OnRoot(c, window, root);
    const std::optional<QPoint> frame = OnRoot(c, outer, root);
    if (!client || !frame)
        return std::nullopt;
    // The X server counts in device pixels.
    const qreal ratio = devicePixelRatioF();
    const auto logical = [ratio](QPoint p) {
        return QPoint(qRound(p.x() / ratio), qRound(p.y() / ratio));
    };
    place.client = logical(*client);
    place.outer = logical(*frame);
    place.managed = !Property32(c, root, checkAtom, XCB_ATOM_WINDOW, 1).isEmpty();
    const QList<quint32> e = Property32(c, window, extentsAtom, XCB_ATOM_CARDINAL, 4);
    if (e.size() == 4)
        place.extents = QMargins(qRound(e[0] / ratio), qRound(e[2] / ratio), qRound(e[1] / ratio),
                                 qRound(e[3] / ratio));
    return place;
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

namespace {
// Qt's screen, as much of it as lies wholly on its pixels.
QRect Whole(const QScreen *s, const QRect &r)
{
    const qreal dpr = s->devicePixelRatio();
    return QRect(r.topLeft(), QSize(TScreen::WhollyOnScreen(r.width(), dpr),
                                    TScreen::WhollyOnScreen(r.height(), dpr)));
}

#ifdef CARDSETUP_HAVE_XINERAMA
// The X server's monitors where it has more than Qt sees (Xinerama without RandR's
// monitors: Qt then takes the first for the whole screen), each less what the window
// manager keeps for its panels. Empty where Qt's screens are all there is.
QList<QRect> XineramaAreas()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return {};
    QList<QRect> heads;
    xcb_xinerama_is_active_reply_t *active =
        xcb_xinerama_is_active_reply(c, xcb_xinerama_is_active(c), nullptr);
    const bool on = active && active->state;
    std::free(active);
    if (!on)
        return {};
    xcb_xinerama_query_screens_reply_t *reply =
        xcb_xinerama_query_screens_reply(c, xcb_xinerama_query_screens(c), nullptr);
    if (!reply)
        return {};
    const xcb_xinerama_screen_info_t *info = xcb_xinerama_query_screens_screen_info(reply);
    for (int i = 0, n = xcb_xinerama_query_screens_screen_info_length(reply); i < n; ++i)
        heads.append(QRect(info[i].x_org, info[i].y_org, info[i].width, info[i].height));
    std::free(reply);
    if (heads.size() <= QGuiApplication::screens().size())
        return {};
    // The work area spans the whole desktop; each monitor keeps its share of it.
    QRect work;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 12, "_NET_WORKAREA"), nullptr);
    if (atom && screen) {
        xcb_get_property_reply_t *p = xcb_get_property_reply(
            c, xcb_get_property(c, 0, screen->root, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        if (p && p->format == 32 && xcb_get_property_value_length(p) >= 16) {
            const auto *v = static_cast<const quint32 *>(xcb_get_property_value(p));
            work = QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
        }
        std::free(p);
    }
    std::free(atom);
    // The X server counts in device pixels.
    const QScreen *primary = QGuiApplication::primaryScreen();
    const qreal dpr = primary ? primary->devicePixelRatio() : 1;
    QList<QRect> out;
    for (const QRect &h : heads) {
        const QRect area = work.isValid() && work.intersects(h) ? work & h : h;
        out.append(QRect(qRound(area.x() / dpr), qRound(area.y() / dpr),
                         TScreen::WhollyOnScreen(qRound(area.width() / dpr), dpr),
                         TScreen::WhollyOnScreen(qRound(area.height() / dpr), dpr)));
    }
    return out;
}
#endif
} // namespace

QList<QRect> TScreen::MonitorAreas()
{
    if (sizeOverride().isValid())
        return {QRect(QPoint(0, 0), sizeOverride())};
#ifdef CARDSETUP_HAVE_XINERAMA
    if (QList<QRect> heads = XineramaAreas(); !heads.isEmpty())
        return heads;
#endif
    QList<QRect> out;
    for (const QScreen *s : QGuiApplication::screens())
        out.append(Whole(s, s->availableGeometry()));
    return out;
}

QRect TScreen::MonitorArea(const QRect &r)
{
    const QList<QRect> areas = MonitorAreas();
    QRect best;
    qint64 most = -1;
    for (const QRect &a : areas) {
        const QRect common = a & r;
        const qint64 shared = common.isValid() ? qint64(common.width()) * common.height() : 0;
        if (shared > most) {
            most = shared;
            best = a;
        }
    }
    if (most > 0 || areas.size() < 2)
        return best;
    // Off every monitor: the one nearest to its centre.
    const QPoint c = r.center();
    qint64 nearest = -1;
    for (const QRect &a : areas) {
        const qint64 dx = c.x() < a.left()    ? a.left() - c.x()
                          : c.x() > a.right() ? c.x() - a.right()
                                              : 0;
        const qint64 dy = c.y() < a.top()      ? a.top() - c.y()
                          : c.y() > a.bottom() ? c.y() - a.bottom()
                                               : 0;
        if (nearest < 0 || dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            best = a;
        }
    }
    return best;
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
