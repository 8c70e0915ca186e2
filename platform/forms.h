#pragma once

#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include <optional>

class QPushButton;
class QShortcut;

// Where the X server has a window, in logical pixels.
struct TServerPlace
{
    // The window is mapped and shown: a window manager has let it on the screen.
    bool viewable = false;
    // A window manager runs on the screen.
    bool managed = false;
    // The client area's top-left corner on the screen.
    QPoint client;
    // The top-left corner of the outermost window holding it, the window manager's frame
    // where it put one around the window; the client corner where it did not.
    QPoint outer;
    // The frame's width on each side as the window manager set it (_NET_FRAME_EXTENTS).
    std::optional<QMargins> extents;
};

// Where a form goes when it is first shown.
enum class TPosition { poDesigned, poDefaultPosOnly, poMainFormCenter };

// A top-level window of the program. Controls are placed on its client area,
// client(); its Width and Height are the outer size, frame included.
class TForm : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag WRITE setTag)
public:
    explicit TForm(QWidget *owner = nullptr);
    ~TForm() override;

    QWidget *client() const { return m_client; }

    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &c) { setWindowTitle(c); }

    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int w);
    void SetClientHeight(int h);

    // Outer size: the client area plus menu bar and window frame.
    int Width() const;
    int Height() const;
    void SetWidth(int w);
    void SetHeight(int h);
    int Left() const { return frameGeometry().x(); }
    int Top() const { return frameGeometry().y(); }
    void SetLeft(int x) { move(x, Top()); }
    void SetTop(int y) { move(Left(), y); }

    // Keeps the window above its owner's window (the program's other windows), not above
    // other programs.
    void SetStayOnTop(bool onTop);
    bool StaysOnTop() const;
    void SetPosition(TPosition p) { m_position = p; }
    TPosition Position() const { return m_position; }

    // On X11 the window is a utility window alone (Qt writes a list that ends in an
    // ordinary window) that may be moved, resized and closed, never minimised or
    // maximised. Takes effect when the window is next mapped.
    void MarkAsToolWindow();
    // Whether the X server has the pointer over this window or the frame the window
    // manager put around it, whatever Qt last learnt of the window's place; empty where
    // the X server cannot be asked.
    std::optional<bool> PointerOnWindow() const;
    // Asks the window manager to keep the shown window above the program's others, or
    // no longer; Qt's own flags are left as they are, and hold again at the next showing.
    void KeepAboveOthers(bool above);
    // What the X server says of the window now; empty where there is no X server.
    std::optional<TServerPlace> ServerPlace() const;

    // Makes the window visible and brings it to the front.
    void Show();
    // Makes the window visible; a visible window is left as it is.
    void SetVisible(bool v);
    // The ordinary close path: closing, then hide.
    void Close() { close(); }

    // Makes the client area exactly the bounding box of its shown children, moving them
    // so the box starts at the client origin. Done once; it does not keep fitting.
    void FitClientToChildren();
    // Escape anywhere in the window clicks the first button marked here.
    void SetCancelButton(QPushButton *button);

    // The frame around the client area. Before the window system has framed this window,
    // the frame that it gave the program's last window of the same kind.
    QSize frameExtra() const;
    // The frame's width on each side as the window system reports it now (none before it
    // framed the window, and none without a window manager).
    QMargins FrameMargins() const;
    // The window system's frame has shown its size, and the window is sized for it.
    bool FrameKnown() const { return m_frameKnown; }

    Q_DISABLE_COPY_MOVE(TForm)

signals:
    // The window is about to hide on closing.
    void closing(QObject *Sender);
    // The window gained or lost the application's focus.
    void activated(QObject *Sender);
    void deactivated(QObject *Sender);

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    // Called when the window gains or loses the application's focus.
    virtual void ActivationChanged(bool active);
    // Called once, when the window system's frame around the window first shows its size.
    virtual void FrameChanged() {}

private:
    // Lays out the client area for the window's current size now. A hidden window would
    // do it only when it shows, so docking, fitting and anchors would see a stale size.
    void SyncClient();
    // The frame the window system has put around the window so far (none yet: 0 x 0).
    QSize FrameNow() const;
    int MenuBarHeight() const;
    void WatchFrame();
    void PlaceByDefault();

    QWidget *m_client;
    int m_tag = 0;
    TPosition m_position = TPosition::poDesigned;
    bool m_placed = false;
    bool m_frameKnown = false;
    int m_frameLooks = 0;
    QTimer m_frameWatch;
    QShortcut *m_cancelShortcut = nullptr;
};

// The program's windows in creation order, and the screen's size.
class TScreen
{
public:
    static QList<TForm *> Forms();
    // The screen's size in logical pixels, as much of it as lies wholly on its pixels.
    static int Width();
    static int Height();
    // The largest logical extent up to `logical` whose pixels all lie on a screen of that
    // rounded logical extent at the given pixel ratio.
    static int WhollyOnScreen(int logical, qreal dpr);
    // The available areas of the monitors: Qt's screens, or the X server's monitor list
    // where Qt sees one screen over several monitors.
    static QList<QRect> MonitorAreas();
    // The available area of the monitor that holds most of the rectangle, else of the one
    // nearest to it.
    static QRect MonitorArea(const QRect &r);

    static TForm *MainForm();
    static void SetMainForm(TForm *f);

private:
    friend class TForm;
    static void add(TForm *f);
    static void remove(TForm *f);
};

// The outer size of a control's parent: for a form's client area the form's outer size,
// otherwise the parent's own size.
QSize ParentOuterSize(const QWidget *control);
