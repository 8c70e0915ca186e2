#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <platform/exactclass.h>

#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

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
    if (m_inPopup)
        SetAnchors(this, a);
    m_finalAnchors = a;
}

QPlainTextEdit *TRadioPanel::PopupMemo() const
{
    return m_popupMemo;
}

void TRadioPanel::SetPopupMemo(QPlainTextEdit *memo)
{
    m_popupMemo = memo;
}

void TRadioPanel::SetColor(TColor c)
{
    if (c == m_color)
        return;
    m_color = c;
    update();
    for (QObject *o : children())
        GiveColour(o);
}

// Only a panel of exactly this class shows its colour behind its jumpers; on any other
// parent a jumper stands on the button face.
void TRadioPanel::GiveColour(QObject *child) const
{
    if (auto *j = qobject_cast<TTwoJumper *>(child))
        j->SetBackgroundColor(IsExactly<TRadioPanel>(this) ? m_color : clBtnFace);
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

// A jumper is a whole jumper once polished; from then on it shows the panel's colour and
// its clicks reach the radio pass. One that leaves goes back to the button face.
bool TRadioPanel::event(QEvent *e)
{
    if (e->type() == QEvent::ChildPolished) {
        QObject *child = static_cast<QChildEvent *>(e)->child();
        if (auto *j = qobject_cast<TTwoJumper *>(child)) {
            GiveColour(j);
            connect(j, &TTwoJumper::toggledByClick, this, &TRadioPanel::jumperToggledByClick,
                    Qt::UniqueConnection);
        }
    } else if (e->type() == QEvent::ChildRemoved) {
        QObject *child = static_cast<QChildEvent *>(e)->child();
        disconnect(child, nullptr, this, nullptr);
        // A jumper being destroyed is no jumper any more by now.
        if (auto *j = qobject_cast<TTwoJumper *>(child))
            j->SetBackgroundColor(clBtnFace);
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
