#include <controls/accessibility.h>
#include <controls/boardhighlight.h>
#include <controls/boardimage.h>
#include <platform/classname.h>
#include <platform/messages.h>
#include <platform/pointercrossing.h>
#include <platform/rounding.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

struct RingLook
{
    TColor color;
    float dim;
    float mid;
    float bright;
};

// Colour and blend strengths by highlight type, indexed by the type's ordinal.
constexpr RingLook kRingLooks[] = {
    {clBlue, 0.25f, 0.5f, 1.0f},   // htOptions
    {clYellow, 0.5f, 0.75f, 1.0f}, // htSettings
    {clRed, 0.5f, 0.75f, 1.0f},    // htCalibration
};

// One blended channel, rounded with halves to even and kept in a byte.
inline quint32 Blend(quint32 p, float inv, quint32 c, float w)
{
    return quint32(std::clamp(RoundHalfEven((double)p * inv + (double)c * w), 0, 255));
}

bool TargetHasAlpha(QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *dev = engine ? engine->paintDevice() : nullptr;
    if (!dev)
        return true;
    if (dev->devType() == QInternal::Image)
        return static_cast<const QImage *>(dev)->hasAlphaChannel();
    if (dev->devType() == QInternal::Pixmap)
        return static_cast<const QPixmap *>(dev)->hasAlphaChannel();
    return true;
}

} // namespace

TBoardHighlight::TBoardHighlight(QWidget *parent)
    : QWidget(parent)
{
    resize(65, 65);
    InstallAccessibleInterfaces();
    // Tab reaches the circles in the layout's order; a mouse click leaves the focus alone.
    setFocusPolicy(Qt::TabFocus);
    // Over the circle means over its rectangle with nothing in front of it: a sibling
    // circle, a popup or a menu there has the pointer instead.
    m_crossing = new TPointerCrossing(this, [this](QPoint p) {
        return rect().contains(mapFromGlobal(p)) && QApplication::widgetAt(p) == this;
    });
    connect(m_crossing, &TPointerCrossing::entered, this, [this] {
        TMessage m(CM_MOUSEENTER, 0, 0);
        CMMouseEnter(m);
    });
    connect(m_crossing, &TPointerCrossing::left, this, [this] {
        TMessage m(CM_MOUSELEAVE, 0, 0);
        CMMouseLeave(m);
    });
    // The rings stay empty until the first paint builds them; the type starts at
    // htOptions, so this applies the htSettings look.
    SetHighlightType(htSettings);
}

TBoardHighlight::~TBoardHighlight() = default;

void TBoardHighlight::SetHighlightType(THighlightType v)
{
    if (v == m_highlightType || v > htCalibration)
        return;
    m_highlightType = v;
    const RingLook &look = kRingLooks[v];
    m_ringColor = look.color;
    m_dimIntensity = look.dim;
    m_brightIntensity = look.bright;
    m_midIntensity = look.mid;
    update();
}

const QImage &TBoardHighlight::CurrentRing() const
{
    if (m_popupActive && m_lit)
        return m_brightRing;
    if (m_popupActive || m_lit)
        return m_midRing;
    return m_dimRing;
}

