#pragma once

#include <platform/anchors.h>
#include <platform/events.h>
#include <platform/tcolor.h>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <utility>

class QPlainTextEdit;
class TTwoJumper;

// The container of one option group: its jumpers, labels and input controls with the
// explanation text shown below them in the popup that hosts the panel. Its jumpers can
// behave like radio buttons; the arrow keys move the focus among them.
class TRadioPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool RadioEnabled READ RadioEnabled WRITE SetRadioEnabled)
    Q_PROPERTY(int MemoHeight READ MemoHeight WRITE SetMemoHeight)
    Q_PROPERTY(uint Color READ Color WRITE SetColor)
public:
    explicit TRadioPanel(QWidget *parent = nullptr);
    ~TRadioPanel() override;

    bool RadioEnabled() const { return m_radioEnabled; }
    void SetRadioEnabled(bool v) { m_radioEnabled = v; }
    // The explanation text; assigning copies the strings.
    const QStringList &Lines() const { return m_lines; }
    void SetLines(const QStringList &lines) { m_lines = lines; }
    int MemoHeight() const { return m_memoHeight; }
    void SetMemoHeight(int h) { m_memoHeight = h; }
    TAnchors FinalAnchors() const { return m_finalAnchors; }
    void SetFinalAnchors(TAnchors a);
    // The panel's colour, which its jumpers take behind their bodies.
    TColor Color() const { return m_color; }
    void SetColor(TColor c);

    // The hosting popup has moved the panel into itself, for good: from then on a change
    // of FinalAnchors applies at once.
    bool InPopup() const { return m_inPopup; }
    void SetInPopup() { m_inPopup = true; }
    // The hosting popup's memo that shows Lines.
    QPlainTextEdit *PopupMemo() const;
    void SetPopupMemo(QPlainTextEdit *memo);

    // Stored only: the hosting popup takes over the handlers assigned when it is built as
    // its own activation events; one assigned later never runs. So these stay handlers,
    // not signals, which would reach the popup whenever they were connected.
    TNotifyEvent OnActivate() const { return m_onActivate; }
    void SetOnActivate(TNotifyEvent e) { m_onActivate = std::move(e); }
    TNotifyEvent OnDeactivate() const { return m_onDeactivate; }
    void SetOnDeactivate(TNotifyEvent e) { m_onDeactivate = std::move(e); }

    // The radio pass after a click on jumper J.
    void SelectJumper(TTwoJumper *J);

    // The control the keyboard starts at: the first one in the tab order that takes the
    // focus by Tab, or none.
    QWidget *FirstControl() const;
    // The control a user types or chooses the option's value in: the first edit or list
    // in the tab order, else the first control.
    QWidget *InputControl() const;

    // The panel is shown for use although the keyboard did not come into it (another
    // program keeps it, or the window system gives none): it counts as entered.
    void EnterWithoutFocus();

    Q_DISABLE_COPY_MOVE(TRadioPanel)

signals:
    // A radio pass changed at least one jumper; J is the clicked one.
    void radioChanged(TTwoJumper *J);
    // The keyboard focus moved into the panel or one of its children from outside it.
    void entered();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void jumperToggledByClick(TTwoJumper *J);
    // Hands the panel's colour to a jumper it holds.
    void GiveColour(QObject *child) const;
    void focusChanged(QWidget *old, QWidget *now);
    bool Contains(const QWidget *w) const;

    bool m_radioEnabled = false;
    QStringList m_lines;
    int m_memoHeight = 58;
    TAnchors m_finalAnchors = DefaultAnchors;
    TColor m_color = clBtnFace;
    bool m_inPopup = false;
    QPointer<QPlainTextEdit> m_popupMemo;
    TNotifyEvent m_onActivate;
    TNotifyEvent m_onDeactivate;
    // The focus of the panel's window lies in the panel; it stays so while another
    // window has the focus.
    bool m_focusInside = false;
};
