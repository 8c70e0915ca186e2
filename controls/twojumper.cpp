#include <controls/twojumper.h>

#include <QKeyEvent>
#include <QPainter>

TTwoJumper::TTwoJumper(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    // Tab reaches it; a mouse click leaves the focus where it was, so clicking a jumper
    // is no entry into its panel.
    setFocusPolicy(Qt::TabFocus);
    resize(34, 18);
}

TTwoJumper::~TTwoJumper() = default;

// Qt's checked state repaints only on a change; accessibility clients hear of it, also
// when the program moves the jumper.
void TTwoJumper::SetClosed(bool v)
{
    if (v == Closed())
        return;
    setChecked(v);
}

void TTwoJumper::SetBaseColor(TColor c)
{
    if (c == m_look.base)
        return;
    m_look.base = c;
    update();
}

void TTwoJumper::SetPinColor(TColor c)
{
    if (c == m_look.pin)
        return;
    m_look.pin = c;
    update();
}

void TTwoJumper::SetJumperColor(TColor c)
{
    if (c == m_look.jumper)
        return;
    m_look.jumper = c;
    update();
}

void TTwoJumper::SetOrientation(TOrientationType o)
{
    if (o == m_orientation || o > otRight)
        return;
    if (TJumperPainter::IsVertical(o) != TJumperPainter::IsVertical(m_orientation))
        m_swapPending = true;
    m_orientation = o;
    update();
}

void TTwoJumper::SetBorderStyle(TBorderStyle b)
{
    if (b == m_look.border || b > bsSingle)
        return;
    m_look.border = b;
    update();
}

void TTwoJumper::SetBackgroundColor(TColor c)
{
    if (c == m_look.background)
        return;
    m_look.background = c;
    update();
}

// Every click path of QAbstractButton toggles here, before clicked(): the owning panel's
// radio pass runs in between.
void TTwoJumper::nextCheckState()
{
    // The owning panel connects to a jumper once it is polished; one clicked in code
    // before it was ever shown is polished now.
    ensurePolished();
    QAbstractButton::nextCheckState();
    emit toggledByClick(this);
}

bool TTwoJumper::ShowsFocusMark() const
{
    return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void TTwoJumper::paintEvent(QPaintEvent *)
{
    // On a high-density screen the picture is drawn at the screen's pixels.
    const qreal scale = devicePixelRatioF();
    m_upright = TJumperPainter::Upright(TJumperPainter::UprightSize(size(), m_orientation),
                                        Closed(), m_look, scale);
    m_oriented = TJumperPainter::Turned(m_upright, m_orientation);
    if (ShowsFocusMark())
        TJumperPainter::MarkFocus(m_oriented, palette().color(QPalette::Highlight));

    // Layout data already stores the size of the final orientation; only a change after
    // the first paint exchanges it. This paint still shows the old size, and the resize
    // brings the next one.
    if (m_swapPending) {
        m_swapPending = false;
        if (m_paintedOnce)
            resize(height(), width());
    }

    QPainter painter(this);
    // Right after a size exchange the picture still has the old size.
    const QRect shown =
        rect().intersected(QRect(QPoint(), m_oriented.deviceIndependentSize().toSize()));
    const qreal ratio = m_oriented.devicePixelRatio();
    painter.drawImage(QRectF(shown), m_oriented,
                      QRectF(shown.x() * ratio, shown.y() * ratio, shown.width() * ratio,
                             shown.height() * ratio));
    m_paintedOnce = true;
}

// The arrow keys belong to the panel, which moves the focus among its jumpers. Space
// clicks when it is let go, as on other buttons; held down it repeats nothing.
void TTwoJumper::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Space:
    case Qt::Key_Select:
        if (e->isAutoRepeat()) {
            e->accept();
            return;
        }
        QAbstractButton::keyPressEvent(e);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        e->ignore();
        return;
    default:
        QAbstractButton::keyPressEvent(e);
    }
}
