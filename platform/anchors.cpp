/*
 * Keeps child widgets in place as their parent changes size, by rule objects that filter the
 * parent's events. A rule is a QObject child of the control it places, so it is found among the
 * control's children and dies with it. An AnchorRule computes from a recorded pair of control
 * geometry and parent size, which a move or resize in code renews; a TopDock records nothing.
 */
#include <platform/anchors.h>

#include <QEvent>
#include <QWidget>

namespace {

// Places its control for the size of the control's parent.
class PlacementRule : public QObject
{
public:
    using QObject::QObject;
    virtual void apply() = 0;
};

class AnchorRule : public PlacementRule
{
public:
    AnchorRule(QWidget *control, TAnchors anchors)
        : PlacementRule(control)
        , m_control(control)
        , m_anchors(anchors)
    {
        control->installEventFilter(this);
        if (QWidget *p = control->parentWidget())
            p->installEventFilter(this);
        record();
    }

    void setAnchors(TAnchors a)
    {
        m_anchors = a;
        record();
    }
    TAnchors anchors() const { return m_anchors; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // setGeometry() in apply() can send Move and Resize events straight back here. Recording
        // those would make a rounded or clamped result the new base: a width of 50 squeezed to 0
        // would never grow back.
        if (m_applying)
            return false;
        if (watched == m_control) {
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
                record();
            else if (event->type() == QEvent::ParentChange) {
                // The filter on the former parent stays, but its events no longer match
                // parentWidget() below.
                if (QWidget *p = m_control->parentWidget())
                    p->installEventFilter(this);
                record();
            }
        } else if (watched == m_control->parentWidget() && event->type() == QEvent::Resize) {
            apply();
        }
        return false;
    }

    void apply() override
    {
        QWidget *p = m_control->parentWidget();
        // The size is invalid until a parent has been recorded.
        if (!p || !m_parentSize.isValid())
            return;
        int x, w, y, h;
        side(m_anchors & akLeft, m_anchors & akRight, m_geometry.x(), m_geometry.width(),
             m_parentSize.width(), p->width(), x, w);
        side(m_anchors & akTop, m_anchors & akBottom, m_geometry.y(), m_geometry.height(),
             m_parentSize.height(), p->height(), y, h);
        m_applying = true;
        m_control->setGeometry(x, y, qMax(0, w), qMax(0, h));
        m_applying = false;
    }

private:
    void record()
    {
        m_geometry = m_control->geometry();
        if (QWidget *p = m_control->parentWidget())
            m_parentSize = p->size();
    }

    // Handles one axis. With pos 10, len 50 and a span going from 200 to 300, both edges give len
    // 150, the far edge alone pos 110, the near edge alone no change, and neither moves the centre
    // from 35 to 52.5, so pos is 27. An old span of 0 has no fraction to keep, and pos stays.
    static void side(bool near, bool far, int pos, int len, int oldSpan, int newSpan, int &outPos,
                     int &outLen)
    {
        outPos = pos;
        outLen = len;
        const int delta = newSpan - oldSpan;
        if (near && far)
            outLen = len + delta;
        else if (far)
            outPos = pos + delta;
        else if (!near && oldSpan > 0)
            outPos = int((pos + len / 2.0) * newSpan / oldSpan - len / 2.0);
    }

    QWidget *m_control;
    TAnchors m_anchors;
    QRect m_geometry;
    QSize m_parentSize;
    bool m_applying = false;
};

class TopDock : public PlacementRule
{
public:
    explicit TopDock(QWidget *control)
        : PlacementRule(control)
        , m_control(control)
    {
        if (QWidget *p = control->parentWidget())
            p->installEventFilter(this);
        apply();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_control->parentWidget() && event->type() == QEvent::Resize)
            apply();
        return false;
    }
    void apply() override
    {
        if (QWidget *p = m_control->parentWidget())
            m_control->setGeometry(0, 0, p->width(), m_control->sizeHint().height());
    }

private:
    QWidget *m_control;
};

// Uses dynamic_cast because the rules have no Q_OBJECT, which qobject_cast needs.
template <typename Rule> Rule *ruleOf(const QWidget *control)
{
    for (QObject *o : control->children())
        if (auto *r = dynamic_cast<Rule *>(o))
            return r;
    return nullptr;
}

} // namespace

void SetAnchors(QWidget *control, TAnchors anchors)
{
    // Reuses the rule, as two on one control would both place it.
    if (AnchorRule *r = ruleOf<AnchorRule>(control))
        r->setAnchors(anchors);
    else
        new AnchorRule(control, anchors);
}

TAnchors Anchors(const QWidget *control)
{
    const AnchorRule *r = ruleOf<AnchorRule>(control);
    return r ? r->anchors() : DefaultAnchors;
}

void DockTop(QWidget *control)
{
    new TopDock(control);
}

void ApplyAnchors(QWidget *parent)
{
    // Reaches direct children only, and applies the first rule found on each.
    for (QObject *o : parent->children())
        if (auto *c = qobject_cast<QWidget *>(o))
            if (PlacementRule *r = ruleOf<PlacementRule>(c))
                r->apply();
}
