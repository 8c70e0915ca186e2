#include <controls/approachwatch.h>
#include <controls/boardhighlight.h>
#include <controls/boardhighlight_p.h>
#include <controls/boardimage.h>
#include <controls/popupform.h>
#include <controls/radiopanel.h>
#include <controls/ringpainter.h>
#include <platform/cursor.h>
#include <platform/exactclass.h>
#include <platform/pointercrossing.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>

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

bool IsIdentStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

bool IsIdentChar(QChar c)
{
    const char16_t u = c.unicode();
    return IsIdentStart(c) || (u >= '0' && u <= '9');
}

} // namespace

TBoardHighlight::TBoardHighlight(QWidget *parent)
    : QWidget(parent)
{
    resize(65, 65);
    // Tab reaches the circles in the layout's order; a mouse click leaves the focus alone.
    setFocusPolicy(Qt::TabFocus);
    // Over the circle means over its rectangle with nothing in front of it: a sibling
    // circle, a popup or a menu there has the pointer instead.
    auto *crossing = new TPointerCrossing(this, [this](QPoint p) {
        return rect().contains(mapFromGlobal(p)) && QApplication::widgetAt(p) == this;
    });
    // The pointer's way over the circle tells where it heads when it leaves.
    setMouseTracking(true);
    connect(crossing, &TPointerCrossing::entered, this, &TBoardHighlight::PointerEntered);
    connect(crossing, &TPointerCrossing::left, this, &TBoardHighlight::PointerLeft);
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
    THighlightGroups::Forget(parentWidget());
    const RingLook &look = kRingLooks[v];
    m_ringColor = look.color;
    m_dimIntensity = look.dim;
    m_brightIntensity = look.bright;
    m_midIntensity = look.mid;
    update();
}

TRadioPanel *TBoardHighlight::RadioPanel() const
{
    return m_radioPanel;
}

void TBoardHighlight::SetRadioPanel(TRadioPanel *v)
{
    if (v == m_radioPanel)
        return;
    if (!v) {
        m_radioPanel = nullptr;
        return;
    }
    // A panel goes with one option: only linked circles may share it.
    if (THighlightGroup(this).PanelTaken(v))
        return;
    m_radioPanel = v;
}

void TBoardHighlight::AssignRadioPanel(TRadioPanel *v)
{
    if (v != m_radioPanel)
        m_radioPanel = v;
}

void TBoardHighlight::SetTitle(const QString &v)
{
    if (v == m_title)
        return;
    m_title = v;
    THighlightGroups::Forget(parentWidget());
    m_popupCaption = StripAmpersands(v);
    m_menuName = MakeMenuName(v);
}

QString TBoardHighlight::StripAmpersands(const QString &s)
{
    QString out = s;
    out.remove(QLatin1Char('&'));
    return out;
}

QString TBoardHighlight::MakeMenuName(const QString &s)
{
    int start = 0;
    while (start < s.size() && !IsIdentStart(s.at(start)))
        ++start;
    QString out;
    out.reserve(s.size() - start);
    for (int i = start; i < s.size(); ++i)
        if (i == start || IsIdentChar(s.at(i)))
            out.append(s.at(i));
    return out;
}

TPopupForm *TBoardHighlight::Popup() const
{
    return m_popup;
}

bool TBoardHighlight::PopupShown() const
{
    return THighlightGroup(const_cast<TBoardHighlight *>(this)).PopupShown();
}

QMenuBar *TBoardHighlight::BoardMenu() const
{
    return m_boardMenu;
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
    // On a high-density screen the rings are made from what lies under the circle at the
    // screen's pixels, with the same arithmetic on that finer grid, so they stay as sharp
    // as the photograph around them.
    QImage under;
    QWidget *p = parentWidget();
    if (auto *board = qobject_cast<TBoardImage *>(p)) {
        under = board->RenderDeviceArea(geometry());
    } else {
        const qreal dpr = devicePixelRatioF();
        under = QImage(size().expandedTo(QSize(0, 0)) * dpr, QImage::Format_RGB32);
        under.setDevicePixelRatio(dpr);
        under.fill(toQColor(clBtnFace));
        // Only the parent's own drawing: its children, this control among them, would
        // paint themselves into the copy.
        if (p && !under.isNull())
            p->render(&under, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    }
    if (under.format() != QImage::Format_RGB32)
        under = under.convertToFormat(QImage::Format_RGB32);

    const int lastX = under.width() - 1;
    const int lastY = under.height() - 1;
    m_dimRing = under.copy();
    TRingPainter::RenderRing(m_dimRing, lastX, lastY, m_dimIntensity, m_ringColor, false);
    m_brightRing = under.copy();
    TRingPainter::RenderRing(m_brightRing, lastX, lastY, m_brightIntensity, m_ringColor, true);
    m_midRing = under.copy();
    TRingPainter::RenderRing(m_midRing, lastX, lastY, m_midIntensity, m_ringColor, false);
}

void TBoardHighlight::PrepareFirstPaint()
{
    BuildRings();
    QWidget *p = parentWidget();
    if (IsExactly<TBoardImage>(p)) {
        m_boardMenu = static_cast<TBoardImage *>(p)->Menu();
        AddMenuItem();
        // The linked circles are found with the board's first paint, before a pointer
        // or a key comes to them.
        THighlightGroup(this).Members();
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
    TRingPainter::DrawRing(painter, CurrentRing());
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
    if (e->type() == QEvent::ZOrderChange)
        if (THighlightGroups *groups = THighlightGroups::Of(parentWidget()))
            groups->Reordered(this);
    if (TMessage *m = MessageOf(e)) {
        if (m->Msg == CM_MOUSEENTER)
            CMMouseEnter(*m);
        else if (m->Msg == CM_MOUSELEAVE)
            CMMouseLeave(*m);
        return true;
    }
    // Qt's own enter carries the place; an enter sent as a plain event does not.
    if (e->type() == QEvent::Enter) {
        const auto *enter = dynamic_cast<QEnterEvent *>(e);
        TApproachWatch::NotePointer(enter ? enter->globalPosition().toPoint() : Win::GetCursorPos(),
                                    true);
    }
    return QWidget::event(e);
}

void TBoardHighlight::mouseMoveEvent(QMouseEvent *e)
{
    TApproachWatch::NotePointer(e->globalPosition().toPoint(), false);
    QWidget::mouseMoveEvent(e);
}

// A click as a button takes it: the left button pressed here and released inside; the
// release comes here wherever the pointer went, as the press grabbed the mouse.
void TBoardHighlight::mousePressEvent(QMouseEvent *e)
{
    e->accept();
    if (e->button() == Qt::LeftButton)
        m_leftDown = true;
}

void TBoardHighlight::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    if (e->button() != Qt::LeftButton || !m_leftDown)
        return;
    m_leftDown = false;
    if (rect().contains(e->position().toPoint()))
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
    for (TBoardHighlight *h : THighlightGroup(this).Members())
        if (TPopupForm *p = h->Popup())
            p->setAttribute(Qt::WA_KeyboardFocusChange);
    if (m_popup)
        m_popup->setAttribute(Qt::WA_KeyboardFocusChange);
}
