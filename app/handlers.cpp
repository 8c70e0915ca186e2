// The main window's handlers that turn entered values into jumper positions and back,
// and set a settings file's values through the same controls. The rules are the card's
// settings as a value (cardsettings); the handlers only move them between the controls.
#include <app/mainform.h>
#include <app/settingsdocument.h>
#include <card/cardtable.h>
#include <card/resourcecheck.h>
#include <controls/popupform.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <platform/exactclass.h>

#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTimer>

#include <exception>

using namespace cardsettings;

namespace {
// The address that the jumpers are built for: that of the edit's initial text.
constexpr quint32 kInitialAddress = 0x300;
// The item that the first entry into a 485 panel selects: "485 Transmit Enable".
constexpr int kInitial485Item = 1;

// Only a text that differs is set: every new description is an event for screen readers.
void setHint(QWidget *w, const QString &tip, const QString &description)
{
    if (w->toolTip() != tip)
        w->setToolTip(tip);
    if (w->accessibleDescription() != description)
        w->setAccessibleDescription(description);
}

// The status bar of the popup that shows the panel, once there is one.
void setPopupStatus(const TRadioPanel *panel, const QString &line)
{
    const auto *popup = qobject_cast<const TPopupForm *>(panel->window());
    QStatusBar *bar = popup ? popup->PopupStatus() : nullptr;
    if (!bar)
        return;
    if (bar->currentMessage() != line)
        bar->showMessage(line);
    // The bar is narrow: the whole line is also its tooltip.
    setHint(bar, line, line);
}

// "VERDICT. NOTE." after the panel's explanation, for a screen reader.
QString spoken(const QString &lines, const hostcheck::CheckLine &line)
{
    QString s = lines + QLatin1Char(' ') + line.verdict + QLatin1Char('.');
    for (const QString &detail : {line.basis, line.note})
        if (!detail.isEmpty())
            s += QLatin1Char(' ') + detail + QLatin1Char('.');
    return s;
}

QString shown(const hostcheck::CheckLine &line)
{
    QString s = line.verdict;
    for (const QString &detail : {line.basis, line.note})
        if (!detail.isEmpty())
            s += QLatin1Char('\n') + detail;
    return s;
}

} // namespace

TMainForm::TSettingsChange::TSettingsChange(TMainForm &form)
    : m_form(form)
    , m_uncaught(std::uncaught_exceptions())
{
    ++m_form.m_changeDepth;
}

TMainForm::TSettingsChange::~TSettingsChange()
{
    if (--m_form.m_changeDepth > 0)
        return;
    // A handler that failed half-way: what it changed is announced once the error has
    // been shown, never while it is on its way out.
    if (std::uncaught_exceptions() > m_uncaught)
        m_form.QueueAnnouncement();
    else
        m_form.AnnounceChange();
}

void TMainForm::Run(Handler h, QObject *sender)
{
    const TSettingsChange change(*this);
    (this->*h)(sender);
}

void TMainForm::NoteChange()
{
    m_changePending = true;
    // Set in code outside any handler: announced once the code is done.
    if (m_changeDepth == 0)
        QueueAnnouncement();
}

void TMainForm::QueueAnnouncement()
{
    if (m_announceQueued)
        return;
    m_announceQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_announceQueued = false;
        AnnounceChange();
    });
}

void TMainForm::AnnounceChange()
{
    if (m_changeDepth > 0)
        return;
    if (m_changePending) {
        m_changePending = false;
        emit settingsChanged();
    }
    if (m_hintsStale)
        ShowResourceCheck();
}

void TMainForm::MarkChosen(TOption o)
{
    if (m_startingOff)
        return;
    bool &chosen = m_settings.Chosen[size_t(o)];
    if (chosen)
        return;
    chosen = true;
    NoteChange();
}

