/*
 * Adds stacking, sizing, colour and change-report rules to Qt's label, edit and combo box. A label
 * places itself under its parent's other controls at each change of parent, and refits its size
 * when its caption, font or visibility changes. The combo box turns Qt's text signal into
 * changed(), which m_inCode mutes while code moves the index.
 */
#include <platform/errors.h>
#include <platform/stdctrls.h>

#include <QEvent>

TLabel::TLabel(QWidget *parent)
    : QLabel(parent)
{
    // The ParentChange sent while the base constructor runs does not reach the override below, so
    // the first parent is handled here.
    StayBeneath();
}

bool TLabel::event(QEvent *e)
{
    if (e->type() == QEvent::ParentChange)
        StayBeneath();
    const bool handled = QLabel::event(e);
    // Measured once the label has taken the change in.
    if (e->type() == QEvent::Show || e->type() == QEvent::FontChange)
        FitCaption();
    return handled;
}

void TLabel::SetCaption(const QString &c)
{
    setText(c);
    FitCaption();
}

void TLabel::SetAutoSize(bool v)
{
    if (m_autoSize == v)
        return;
    m_autoSize = v;
    FitCaption();
}

void TLabel::FitCaption()
{
    if (m_autoSize && isVisible())
        adjustSize();
}

void TLabel::StayBeneath()
{
    const QWidget *p = parentWidget();
    if (!p)
        return;
    // Just under the lowest control that is not a label: above the labels made earlier.
    for (QObject *o : p->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && w != this && !w->isWindow() && !qobject_cast<TLabel *>(w)) {
            // children() runs from the lowest widget up, so the first match is the lowest.
            // stackUnder reorders that same list, so the loop must end here.
            stackUnder(w);
            return;
        }
    }
}

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
    applyColor(m_color);
}

void TEdit::applyColor(TColor c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, toQColor(c));
    setPalette(pal);
}

void TEdit::SetColor(TColor c)
{
    m_color = c;
    applyColor(c);
}

void TEdit::SetParentColor(bool v)
{
    if (!v)
        return;
    // The parent's colour: a panel's own Color property where it has one.
    TColor c = clBtnFace;
    if (QWidget *p = parentWidget()) {
        const QVariant pc = p->property("Color");
        if (pc.isValid())
            c = TColor(pc.toUInt());
    }
    m_color = c;
    applyColor(c);
}

void TEdit::SetSelLength(int n)
{
    // SetSelStart only stores the start, so it has to be called first. The length is cut at the
    // text's end: start 3 and length 10 in a 5-character text select 2.
    setSelection(m_selStart, qMin(n, text().size() - m_selStart));
}

TComboBox::TComboBox(QWidget *parent, TComboBoxStyle style)
    : QComboBox(parent)
{
    setEditable(style == csDropDown);
    setInsertPolicy(QComboBox::NoInsert);
    setCurrentIndex(-1);
    // No completion: the typed text stays as typed.
    if (lineEdit())
        setCompleter(nullptr);
    connect(this, &QComboBox::currentTextChanged, this, &TComboBox::currentTextChanged);
}

void TComboBox::currentTextChanged(const QString &text)
{
    if (m_inCode)
        return;
    if (QLineEdit *e = lineEdit()) {
        // A text that names an item selects it; any other text selects none.
        const int i = findText(text, Qt::MatchFixedString);
        if (i != currentIndex()) {
            // setCurrentIndex rewrites the edit: -1 clears it, and a match that differs in case
            // brings in the item's own spelling. The typed text and cursor are put back
            // afterwards, with signals held so that changed() comes once, below.
            const QSignalBlocker block(this);
            m_inCode = true;
            const int cursor = e->cursorPosition();
            setCurrentIndex(i);
            e->setText(text);
            e->setCursorPosition(cursor);
            m_inCode = false;
        }
    }
    emit changed();
}

void TComboBox::SetItemIndex(int i)
{
    m_inCode = true;
    setCurrentIndex(i);
    m_inCode = false;
}

void TComboBox::SetItem(int i, const QString &text)
{
    // setItemText would ignore a bad index silently.
    if (i < 0 || i >= count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    setItemText(i, text);
}

TCheckBox::TCheckBox(QWidget *parent)
    : QCheckBox(parent)
{}
