#include <platform/errors.h>
#include <platform/stdctrls.h>

#include <QEvent>

TLabel::TLabel(QWidget *parent)
    : QLabel(parent)
{
    StayBeneath();
}

bool TLabel::event(QEvent *e)
{
    if (e->type() == QEvent::ParentChange)
        StayBeneath();
    return QLabel::event(e);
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
            stackUnder(w);
            return;
        }
    }
}

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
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
    setSelection(m_selStart, qMin(n, text().size() - m_selStart));
}

TComboBox::TComboBox(QWidget *parent, TComboBoxStyle style)
    : QComboBox(parent)
{
    setEditable(style == csDropDown);
    setInsertPolicy(QComboBox::NoInsert);
    setCurrentIndex(-1);
    connect(this, &QComboBox::activated, this, [this] {
        if (OnChange)
            OnChange(this);
    });
    if (QLineEdit *e = lineEdit()) {
        // No completion: the typed text stays as typed.
        setCompleter(nullptr);
        connect(e, &QLineEdit::textEdited, this, &TComboBox::typed);
    }
}

void TComboBox::typed(const QString &text)
{
    // Typing the text of an item selects it; any other text selects none.
    const int i = findText(text, Qt::MatchFixedString);
    const QSignalBlocker block(this);
    const int cursor = lineEdit()->cursorPosition();
    setCurrentIndex(i);
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(cursor);
    if (OnChange)
        OnChange(this);
}

void TComboBox::SetItem(int i, const QString &text)
{
    if (i < 0 || i >= count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    setItemText(i, text);
}

TCheckBox::TCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    connect(this, &QCheckBox::stateChanged, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}
