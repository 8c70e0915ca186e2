#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <platform/exactclass.h>

#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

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
    if (changed)
        emit radioChanged(J);
}

void TRadioPanel::jumperToggledByClick(TTwoJumper *J)
{
    // Only a panel of exactly this class runs the radio pass for its jumpers.
    if (m_radioEnabled && IsExactly<TRadioPanel>(this))
        SelectJumper(J);
}

// A jumper is a whole jumper once polished; its clicks reach the radio pass from then on.
bool TRadioPanel::event(QEvent *e)
{
    if (e->type() == QEvent::ChildPolished) {
        if (auto *j = qobject_cast<TTwoJumper *>(static_cast<QChildEvent *>(e)->child()))
            connect(j, &TTwoJumper::toggledByClick, this, &TRadioPanel::jumperToggledByClick,
                    Qt::UniqueConnection);
    } else if (e->type() == QEvent::ChildRemoved) {
        disconnect(static_cast<QChildEvent *>(e)->child(), nullptr, this, nullptr);
    }
    return QWidget::event(e);
}

QWidget *TRadioPanel::FirstControl() const
{
    for (QWidget *w = nextInFocusChain(); w && w != this && isAncestorOf(w);
         w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden() &&
            w->isVisibleTo(const_cast<TRadioPanel *>(this)))
            return w;
    return nullptr;
}

QWidget *TRadioPanel::InputControl() const
{
    for (QWidget *w = FirstControl(); w && w != this && isAncestorOf(w); w = w->nextInFocusChain())
        if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)) &&
            (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden())
            return w;
    return FirstControl();
}

void TRadioPanel::EnterWithoutFocus()
{
    if (m_focusInside)
        return;
    m_focusInside = true;
    emit entered();
}

// Up and Left go to the jumper before, Down and Right to the one after, in the order
// they stand on the panel: top to bottom, then left to right.
void TRadioPanel::keyPressEvent(QKeyEvent *e)
{
    int step = 0;
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        QWidget::keyPressEvent(e);
        return;
    }
    QList<TTwoJumper *> jumpers;
    for (QObject *o : children())
        if (auto *j = qobject_cast<TTwoJumper *>(o); j && !j->isHidden() && j->isEnabled())
            jumpers.append(j);
    std::stable_sort(jumpers.begin(), jumpers.end(), [](const QWidget *a, const QWidget *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    const int at = jumpers.indexOf(qobject_cast<TTwoJumper *>(focusWidget()));
    const int to = at + step;
    if (at < 0 || to < 0 || to >= jumpers.size()) {
        e->ignore();
        return;
    }
    e->accept();
    jumpers.at(to)->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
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
        emit entered();
    } else if (now && now->window() == window()) {
        m_focusInside = false;
    }
}
