#include <platform/anchors.h>
#include <platform/forms.h>

#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace {

const char *const kRuleName = "_anchorRule";

class AnchorRule : public QObject
{
public:
    AnchorRule(QWidget *control, TAnchors anchors)
        : QObject(control)
        , m_control(control)
        , m_anchors(anchors)
    {
        setObjectName(QString::fromLatin1(kRuleName));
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
        if (m_applying)
            return false;
        if (watched == m_control) {
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
                record();
            else if (event->type() == QEvent::ParentChange) {
                if (QWidget *p = m_control->parentWidget())
                    p->installEventFilter(this);
                record();
            }
        } else if (watched == m_control->parentWidget() && event->type() == QEvent::Resize) {
            apply();
        }
        return false;
    }

private:
    void record()
    {
        m_geometry = m_control->geometry();
        if (QWidget *p = m_control->parentWidget())
            m_parentSize = p->size();
    }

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

    void apply()
    {
        QWidget *p = m_control->parentWidget();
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

    QWidget *m_control;
    TAnchors m_anchors;
    QRect m_geometry;
    QSize m_parentSize;
    bool m_applying = false;
};

class TopDock : public QObject
{
public:
    explicit TopDock(QWidget *control)
        : QObject(control)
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
    void apply()
    {
        if (QWidget *p = m_control->parentWidget())
            m_control->setGeometry(0, 0, p->width(), m_control->sizeHint().height());
    }

private:
    QWidget *m_control;
};

AnchorRule *ruleOf(const QWidget *control)
{
    return control->findChild<AnchorRule *>(QString::fromLatin1(kRuleName),
                                            Qt::FindDirectChildrenOnly);
}

} // namespace

void SetAnchors(QWidget *control, TAnchors anchors)
{
    if (AnchorRule *r = ruleOf(control))
        r->setAnchors(anchors);
    else
        new AnchorRule(control, anchors);
}

TAnchors Anchors(const QWidget *control)
{
    const AnchorRule *r = ruleOf(control);
    return r ? r->anchors() : DefaultAnchors;
}

void DockTop(QWidget *control)
{
    new TopDock(control);
}

void FitClientToChildren(QWidget *clientArea)
{
    QRect box;
    const auto children = clientArea->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *c : children)
        if (!c->isHidden() && !c->isWindow())
            box = box.isNull() ? c->geometry() : box.united(c->geometry());
    if (box.isNull())
        return;
    for (QWidget *c : children)
        if (!c->isHidden() && !c->isWindow())
            c->move(c->pos() - box.topLeft());
    if (auto *form = qobject_cast<TForm *>(clientArea->parentWidget());
        form && form->client() == clientArea) {
        form->SetClientWidth(box.width());
        form->SetClientHeight(box.height());
    } else {
        clientArea->resize(box.size());
    }
}

void SetCancelButton(QPushButton *button)
{
    button->setProperty("Cancel", true);
    QWidget *window = button->window();
    if (window->property("_cancelShortcut").toBool())
        return;
    window->setProperty("_cancelShortcut", true);
    auto *sc = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    sc->setContext(Qt::WindowShortcut);
    QObject::connect(sc, &QShortcut::activated, window, [window] {
        // The focus chain is the tab order.
        QWidget *w = window->nextInFocusChain();
        for (int guard = 0; w && w != window && guard < 10000; ++guard, w = w->nextInFocusChain()) {
            auto *b = qobject_cast<QPushButton *>(w);
            if (b && b->property("Cancel").toBool() && b->isEnabled() && !b->isHidden()) {
                b->click();
                return;
            }
        }
    });
}