void TMainForm::ShowResourceCheck()
{
    m_hintsStale = false;
    const TResourceCheckResult &r = m_check->Result();

    const QString invalidAddress = QStringLiteral("Invalid: not a hexadecimal address");
    const QString baseLines = m_ui.BasePanel->accessibleDescription();
    if (!ParseHexAddress(m_ui.BaseEdit->text()))
        setHint(m_ui.BaseEdit, invalidAddress, invalidAddress);
    else if (r.Done)
        setHint(m_ui.BaseEdit, shown(r.Io), spoken(baseLines, r.Io));
    else
        setHint(m_ui.BaseEdit, QString(), baseLines);
    setPopupStatus(m_ui.BasePanel, AddressStatusLine(r, m_check->Settings().BaseAddress));

    const QString irqLines = m_ui.IRQPanel->accessibleDescription();
    if (!m_settings.IrqNamed) {
        const QString levels = IrqLevelsText();
        setHint(m_ui.IRQBox,
                QStringLiteral("Not an IRQ level of this card: choose None or IRQ %1").arg(levels),
                QStringLiteral("Invalid: names no IRQ level of this card. Its levels are %1, "
                               "or None.")
                    .arg(levels));
    } else if (r.Done) {
        setHint(m_ui.IRQBox, shown(r.Irq), spoken(irqLines, r.Irq));
    } else {
        setHint(m_ui.IRQBox, QString(), irqLines);
    }
    setPopupStatus(m_ui.IRQPanel, r.Done ? r.Irq.verdict : QString());
}

void TMainForm::BasePanelEnter(QObject *)
{
    if (m_baseJumpers[0])
        return;
    const TSettingsChange change(*this);
    const QScopedValueRollback startingOff(m_startingOff, true);
    const AddressJumpers initial = JumpersOfAddress(kInitialAddress);
    const TJumperBlock &block = Row(TOption::BaseAddress).block;
    QFont bold = font();
    bold.setBold(true);
    for (int k = 0; k < 5; ++k) {
        const int n = k + kFirstAddressLine;
        const int top = block.spacing * (k + 1);
        auto *j = new TTwoJumper(m_ui.BasePanel);
        m_baseJumpers[k] = j;
        j->setObjectName(QStringLiteral("AddressJumper%1").arg(n));
        j->SetOrientation(otUp);
        j->resize(34, 18);
        j->setTag(n);
        j->move(16, top);
        j->SetClosed(initial[k]);
        connect(j, &QAbstractButton::toggled, this, [this, k](bool closed) {
            AddressJumpers address = m_settings.Address;
            address[k] = closed;
            SetBaseAddressSetting(address);
        });
        connect(j, &TTwoJumper::toggledByClick, this, [this] { MarkChosen(TOption::BaseAddress); });
        // The click's own toggle and the address it writes are one change.
        connect(j, &TTwoJumper::clicked, this, [this, j] { Run(&TMainForm::BaseJumperClick, j); });
        const QString pin = QLatin1String(block.jumpers[size_t(k)].pin);
        j->setAccessibleName(pin + QStringLiteral(" jumper"));
        j->show();

        auto *l = new TLabel(m_ui.BasePanel);
        l->setObjectName(QStringLiteral("AddressLabel%1").arg(n));
        l->setFont(bold);
        l->setAlignment(Qt::AlignCenter);
        l->SetCaption(pin);
        l->adjustSize();
        l->move(53, top + 1);
        l->show();
    }
    // From now on the jumpers tell the address, whatever the text said before.
    SetBaseAddressSetting(initial);
    // Tab goes from the edit down the jumpers, not to the popup's buttons first.
    QWidget *previous = m_ui.BaseEdit;
    for (TTwoJumper *j : m_baseJumpers) {
        QWidget::setTabOrder(previous, j);
        previous = j;
    }
}

void TMainForm::BaseJumperClick(QObject *)
{
    // The settings follow every jumper, so they hold the address the jumpers express.
    m_ui.BaseEdit->setText(HexText(m_settings.BaseAddress));
    m_ui.BaseEdit->SetSelStart(0);
    m_ui.BaseEdit->SetSelLength(3);
}

void TMainForm::BaseEditChange(QObject *)
{
    const TSettingsChange change(*this);
    // The tooltip and the description follow the text, valid or not.
    m_hintsStale = true;
    TEdit *edit = m_ui.BaseEdit;
    const std::optional<quint32> number = ParseHexAddress(edit->text());
    if (!number) {
        // An invalid entry shows as the panel's colour; nothing else changes.
        edit->SetParentColor(true);
        return;
    }
    MarkChosen(TOption::BaseAddress);
    const quint32 address = EffectiveAddress(*number);
    const QString effective = HexText(address);
    m_ui.BaseFeedbackLabel->SetCaption(edit->text().trimmed().toUpper() != effective ? effective
                                                                                     : QString());
    const AddressJumpers closed = JumpersOfAddress(address);
    if (m_baseJumpers[0]) {
        for (int k = 4; k >= 0; --k)
            m_baseJumpers[k]->SetClosed(closed[k]);
    } else {
        SetBaseAddressSetting(closed);
    }
    edit->SetColor(clWindow);
}

