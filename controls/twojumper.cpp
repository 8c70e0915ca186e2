#include <controls/accessibility.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <platform/exactclass.h>
#include <platform/rounding.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace {

bool IsVertical(TOrientationType o)
{
    return o == otLeft || o == otRight;
}

// Draws the way the jumper pictures were designed: no smoothing, boxes with the right
// and bottom edges excluded, a one-pixel pen on the outermost pixels of a shape and the
// brush inside. A pixel belongs to a shape when its centre lies inside the shape's
// outline; it is pen when one of its four neighbours does not.
class JumperCanvas
{
public:
    explicit JumperCanvas(QImage &image)
        : m_image(image)
    {}

    TColor PenColor = clBlack;
    bool PenClear = false;
    TColor BrushColor = clWhite;
    // How many pixels deep the outline reaches in from each side.
    int PenWidth = 1;

    void Rectangle(int l, int t, int r, int b)
    {
        Shape(l, t, r, b, [=](int x, int y) { return InBox(x, y, l, t, r, b); });
    }

    // Corners rounded with an ellipse ew wide and eh high.
    void RoundRect(int l, int t, int r, int b, int ew, int eh)
    {
        ew = std::min(ew, r - l);
        eh = std::min(eh, b - t);
        if (ew <= 0 || eh <= 0) {
            Rectangle(l, t, r, b);
            return;
        }
        // Twice the coordinates keep the pixel centres and the corner centres whole.
        const long double ew2 = (long double)ew * ew;
        const long double eh2 = (long double)eh * eh;
        Shape(l, t, r, b, [=](int x, int y) {
            if (!InBox(x, y, l, t, r, b))
                return false;
            const long long px = 2LL * x + 1, py = 2LL * y + 1;
            long long cx, cy;
            if (px < 2LL * l + ew)
                cx = 2LL * l + ew;
            else if (px > 2LL * r - ew)
                cx = 2LL * r - ew;
            else
                return true;
            if (py < 2LL * t + eh)
                cy = 2LL * t + eh;
            else if (py > 2LL * b - eh)
                cy = 2LL * b - eh;
            else
                return true;
            const long double dx = px - cx, dy = py - cy;
            return dx * dx * eh2 + dy * dy * ew2 <= ew2 * eh2;
        });
    }

    void Ellipse(int l, int t, int r, int b)
    {
        const long double w2 = (long double)(r - l) * (r - l);
        const long double h2 = (long double)(b - t) * (b - t);
        Shape(l, t, r, b, [=](int x, int y) {
            if (!InBox(x, y, l, t, r, b))
                return false;
            const long double dx = 2LL * x + 1 - (long long)l - r;
            const long double dy = 2LL * y + 1 - (long long)t - b;
            return dx * dx * h2 + dy * dy * w2 <= w2 * h2;
        });
    }

private:
    static bool InBox(int x, int y, int l, int t, int r, int b)
    {
        return x >= l && x < r && y >= t && y < b;
    }

    template <typename Inside> void Shape(int l, int t, int r, int b, Inside inside)
    {
        const int x0 = std::max(l, 0), x1 = std::min(r, m_image.width());
        const int y0 = std::max(t, 0), y1 = std::min(b, m_image.height());
        const QRgb pen = toQColor(PenColor).rgb();
        const QRgb brush = toQColor(BrushColor).rgb();
        for (int y = y0; y < y1; ++y) {
            auto *row = reinterpret_cast<QRgb *>(m_image.scanLine(y));
            for (int x = x0; x < x1; ++x) {
                if (!inside(x, y))
                    continue;
                bool edge = false;
                for (int k = 1; k <= PenWidth && !edge; ++k)
                    edge = !inside(x - k, y) || !inside(x + k, y) || !inside(x, y - k) ||
                           !inside(x, y + k);
                row[x] = (edge && !PenClear) ? pen : brush;
            }
        }
    }

    QImage &m_image;
};

} // namespace

TTwoJumper::TTwoJumper(QWidget *parent)
    : QAbstractButton(parent)
{
    InstallAccessibleInterfaces();
    setCheckable(true);
    // Tab reaches it; a mouse click leaves the focus where it was, so clicking a jumper
    // is no entry into its panel.
    setFocusPolicy(Qt::TabFocus);
    resize(34, 18);
    // The remaining state starts at its declared defaults: open, otUp, grey body, yellow
    // pins, maroon shunt, black outline, nothing held back, never painted.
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
    if (c == m_baseColor)
        return;
    m_baseColor = c;
    update();
}

void TTwoJumper::SetPinColor(TColor c)
{
    if (c == m_pinColor)
        return;
    m_pinColor = c;
    update();
}

void TTwoJumper::SetJumperColor(TColor c)
{
    if (c == m_jumperColor)
        return;
    m_jumperColor = c;
    update();
}

void TTwoJumper::SetOrientation(TOrientationType o)
{
    if (o == m_orientation || o > otRight)
        return;
    // Moving between the side-by-side pair and the one-above-the-other pair exchanges
    // the size at the next paint.
    if (IsVertical(o) != IsVertical(m_orientation))
        m_swapPending = true;
    m_orientation = o;
    update();
}

void TTwoJumper::SetBorderStyle(TBorderStyle b)
{
    if (b == m_borderStyle || b > bsSingle)
        return;
    m_borderStyle = b;
    update();
}

void TTwoJumper::Click()
{
    // The owning panel connects to a jumper once it is polished; one clicked in code
    // before it was ever shown is polished now.
    ensurePolished();
    QPointer<TTwoJumper> self(this);
    SetClosed(!Closed());
    emit toggledByClick(this);
    if (self)
        emit clicked(Closed());
}

