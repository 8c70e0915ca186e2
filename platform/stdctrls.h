#pragma once

#include <platform/tcolor.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// Thin standard controls with the events and colour rules the handlers are written for.

class TLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TLabel(QWidget *parent = nullptr);
    QString Caption() const { return text(); }
    void SetCaption(const QString &c);
    // With AutoSize the label takes its caption's size in its font, keeping its place. A
    // label is measured once it is shown: a hidden one loads no font and measures no text.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool v);

protected:
    bool event(QEvent *e) override;

private:
    // A label is drawn on its parent beneath the parent's other controls.
    void StayBeneath();
    void FitCaption();

    bool m_autoSize = false;
};

// A single-line edit; textChanged() reports every change of the text, typed or set in
// code. Its colour is its own (clWindow) or, with ParentColor, its parent's.
class TEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr);

    TColor Color() const { return m_color; }
    void SetColor(TColor c);
    void SetParentColor(bool v);
    void SetSelStart(int s) { m_selStart = s; }
    void SetSelLength(int n);

private:
    void applyColor(TColor c);
    TColor m_color = clWindow;
    int m_selStart = 0;
};

// A drop-down list, editable (csDropDown) or a fixed choice (csDropDownList). changed()
// fires once for every change of the current text: picked, typed, or set by an
// accessibility client. Setting ItemIndex in code fires nothing.
class TComboBox : public QComboBox
{
    Q_OBJECT
public:
    enum TComboBoxStyle { csDropDown, csDropDownList };

    explicit TComboBox(QWidget *parent = nullptr, TComboBoxStyle style = csDropDown);

    int ItemIndex() const { return currentIndex(); }
    // An index outside the list selects no item.
    void SetItemIndex(int i);
    // Replaces item i's text, keeping its place and data; throws EListError when there
    // is no item i.
    void SetItem(int i, const QString &text);

signals:
    void changed();

private:
    void currentTextChanged(const QString &text);
    bool m_inCode = false;
};

// A check box; stateChanged() reports every change of its state, by the user or in code.
class TCheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(int Tag READ tag WRITE setTag)
public:
    explicit TCheckBox(QWidget *parent = nullptr);
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }
    // A grayed box counts as not checked.
    bool Checked() const { return checkState() == Qt::Checked; }
    void SetChecked(bool v) { setCheckState(v ? Qt::Checked : Qt::Unchecked); }

private:
    int m_tag = 0;
};