void TMainForm::SetBaseAddressSetting(const AddressJumpers &closed)
{
    if (closed == m_settings.Address)
        return;
    m_settings.Address = closed;
    m_settings.BaseAddress = AddressOfJumpers(closed);
    NoteChange();
}

// The level starts at "None" when the panel is first entered; a later entry keeps what
// the user chose.
void TMainForm::IRQPanelEnter(QObject *)
{
    const TSettingsChange change(*this);
    const QScopedValueRollback startingOff(m_startingOff, true);
    const TJumperBlock &block = Row(TOption::Irq).block;
    for (int k = 0; k < int(m_irqJumpers.size()); ++k) {
        m_irqJumpers[k] = Component<TTwoJumper>(QLatin1String(block.jumpers[size_t(k)].name));
        if (m_irqJumpers[k])
            m_irqJumpers[k]->setTag(k + 1);
    }
    if (!m_irqEntered)
        m_ui.IRQBox->SetItemIndex(0);
    m_irqEntered = true;
    IRQBoxChange(m_ui.IRQBox);
}

void TMainForm::IRQJumperClick(QObject *Sender)
{
    auto *j = AsExactly<TTwoJumper>(Sender);
    if (!j)
        return;
    const TSettingsChange change(*this);
    // The jumper's Tag is its place in the column plus one.
    m_ui.IRQBox->SetItemIndex(IrqItemAfterClick(j->tag() - 1, j->Closed()));
    IRQBoxChange(m_ui.IRQBox);
}

// The card gets what the box shows: an item, or the level that typed text names ("5",
// "irq 5"); any other text sets no level and opens every jumper.
void TMainForm::IRQBoxChange(QObject *)
{
    if (!m_irqEntered)
        return;
    const TSettingsChange change(*this);
    TComboBox *box = m_ui.IRQBox;
    const int item = box->lineEdit() ? IrqItemOfText(box->currentText()) : box->ItemIndex();
    const IrqJumpers closed = JumpersOfIrqItem(item);
    for (size_t k = 0; k < closed.size(); ++k)
        if (TTwoJumper *j = m_irqJumpers[k])
            j->SetClosed(closed[k]);
    const bool named = item >= 0;
    if (named)
        MarkChosen(TOption::Irq);
    if (named != m_settings.IrqNamed) {
        m_settings.IrqNamed = named;
        NoteChange();
    }
    ShowIrqTextValid(named);
}

void TMainForm::ShowIrqTextValid(bool valid)
{
    // As the address edit: the panel's colour for a text that names nothing.
    const QColor base = toQColor(valid ? clWindow : m_ui.IRQPanel->Color());
    QPalette pal = m_ui.IRQBox->palette();
    if (pal.color(QPalette::Base) == base)
        return;
    pal.setColor(QPalette::Base, base);
    m_ui.IRQBox->setPalette(pal);
}

void TMainForm::IRQBoxEditingFinished()
{
    TComboBox *box = m_ui.IRQBox;
    const int item = IrqItemOfText(box->currentText());
    if (item < 0 || box->currentText() == box->itemText(item))
        return;
    box->SetItemIndex(item);
    // Already the item when the text differed only in case.
    box->setEditText(box->itemText(item));
}

// Both ports take one path: the mode starts at "485 Transmit Enable" when the panel is
// first entered, and a later entry keeps what the user chose.
void TMainForm::Port485Enter(TPort485 &port)
{
    const TSettingsChange change(*this);
    const QScopedValueRollback startingOff(m_startingOff, true);
    if (!port.Entered)
        port.Box->SetItemIndex(kInitial485Item);
    port.Entered = true;
    Port485BoxChange(port);
}

void TMainForm::Port485BoxChange(const TPort485 &port)
{
    const TSettingsChange change(*this);
    MarkChosen(port.Option);
    port.Jumper->SetClosed(Jumper485Closed(port.Box->ItemIndex()));
}

void TMainForm::Port485Click(const TPort485 &port)
{
    const TSettingsChange change(*this);
    MarkChosen(port.Option);
    port.Box->SetItemIndex(Item485AfterClick(port.Jumper->Closed()));
}

void TMainForm::A485PanelEnter(QObject *)
{
    Port485Enter(m_comA);
}

void TMainForm::A485BoxChange(QObject *)
{
    Port485BoxChange(m_comA);
}