bool TTwoJumper::ShowsFocusMark() const
{
    return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

const QImage &TTwoJumper::RenderPicture()
{
    // The upright picture is always the side-by-side one. On a high-density screen it is
    // drawn at the screen's pixels with every measure scaled and rounded alike, so the
    // outline is as wide on each side and the corners stay smooth.
    const qreal scale = devicePixelRatioF();
    const auto px = [scale](int v) { return scale == 1.0 ? v : qRound(v * scale); };
    const bool vertical = IsVertical(m_orientation);
    const int W = vertical ? height() : width();
    const int H = vertical ? width() : height();
    const int DW = px(W);
    const int DH = px(H);
    if (W <= 0 || H <= 0)
        m_upright = QImage();
    else if (m_upright.size() != QSize(DW, DH) || m_upright.format() != QImage::Format_RGB32)
        m_upright = QImage(DW, DH, QImage::Format_RGB32);

    if (!m_upright.isNull()) {
        m_upright.setDevicePixelRatio(scale);
        // A fresh canvas per paint: every paint starts from a solid pen.
        JumperCanvas canvas(m_upright);
        canvas.PenWidth = std::max(1, px(1));
        QWidget *p = parentWidget();
        const TColor background =
            IsExactly<TRadioPanel>(p) ? static_cast<TRadioPanel *>(p)->Color() : clBtnFace;
        canvas.BrushColor = background;
        canvas.PenColor = background;
        canvas.Rectangle(0, 0, DW, DH);

        canvas.PenClear = false;
        if (Closed()) {
            canvas.PenColor = m_borderStyle == bsSingle ? clBlack : m_jumperColor;
            canvas.BrushColor = m_jumperColor;
            canvas.Rectangle(0, 0, DW, DH);
        } else {
            canvas.PenColor = m_borderStyle == bsSingle ? clBlack : m_baseColor;
            canvas.BrushColor = m_baseColor;
            canvas.RoundRect(px(1), px(1), DW - px(1), DH - px(1), px(H / 2), px(H / 2));
        }

        canvas.PenClear = true;
        canvas.BrushColor = m_pinColor;
        const int a = RoundHalfEven(W / 3.5);
        const int c = px(a + 1);
        const int d = px(std::min(a / 3, RoundHalfEven(H / 4.0)));
        const int cy = px(H / 2);
        canvas.Ellipse(c - d, cy - d, c + d, cy + d);
        canvas.Ellipse(DW - c - d, cy - d, DW - c + d, cy + d);
    }

    // Quarter turns move whole pixels, so the turned picture is exact.
    if (m_upright.isNull()) {
        m_oriented = QImage();
    } else {
        int degrees = 0;
        switch (m_orientation) {
        case otDown:
            degrees = 180;
            break;
        case otLeft:
            degrees = 270;
            break;
        case otRight:
            degrees = 90;
            break;
        default:
            break;
        }
        m_oriented =
            degrees ? m_upright.transformed(QTransform().rotate(degrees)) : m_upright.copy();
        m_oriented.setDevicePixelRatio(scale);
    }

    // Two pixels of the selection colour along the edge, over the body in any state.
    if (!m_oriented.isNull() && ShowsFocusMark()) {
        QPainter mark(&m_oriented);
        mark.setPen(Qt::NoPen);
        mark.setBrush(palette().color(QPalette::Highlight));
        const QRect r = m_oriented.rect();
        mark.drawRect(QRect(r.left(), r.top(), r.width(), 2));
        mark.drawRect(QRect(r.left(), r.bottom() - 1, r.width(), 2));
        mark.drawRect(QRect(r.left(), r.top(), 2, r.height()));
        mark.drawRect(QRect(r.right() - 1, r.top(), 2, r.height()));
    }

    // Layout data already stores the size of the final orientation; only a change after
    // the first paint exchanges it. This paint still shows the old size, and the resize
    // brings the next one.
    if (m_swapPending) {
        m_swapPending = false;
        if (m_paintedOnce)
            resize(height(), width());
    }
    return m_oriented;
}

void TTwoJumper::paintEvent(QPaintEvent *)
{
    const QImage &picture = RenderPicture();
    QPainter painter(this);
    // Right after a size exchange the picture still has the old size.
    const QRect shown =
        rect().intersected(QRect(QPoint(), picture.deviceIndependentSize().toSize()));
    const qreal scale = picture.devicePixelRatio();
    painter.drawImage(QRectF(shown), picture,
                      QRectF(shown.x() * scale, shown.y() * scale, shown.width() * scale,
                             shown.height() * scale));
    m_paintedOnce = true;
}

void TTwoJumper::mousePressEvent(QMouseEvent *e)
{
    m_click.press(e);
}

void TTwoJumper::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_click.release(e, rect()))
        Click();
}

// Space clicks when it is let go, as on other buttons; the arrow keys belong to the
// panel, which moves the focus among its jumpers.
void TTwoJumper::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Space:
    case Qt::Key_Select:
        if (!e->isAutoRepeat())
            m_spacePressed = true;
        e->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
        e->ignore();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void TTwoJumper::keyReleaseEvent(QKeyEvent *e)
{
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Select) && !e->isAutoRepeat()) {
        e->accept();
        if (m_spacePressed) {
            m_spacePressed = false;
            Click();
        }
        return;
    }
    QWidget::keyReleaseEvent(e);
}

void TTwoJumper::focusOutEvent(QFocusEvent *e)
{
    m_spacePressed = false;
    QWidget::focusOutEvent(e);
}