void TBoardHighlight::BuildRings()
{
    const int w = width();
    const int h = height();
    QImage under;
    QWidget *p = parentWidget();
    if (auto *board = qobject_cast<TBoardImage *>(p)) {
        under = board->RenderArea(geometry());
    } else {
        under = QImage(qMax(w, 0), qMax(h, 0), QImage::Format_RGB32);
        under.fill(toQColor(clBtnFace));
        // Only the parent's own drawing: its children, this control among them, would
        // paint themselves into the copy.
        if (p && !under.isNull())
            p->render(&under, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    }
    if (under.format() != QImage::Format_RGB32)
        under = under.convertToFormat(QImage::Format_RGB32);

    m_dimRing = under.copy();
    RenderRing(m_dimRing, w - 1, h - 1, m_dimIntensity, m_ringColor, false);
    m_brightRing = under.copy();
    RenderRing(m_brightRing, w - 1, h - 1, m_brightIntensity, m_ringColor, true);
    m_midRing = under.copy();
    RenderRing(m_midRing, w - 1, h - 1, m_midIntensity, m_ringColor, false);
}

// Every named quantity is kept in single precision, as the look of the ring was tuned
// with; the arithmetic between them runs in double precision, and the edge of the inner
// disc is tested in extended precision, where a d of exactly 0.77 squared in single
// precision still lies inside.
void TBoardHighlight::RenderRing(QImage &bitmap, int LastX, int LastY, float Intensity,
                                 TColor Color, bool WhiteCore)
{
    // A ring one pixel wide or high has no extent to normalise by: leave it as it is.
    if (LastX <= 0 || LastY <= 0 || bitmap.isNull())
        return;
    if (bitmap.format() != QImage::Format_RGB32)
        bitmap = bitmap.convertToFormat(QImage::Format_RGB32);

    const quint32 cB = (Color >> 16) & 0xFF;
    const quint32 cG = (Color >> 8) & 0xFF;
    const quint32 cR = Color & 0xFF;
    const float sx = float(2.0 / LastX);
    const float sy = float(2.0 / LastY);

    // The pixels the bitmap really has; the ring's shape still follows LastX and LastY.
    const int lastCol = std::min(LastX, bitmap.width() - 1);
    const int lastRow = std::min(LastY, bitmap.height() - 1);
    for (int y = 0; y <= lastRow; ++y) {
        auto *row = reinterpret_cast<quint32 *>(bitmap.scanLine(y));
        const float ny = float((double)y * sy - 1);
        for (int x = 0; x <= lastCol; ++x) {
            const float nx = float((double)x * sx - 1);
            const float d = float((double)nx * nx + (double)ny * ny);
            if (d >= 1.0f)
                continue;
            quint32 px = row[x];
            float w;
            if ((long double)d < 0.5929L) {
                w = 0.16f;
            } else {
                const float r = float(std::sqrt((double)d));
                w = float(1 - std::fabs((double)r - 0.875) * 8);
                if (WhiteCore) {
                    w = float(2 * (double)w);
                    if (w > 1.0f) {
                        px = 0x00FFFFFF;
                        w = float(2 - (double)w);
                    }
                }
            }
            w = float((double)w * Intensity);
            const float inv = float(1 - (double)w);
            // Pixel value 0xAARRGGBB: blue, green, red, fourth byte in memory.
            const quint32 b = Blend(px & 0xFF, inv, cB, w);
            const quint32 g = Blend((px >> 8) & 0xFF, inv, cG, w);
            const quint32 rd = Blend((px >> 16) & 0xFF, inv, cR, w);
            row[x] = (px & 0xFF000000u) | (rd << 16) | (g << 8) | b;
        }
    }
}

void TBoardHighlight::PrepareFirstPaint()
{
    BuildRings();
    QWidget *p = parentWidget();
    if (IsClass(p, "TBoardImage")) {
        m_boardMenu = static_cast<TBoardImage *>(p)->Menu();
        AddMenuItem();
    } else {
        m_boardMenu = nullptr;
    }
}

void TBoardHighlight::paintEvent(QPaintEvent *)
{
    if (!m_prepared) {
        PrepareFirstPaint();
        m_prepared = true;
    }
    QPainter painter(this);
    const QImage &ring = CurrentRing();
    // The whitened pixels carry a zero fourth byte, which a surface with an alpha
    // channel (a grab, a translucent window) would take for transparency.
    if (TargetHasAlpha(painter))
        painter.drawImage(QPoint(0, 0), ring.convertToFormat(QImage::Format_ARGB32));
    else
        painter.drawImage(QPoint(0, 0), ring);
    // Only the keyboard's focus is marked: a dashed ellipse just inside the ring.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DashLine));
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
}

bool TBoardHighlight::event(QEvent *e)
{
    if (TMessage *m = MessageOf(e)) {
        if (m->Msg == CM_MOUSEENTER)
            CMMouseEnter(*m);
        else if (m->Msg == CM_MOUSELEAVE)
            CMMouseLeave(*m);
        return true;
    }
    // The pointer on the photograph arrives as Qt's enter and leave, which Qt also sends
    // when a menu opens and closes over a resting pointer.
    if (e->type() == QEvent::Enter)
        m_crossing->Enter();
    else if (e->type() == QEvent::Leave)
        m_crossing->Leave();
    return QWidget::event(e);
}

void TBoardHighlight::mousePressEvent(QMouseEvent *e)
{
    m_click.press(e);
}

void TBoardHighlight::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_click.release(e, rect()))
        Click();
}

void TBoardHighlight::keyPressEvent(QKeyEvent *e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter && e->key() != Qt::Key_Space) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    if (e->isAutoRepeat())
        return;
    QPointer<TBoardHighlight> self(this);
    Click();
    if (!self)
        return;
    // The popup was opened from the keyboard: its focused control shows the focus mark.
    for (TBoardHighlight *h : LinkedHighlights())
        if (TPopupForm *p = h->Popup())
            p->setAttribute(Qt::WA_KeyboardFocusChange);
    if (m_popup)
        m_popup->setAttribute(Qt::WA_KeyboardFocusChange);
}