void TMainForm::A485Click(QObject *)
{
    Port485Click(m_comA);
}

void TMainForm::B485PanelEnter(QObject *)
{
    Port485Enter(m_comB);
}

void TMainForm::B485BoxChange(QObject *)
{
    Port485BoxChange(m_comB);
}

void TMainForm::B485Click(QObject *)
{
    Port485Click(m_comB);
}

void TMainForm::SetMirrorPair(int i, TTwoJumper *jumper, TCheckBox *box)
{
    if (i < 0 || i >= int(m_mirrorJumpers.size()))
        return;
    m_mirrorJumpers[i] = jumper;
    m_mirrorCheckBoxes[i] = box;
}

// The mirroring handlers keep the jumper and the check box of pair Tag in step. A sender
// of another class, a tag outside the tables or an unfilled pair does nothing.
void TMainForm::FilterCheckClick(QObject *Sender)
{
    auto *box = AsExactly<TCheckBox>(Sender);
    if (!box)
        return;
    const int i = box->tag();
    if (i < 0 || i >= int(m_mirrorJumpers.size()) || !m_mirrorJumpers[i] || !m_mirrorCheckBoxes[i])
        return;
    m_mirrorJumpers[i]->SetClosed(m_mirrorCheckBoxes[i]->Checked());
}

void TMainForm::TwoJumperClick(QObject *Sender)
{
    auto *jumper = AsExactly<TTwoJumper>(Sender);
    if (!jumper)
        return;
    const int i = jumper->tag();
    if (i < 0 || i >= int(m_mirrorCheckBoxes.size()) || !m_mirrorJumpers[i] ||
        !m_mirrorCheckBoxes[i])
        return;
    m_mirrorCheckBoxes[i]->SetChecked(m_mirrorJumpers[i]->Closed());
}

void TMainForm::OpenSettings1Click(QObject *)
{
    m_document->OpenCommand();
}

void TMainForm::SaveSettings1Click(QObject *)
{
    m_document->Save();
}

void TMainForm::SaveSettingsAs1Click(QObject *)
{
    m_document->SaveAsCommand();
}

// Each option is set as the user sets it: its panel entered first, as the popup does
// before the user can act, then the input or the jumper. An option the file leaves
// unchosen goes back to where the controls start.
void TMainForm::ApplySettings(const TCardSettings &s)
{
    // Opening a file is one change of the settings, announced once.
    const TSettingsChange change(*this);
    if (s.IsChosen(TOption::BaseAddress)) {
        BasePanelEnter(m_ui.BasePanel);
        m_ui.BaseEdit->setText(HexText(s.BaseAddress));
    } else {
        m_ui.BaseEdit->setText(HexText(TCardSettings().BaseAddress));
    }

    if (s.IsChosen(TOption::Irq)) {
        IRQPanelEnter(m_ui.IRQPanel);
        m_ui.IRQBox->SetItemIndex(IrqItemOfJumpers(s.Irq));
        IRQBoxChange(m_ui.IRQBox);
    } else {
        // Back to the start: no level, and the next entry starts the user off again.
        m_ui.IRQBox->SetItemIndex(-1);
        const TJumperBlock &block = Row(TOption::Irq).block;
        for (int k = 0; k < block.count; ++k)
            Component<TTwoJumper>(QLatin1String(block.jumpers[size_t(k)].name))->SetClosed(false);
        m_irqEntered = false;
        if (!m_settings.IrqNamed) {
            m_settings.IrqNamed = true;
            NoteChange();
        }
        ShowIrqTextValid(true);
    }

    for (TPort485 *port : {&m_comA, &m_comB}) {
        const TOptionRow &row = Row(port->Option);
        if (s.IsChosen(row.id)) {
            Port485Enter(*port);
            port->Box->SetItemIndex(port->Box->findText(s.*row.modeText, Qt::MatchExactly));
            Port485BoxChange(*port);
        } else {
            port->Box->SetItemIndex(-1);
            port->Jumper->SetClosed(false);
            port->Entered = false;
        }
    }

    for (const TOptionRow &row : kOptionRows)
        if (row.kind == TOptionKind::Switch)
            Component<TTwoJumper>(QLatin1String(row.block.jumpers[0].name))
                ->SetClosed(s.IsChosen(row.id) && s.*row.closed);

    // The file says which options were chosen, whatever the controls' paths marked.
    if (m_settings.Chosen != s.Chosen) {
        m_settings.Chosen = s.Chosen;
        NoteChange();
    }
}
