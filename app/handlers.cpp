// The main window's handlers that turn entered values into jumper positions and back.
// The rules are the card's settings as a value (cardsettings); the handlers only move
// them between the controls.
#include <app/mainform.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <platform/exactclass.h>

using namespace cardsettings;

namespace {
// The address that the jumpers are built for: that of the edit's initial text.
constexpr quint32 kInitialAddress = 0x300;
// The item that the first entry into a 485 panel selects: "485 Transmit Enable".
constexpr int kInitial485Item = 1;
} // namespace

void TMainForm::BasePanelEnter(QObject *)
{
    if (m_baseJumpers[0])
        return;
    const AddressJumpers initial = JumpersOfAddress(kInitialAddress);
    QFont bold = font();
    bold.setBold(true);
    for (int k = 0; k < 5; ++k) {
        const int n = k + kFirstAddressLine;
        auto *j = new TTwoJumper(m_ui.BasePanel);
        m_baseJumpers[k] = j;
        j->setObjectName(QStringLiteral("AddressJumper%1").arg(n));
        j->SetOrientation(otUp);
        j->resize(34, 18);
        j->setTag(n);
        j->move(16, 17 * (n - 4));
        j->SetClosed(initial[k]);
        connect(j, &QAbstractButton::toggled, this, [this, k](bool closed) {
            AddressJumpers address = m_settings.Address;
            address[k] = closed;
            SetBaseAddressSetting(address);
        });
        connect(j, &TTwoJumper::clicked, this, [this, j] { BaseJumperClick(j); });
        j->setAccessibleName(QStringLiteral("A %1 jumper").arg(n));
        j->show();

        auto *l = new TLabel(m_ui.BasePanel);
        l->setObjectName(QStringLiteral("AddressLabel%1").arg(n));
        l->setFont(bold);
        l->setAlignment(Qt::AlignCenter);
        l->SetCaption(QStringLiteral("A %1").arg(n));
        l->adjustSize();
        l->move(53, 17 * (n - 4) + 1);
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
    TEdit *edit = m_ui.BaseEdit;
    const std::optional<quint32> number = ParseHexAddress(edit->text());
    if (!number) {
        // An invalid entry shows as the panel's colour; nothing else changes.
        edit->SetParentColor(true);
        edit->setAccessibleDescription(QStringLiteral("Invalid: not a hexadecimal address"));
        return;
    }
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
    edit->setAccessibleDescription(m_ui.BasePanel->accessibleDescription());
}

void TMainForm::SetBaseAddressSetting(const AddressJumpers &closed)
{
    if (closed == m_settings.Address)
        return;
    m_settings.Address = closed;
    m_settings.BaseAddress = AddressOfJumpers(closed);
    emit settingsChanged();
}

// The level starts at "None" when the panel is first entered; a later entry keeps what
// the user chose.
void TMainForm::IRQPanelEnter(QObject *)
{
    for (int k = 0; k < int(m_irqJumpers.size()); ++k) {
        m_irqJumpers[k] = Component<TTwoJumper>(QStringLiteral("IRQ%1").arg(k));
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
    // The jumper's Tag is its place in the column plus one.
    m_ui.IRQBox->SetItemIndex(IrqItemAfterClick(j->tag() - 1, j->Closed()));
    IRQBoxChange(m_ui.IRQBox);
}

void TMainForm::IRQBoxChange(QObject *)
{
    const IrqJumpers closed = JumpersOfIrqItem(m_ui.IRQBox->ItemIndex());
    for (size_t k = 0; k < closed.size(); ++k)
        if (TTwoJumper *j = m_irqJumpers[k])
            j->SetClosed(closed[k]);
}

// Both ports take one path: the mode starts at "485 Transmit Enable" when the panel is
// first entered, and a later entry keeps what the user chose.
void TMainForm::Port485Enter(TPort485 &port)
{
    if (!port.Entered)
        port.Box->SetItemIndex(kInitial485Item);
    port.Entered = true;
    Port485BoxChange(port);
}

void TMainForm::Port485BoxChange(const TPort485 &port)
{
    port.Jumper->SetClosed(Jumper485Closed(port.Box->ItemIndex()));
}

void TMainForm::Port485Click(const TPort485 &port)
{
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
