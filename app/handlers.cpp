// The main window's handlers that turn entered values into jumper positions and back.
#include <app/mainform.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <platform/exactclass.h>
#include <platform/hexdigit.h>

namespace {

constexpr quint32 kAddressMask = 0x3E0;

// One to eight significant hexadecimal digits of either case, leading zeros allowed,
// and nothing else: no blank, sign or prefix.
bool parseHex(const QString &text, quint32 &value)
{
    if (text.isEmpty())
        return false;
    quint32 v = 0;
    int significant = 0;
    for (const QChar ch : text) {
        const int digit = HexDigitValue(ch.unicode());
        if (digit < 0)
            return false;
        if (significant > 0 || digit != 0)
            ++significant;
        if (significant > 8)
            return false;
        v = (v << 4) | quint32(digit);
    }
    value = v;
    return true;
}

QString hexText(quint32 v)
{
    return QString::number(v, 16).toUpper();
}

} // namespace

void TMainForm::BasePanelEnter(QObject *)
{
    if (BaseJumpers[0])
        return;
    QFont bold = font();
    bold.setBold(true);
    for (int n = 5; n <= 9; ++n) {
        auto *j = new TTwoJumper(BasePanel);
        BaseJumpers[n - 5] = j;
        j->setObjectName(QStringLiteral("AddressJumper%1").arg(n));
        j->SetOrientation(otUp);
        j->resize(34, 18);
        j->setTag(n);
        j->move(16, 17 * (n - 4));
        j->SetClosed(n <= 7);
        connect(j, &TTwoJumper::clicked, this, [this, j] { BaseJumperClick(j); });
        j->setAccessibleName(QStringLiteral("A %1 jumper").arg(n));
        j->show();

        auto *l = new TLabel(BasePanel);
        BaseLabels[n - 5] = l;
        l->setObjectName(QStringLiteral("AddressLabel%1").arg(n));
        l->setFont(bold);
        l->setAlignment(Qt::AlignCenter);
        l->SetCaption(QStringLiteral("A %1").arg(n));
        l->adjustSize();
        l->move(53, 17 * (n - 4) + 1);
        l->show();
    }
    // Tab goes from the edit down the jumpers, not to the popup's buttons first.
    QWidget *previous = BaseEdit;
    for (TTwoJumper *j : BaseJumpers) {
        QWidget::setTabOrder(previous, j);
        previous = j;
    }
}

void TMainForm::BaseJumperClick(QObject *)
{
    quint32 sum = 0;
    for (TTwoJumper *j : BaseJumpers)
        if (j && !j->Closed())
            sum += 1u << j->tag();
    BaseEdit->SetText(hexText(sum));
    BaseEdit->SetSelStart(0);
    BaseEdit->SetSelLength(3);
}

void TMainForm::BaseEditChange(QObject *)
{
    quint32 number = 0;
    if (!parseHex(BaseEdit->Text(), number)) {
        // An invalid entry shows as the panel's colour; nothing else changes.
        BaseEdit->SetParentColor(true);
        BaseEdit->setAccessibleDescription(QStringLiteral("Invalid: not a hexadecimal address"));
        return;
    }
    const quint32 address = number & kAddressMask;
    const QString effective = hexText(address);
    BaseFeedbackLabel->SetCaption(BaseEdit->Text().trimmed().toUpper() != effective ? effective
                                                                                    : QString());
    for (int n = 9; n >= 5; --n)
        if (TTwoJumper *j = BaseJumpers[n - 5])
            j->SetClosed((address & (1u << n)) == 0);
    BaseEdit->SetColor(clWindow);
    BaseEdit->setAccessibleDescription(BasePanel->accessibleDescription());
}

// The level starts at "None" when the panel is first entered; a later entry keeps what
// the user chose.
void TMainForm::IRQPanelEnter(QObject *)
{
    for (int k = 0; k <= 10; ++k) {
        IRQJumpers[k] = Component<TTwoJumper>(QStringLiteral("IRQ%1").arg(k));
        if (IRQJumpers[k])
            IRQJumpers[k]->setTag(k + 1);
    }
    if (!m_irqEntered)
        IRQBox->SetItemIndex(0);
    m_irqEntered = true;
    IRQBoxChange(IRQBox);
}

void TMainForm::IRQJumperClick(QObject *Sender)
{
    auto *j = AsExactly<TTwoJumper>(Sender);
    if (!j)
        return;
    IRQBox->SetItemIndex(j->Closed() ? j->tag() : 0);
    IRQBoxChange(IRQBox);
}

void TMainForm::IRQBoxChange(QObject *)
{
    const int selected = IRQBox->ItemIndex();
    for (int i = 1; i <= 11; ++i)
        if (TTwoJumper *j = IRQJumpers[i - 1])
            j->SetClosed(i == selected);
}

// The mode starts at "485 Transmit Enable" when the panel is first entered; a later
// entry keeps what the user chose.
void TMainForm::A485PanelEnter(QObject *)
{
    if (!m_a485Entered)
        A485Box->SetItemIndex(1);
    m_a485Entered = true;
    A485BoxChange(A485Box);
}

// Closed exactly for an odd index; -1 (nothing chosen) counts as odd.
void TMainForm::A485BoxChange(QObject *)
{
    A485->SetClosed(A485Box->ItemIndex() % 2 != 0);
}

void TMainForm::A485Click(QObject *)
{
    A485Box->SetItemIndex(A485->Closed() ? 1 : 0);
}

void TMainForm::B485PanelEnter(QObject *)
{
    if (!m_b485Entered)
        B485Box->SetItemIndex(1);
    m_b485Entered = true;
    B485BoxChange(B485Box);
}

void TMainForm::B485BoxChange(QObject *)
{
    B485->SetClosed(B485Box->ItemIndex() % 2 != 0);
}

void TMainForm::B485Click(QObject *)
{
    B485Box->SetItemIndex(B485->Closed() ? 1 : 0);
}

// The mirroring handlers keep the jumper and the check box of pair Tag in step. A sender
// of another class, a tag outside the tables or an unfilled pair does nothing.
void TMainForm::FilterCheckClick(QObject *Sender)
{
    auto *box = AsExactly<TCheckBox>(Sender);
    if (!box)
        return;
    const int i = box->tag();
    if (i < 0 || i >= int(MirrorJumpers.size()) || !MirrorJumpers[i] || !MirrorCheckBoxes[i])
        return;
    MirrorJumpers[i]->SetClosed(MirrorCheckBoxes[i]->Checked());
}

void TMainForm::TwoJumperClick(QObject *Sender)
{
    auto *jumper = AsExactly<TTwoJumper>(Sender);
    if (!jumper)
        return;
    const int i = jumper->tag();
    if (i < 0 || i >= int(MirrorCheckBoxes.size()) || !MirrorJumpers[i] || !MirrorCheckBoxes[i])
        return;
    MirrorCheckBoxes[i]->SetChecked(MirrorJumpers[i]->Closed());
}
