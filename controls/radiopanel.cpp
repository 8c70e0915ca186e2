#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <platform/exactclass.h>

#include <QApplication>
#include <QPainter>

TRadioPanel::TRadioPanel(QWidget *parent)
    : QWidget(parent)
{
    // Anchors start at left and top, the platform's default, and change only through
    // FinalAnchors once the panel is in its popup. The panel shows no caption and no
    // outer bevel.
    resize(194, 100);
    hide();
    // Like a plain panel it never takes the focus by a click or Tab, only when the
    // hosting popup gives it the focus in code.
    setFocusPolicy(Qt::NoFocus);
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this, &TRadioPanel::focusChanged);
}

TRadioPanel::~TRadioPanel()
{
    // The base destructor moves the focus off the children; by then this part is gone.
    if (QCoreApplication *app = QCoreApplication::instance())
        disconnect(app, nullptr, this, nullptr);
}

void TRadioPanel::SetFinalAnchors(TAnchors a)
{
    if (InPopup)
        SetAnchors(this, a);
    m_finalAnchors = a;
}

void TRadioPanel::SetColor(TColor c)
{
    if (c == m_color)
        return;
    m_color = c;
    update();
}

void TRadioPanel::SelectJumper(TTwoJumper *J)
{
    bool changed = false;
    const QObjectList kids = children();
    for (QObject *o : kids) {
        // Exactly the jumper class: a derived jumper keeps its own state.
        if (!IsExactly<TTwoJumper>(o))
            continue;
        auto *jumper = static_cast<TTwoJumper *>(o);
        if (jumper == J) {
            if (!jumper->Closed())
                changed = true;
            jumper->SetClosed(true);
        } else {
            if (jumper->Closed())
                changed = true;
            jumper->SetClosed(false);
        }
    }
    if (changed && OnRadioChange)
        OnRadioChange(J);
}

void TRadioPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(m_color));
}

bool TRadioPanel::Contains(const QWidget *w) const
{
    return w && (w == this || isAncestorOf(w));
}

// Entering counts per window, as the program's windows keep their own focused control:
// switching to another window and back is no entry, moving from elsewhere in the same
// window into the panel is.
void TRadioPanel::focusChanged(QWidget *, QWidget *now)
{
    if (Contains(now)) {
        if (m_focusInside)
            return;
        m_focusInside = true;
        if (OnEnter)
            OnEnter(this);
    } else if (now && now->window() == window()) {
        m_focusInside = false;
    }
}
