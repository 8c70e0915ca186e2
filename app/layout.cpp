// The main window's layout: every component with its values, in layout order. The
// references between components are set once all of them exist.
#include <app/appresources.h>
#include <app/circles.h>
#include <app/mainform.h>
#include <controls/boardhighlight.h>
#include <controls/boardimage.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <platform/application.h>
#include <platform/errors.h>
#include <supporter/setupsupporter.h>

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace {

using Handler = void (TMainForm::*)(QObject *);

struct PanelSpec
{
    const char *name;
    QRect bounds;
    Handler onEnter;
    const char *lines;
};

// The hidden option panels, in tab order 1 to 10.
const PanelSpec kPanels[] = {
    {"BasePanel",
     {62, 144, 163, 137},
     &TMainForm::BasePanelEnter,
     "Enter the base address(in hex, from 100 to 3E0) on the top, then set the card's "
     "address jumpers to match the ones on the bottom."},
    {"IRQPanel",
     {26, 267, 215, 209},
     &TMainForm::IRQPanelEnter,
     "Set these jumpers to specify what IRQ the card generates interrupts on,  If set to "
     "\"None\", no interrupts will be generated."},
    {"ComA422", {384, 232, 194, 65}, nullptr, "Must install for 422 (Receiver select)"},
    {"A485Panel",
     {22, 48, 225, 99},
     &TMainForm::A485PanelEnter,
     "Must Install for 485 Transmit Enable/Disable"},
    {"ComATermAPanel", {624, 328, 194, 65}, nullptr, "Install for 422 Termination"},
    {"ComATermBPanel", {568, 248, 194, 65}, nullptr, "Install for 485 Termination (if needed)"},
    {"ComBTermBPanel", {576, 88, 194, 65}, nullptr, "Install for 485 Termination (if needed)"},
    {"ComBTermAPanel", {264, 16, 194, 65}, nullptr, "Install for 422 Termination"},
    {"ComB422", {400, 24, 194, 65}, nullptr, "Must install for 422 (Receiver select)"},
    {"B485Panel",
     {376, 454, 225, 99},
     &TMainForm::B485PanelEnter,
     "Must Install for 485 Transmit Enable/Disable"},
};

enum class Kind { Label, BoldLabel, FixedLabel, Jumper, Edit, EditableBox, ListBox };

struct ControlSpec
{
    const char *panel;
    const char *name;
    Kind kind;
    QRect bounds;
    const char *text; // caption, edit text, or the box's items separated by '|'
    TOrientationType orientation;
    Handler onEvent; // OnClick of a jumper, OnChange of an edit or a box
};

constexpr auto up = otUp;
constexpr auto left = otLeft;

// The controls inside the panels, in each panel's layout order.
const ControlSpec kControls[] = {
    {"BasePanel", "BaseFeedbackLabel", Kind::FixedLabel, {88, 80, 65, 17}, "", up, nullptr},
    {"BasePanel", "BaseEdit", Kind::Edit, {104, 52, 41, 21}, "300", up, &TMainForm::BaseEditChange},

    // The IRQ column: number labels first, then the jumpers, then the box.
    {"IRQPanel", "Label32", Kind::Label, {20, 118, 6, 13}, "7", up, nullptr},
    {"IRQPanel", "Label33", Kind::Label, {20, 136, 6, 13}, "6", up, nullptr},
    {"IRQPanel", "Label34", Kind::Label, {20, 154, 6, 13}, "5", up, nullptr},
    {"IRQPanel", "Label35", Kind::Label, {20, 172, 6, 13}, "4", up, nullptr},
    {"IRQPanel", "Label36", Kind::Label, {20, 192, 6, 13}, "3", up, nullptr},
    {"IRQPanel", "Label37", Kind::Label, {20, 10, 6, 13}, "9", up, nullptr},
    {"IRQPanel", "Label1", Kind::Label, {15, 100, 12, 13}, "15", up, nullptr},
    {"IRQPanel", "Label2", Kind::Label, {15, 83, 12, 13}, "14", up, nullptr},
    {"IRQPanel", "Label3", Kind::Label, {15, 65, 12, 13}, "12", up, nullptr},
    {"IRQPanel", "Label4", Kind::Label, {15, 46, 12, 13}, "11", up, nullptr},
    {"IRQPanel", "Label5", Kind::Label, {15, 28, 12, 13}, "10", up, nullptr},
    {"IRQPanel", "IRQ0", Kind::Jumper, {32, 188, 34, 18}, "", up, &TMainForm::IRQJumperClick},
    {"IRQPanel", "IRQ1", Kind::Jumper, {32, 170, 34, 18}, "", up, &TMainForm::IRQJumperClick},
    {"IRQPanel", "IRQ2", Kind::Jumper, {32, 152, 34, 18}, "", up, &TMainForm::IRQJumperClick},
    {"IRQPanel", "IRQ5", Kind::Jumper, {32, 8, 34, 18}, "", up, &TMainForm::IRQJumperClick},
    {"IRQPanel", "IRQ4", Kind::Jumper, {32, 116, 34, 18}, "", up, &TMainForm::IRQJumperClick},
    {"IRQPanel", "IRQ3", Kind::Jumper, {32, 134, 34, 18}, "", up, &TMainForm::IRQJumperClick},
    {"IRQPanel", "IRQ10", Kind::Jumper, {32, 98, 34, 18}, "", up, &TMainForm::IRQJumperClick},
    {"IRQPanel", "IRQ9", Kind::Jumper, {32, 80, 34, 18}, "", up, &TMainForm::IRQJumperClick},
    {"IRQPanel", "IRQ8", Kind::Jumper, {32, 62, 34, 18}, "", up, &TMainForm::IRQJumperClick},
    {"IRQPanel", "IRQ7", Kind::Jumper, {32, 44, 34, 18}, "", up, &TMainForm::IRQJumperClick},
    {"IRQPanel", "IRQ6", Kind::Jumper, {32, 26, 34, 18}, "", up, &TMainForm::IRQJumperClick},
    {"IRQPanel",
     "IRQBox",
     Kind::EditableBox,
     {96, 77, 105, 21},
     "None|IRQ3|IRQ4|IRQ5|IRQ6|IRQ7|IRQ9|IRQ10|IRQ11|IRQ12|IRQ14|IRQ15",
     up,
     &TMainForm::IRQBoxChange},

    {"ComA422", "TwoJumper3", Kind::Jumper, {88, 24, 18, 34}, "", left, nullptr},
    {"ComA422", "Label9", Kind::BoldLabel, {65, 9, 62, 13}, "Com A 422", up, nullptr},
    {"A485Panel", "A485", Kind::Jumper, {96, 23, 16, 34}, "", left, &TMainForm::A485Click},
    {"A485Panel", "Label6", Kind::BoldLabel, {73, 10, 62, 13}, "Com A 485", up, nullptr},
    {"A485Panel",
     "A485Box",
     Kind::ListBox,
     {8, 64, 209, 21},
     "485 Transmit Disable|485 Transmit Enable",
     up,
     &TMainForm::A485BoxChange},
    {"ComATermAPanel", "TwoJumper4", Kind::Jumper, {80, 32, 34, 18}, "", up, nullptr},
    {"ComATermAPanel", "Label10", Kind::BoldLabel, {56, 16, 77, 13}, "Com A Term I", up, nullptr},
    {"ComATermBPanel", "TwoJumper5", Kind::Jumper, {80, 32, 34, 18}, "", up, nullptr},
    {"ComATermBPanel", "Label11", Kind::BoldLabel, {56, 16, 82, 13}, "Com A Term O", up, nullptr},
    {"ComBTermBPanel", "TwoJumper6", Kind::Jumper, {80, 32, 34, 18}, "", up, nullptr},
    {"ComBTermBPanel", "Label12", Kind::BoldLabel, {56, 16, 82, 13}, "Com B Term O", up, nullptr},
    {"ComBTermAPanel", "TwoJumper7", Kind::Jumper, {80, 32, 34, 18}, "", up, nullptr},
    {"ComBTermAPanel", "Label13", Kind::BoldLabel, {56, 16, 77, 13}, "Com B Term I", up, nullptr},
    {"ComB422", "TwoJumper8", Kind::Jumper, {88, 24, 18, 34}, "", left, nullptr},
    {"ComB422", "Label14", Kind::BoldLabel, {65, 9, 62, 13}, "Com B 422", up, nullptr},
    {"B485Panel", "B485", Kind::Jumper, {96, 23, 18, 34}, "", left, &TMainForm::B485Click},
    {"B485Panel", "Label8", Kind::BoldLabel, {73, 9, 62, 13}, "Com B 485", up, nullptr},
    // The third item is empty on purpose: the user can pick it.
    {"B485Panel",
     "B485Box",
     Kind::ListBox,
     {8, 64, 209, 21},
     "485 Transmit Disable|485 Transmit Enable|",
     up,
     &TMainForm::B485BoxChange},
};

struct MenuSpec
{
    const char *parent; // empty for a top-level item
    const char *name;
    const char *caption;
    Handler onClick;
};

const MenuSpec kMenu[] = {
    {"", "File1", "&File", nullptr},
    {"File1", "SettingsSummary1", "Settings &Summary...", &TMainForm::SettingsSummary1Click},
    {"File1", "Exit2", "&Exit", &TMainForm::Exit2Click},
    {"", "Help1", "&Help", nullptr},
    {"Help1", "Howtousethisprogram1", "H&ow to use this program",
     &TMainForm::Howtousethisprogram1Click},
    {"Help1", "TechnicalSupport1", "&Technical Support", &TMainForm::TechnicalSupport1Click},
};

TNotifyEvent bind(TMainForm *form, Handler h)
{
    if (!h)
        return nullptr;
    return [form, h](QObject *sender) { (form->*h)(sender); };
}

} // namespace

void TMainForm::BuildLayout()
{
    QWidget *area = client();

    BoardImage1 = new TBoardImage(area);
    BoardImage1->setObjectName(QStringLiteral("BoardImage1"));
    BoardImage1->setGeometry(222, 66, 400, 400);
    BoardImage1->setMaximumSize(400, 400);
    BoardImage1->SetAutoSize(false);
    BoardImage1->SetStretch(true);
    Guarded([this] {
        InitAppResources();
        QFile photo(QStringLiteral(":/card.jpg"));
        if (!photo.open(QIODevice::ReadOnly))
            throw EPlatformError(QStringLiteral("The card photograph is missing"));
        BoardImage1->Picture().LoadFromData(photo.readAll());
        // Decoded meanwhile, while the rest of the window is built and shown.
        BoardImage1->PrepareDraw();
    });

    for (const CircleSpec &row : kCircles) {
        auto *h = new TBoardHighlight(BoardImage1);
        h->setObjectName(QLatin1String(row.name));
        h->setGeometry(row.bounds);
        h->SetTitle(QString::fromUtf8(row.title));
    }

    QFont bold = font();
    bold.setBold(true);
    for (const PanelSpec &row : kPanels) {
        auto *p = new TRadioPanel(area);
        p->setObjectName(QLatin1String(row.name));
        p->setGeometry(row.bounds);
        p->SetLines({QString::fromUtf8(row.lines)});
        if (Handler h = row.onEnter)
            connect(p, &TRadioPanel::entered, this, [this, p, h] { (this->*h)(p); });
    }

    for (const ControlSpec &row : kControls) {
        auto *panel = Component<TRadioPanel>(QLatin1String(row.panel));
        const QString text = QString::fromUtf8(row.text);
        QWidget *w = nullptr;
        switch (row.kind) {
        case Kind::Label:
        case Kind::BoldLabel:
        case Kind::FixedLabel: {
            auto *l = new TLabel(panel);
            l->SetCaption(text);
            if (row.kind == Kind::BoldLabel)
                l->setFont(bold);
            w = l;
            break;
        }
        case Kind::Jumper: {
            auto *j = new TTwoJumper(panel);
            j->SetOrientation(row.orientation);
            if (Handler h = row.onEvent)
                connect(j, &TTwoJumper::clicked, this, [this, j, h] { (this->*h)(j); });
            w = j;
            break;
        }
        case Kind::Edit: {
            auto *e = new TEdit(panel);
            e->SetText(text);
            e->OnChange = bind(this, row.onEvent);
            w = e;
            break;
        }
        case Kind::EditableBox:
        case Kind::ListBox: {
            auto *b =
                new TComboBox(panel, row.kind == Kind::EditableBox ? TComboBox::csDropDown
                                                                   : TComboBox::csDropDownList);
            b->addItems(text.split(QLatin1Char('|')));
            b->SetItemIndex(-1);
            b->OnChange = bind(this, row.onEvent);
            w = b;
            break;
        }
        }
        w->setObjectName(QLatin1String(row.name));
        w->setGeometry(row.bounds);
        // Caption labels size themselves to their text in the window's font.
        if (row.kind == Kind::Label || row.kind == Kind::BoldLabel)
            static_cast<TLabel *>(w)->SetAutoSize(true);
    }

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    for (const MenuSpec &row : kMenu) {
        const QString caption = QString::fromUtf8(row.caption);
        if (!*row.parent) {
            QMenu *m = MainMenu1->addMenu(caption);
            m->setObjectName(QLatin1String(row.name));
            continue;
        }
        QAction *a = Component<QMenu>(QLatin1String(row.parent))->addAction(caption);
        a->setObjectName(QLatin1String(row.name));
        connect(a, &QAction::triggered, this, [this, a, h = row.onClick] { (this->*h)(a); });
    }

    // The supporter: the maker's and the card's names; no host events are assigned.
    SetSup = new TSetupSupporter(this);
    SetSup->setObjectName(QStringLiteral("SetSup"));
    SetSup->SetCompanyName(QStringLiteral("KORVA"));
    SetSup->SetCardNameA(QStringLiteral("KV-DUO-A"));
    SetSup->SetCardNameB(QStringLiteral("KV-DUO-B"));
    SetSup->SetCallHow(QStringLiteral("between 8 am and 5 pm Pacific Time at 1-800-555-0142"));
    SetSup->SetChannels(0);
    SetSup->SetChangeButtons(true);

    // References, now that every component exists.
    for (const CircleSpec &row : kCircles)
        Component<TBoardHighlight>(QLatin1String(row.name))
            ->SetRadioPanel(Component<TRadioPanel>(QLatin1String(row.panel)));
    BoardImage1->SetMenu(MainMenu1);

    const auto fields = [this](auto &field, const char *name) {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(field)>>;
        field = Component<T>(QLatin1String(name));
        Q_ASSERT(field);
    };
    fields(BaseHighlight, "BaseHighlight");
    fields(IRQHighlight, "IRQHighlight");
    fields(A485Highlight, "A485Highlight");
    fields(ComA422Highlight, "ComA422Highlight");
    fields(ComATermAHighlight, "ComATermAHighlight");
    fields(ComATermBHighlight, "ComATermBHighlight");
    fields(ComBTermAHighlight, "ComBTermAHighlight");
    fields(ComBTermBHighlight, "ComBTermBHighlight");
    fields(ComB422Highlight, "ComB422Highlight");
    fields(BoardHighlight1, "BoardHighlight1");
    fields(BoardHighlight2, "BoardHighlight2");
    fields(BasePanel, "BasePanel");
    fields(IRQPanel, "IRQPanel");
    fields(ComA422, "ComA422");
    fields(A485Panel, "A485Panel");
    fields(ComATermAPanel, "ComATermAPanel");
    fields(ComATermBPanel, "ComATermBPanel");
    fields(ComBTermBPanel, "ComBTermBPanel");
    fields(ComBTermAPanel, "ComBTermAPanel");
    fields(ComB422, "ComB422");
    fields(B485Panel, "B485Panel");
    fields(BaseFeedbackLabel, "BaseFeedbackLabel");
    fields(BaseEdit, "BaseEdit");
    fields(IRQBox, "IRQBox");
    fields(A485, "A485");
    fields(A485Box, "A485Box");
    fields(B485, "B485");
    fields(B485Box, "B485Box");
    fields(File1, "File1");
    fields(SettingsSummary1, "SettingsSummary1");
    fields(Exit2, "Exit2");
    fields(Help1, "Help1");
    fields(Howtousethisprogram1, "Howtousethisprogram1");
    fields(TechnicalSupport1, "TechnicalSupport1");
    BoardImage1->SetFirst(BaseHighlight);

    NameForAccessibility();
}

// What a screen reader says for the controls that show no text of their own.
void TMainForm::NameForAccessibility()
{
    BoardImage1->setAccessibleName(QStringLiteral("Photograph of the KV-DUO-A card"));

    const QList<TRadioPanel *> panels = findChildren<TRadioPanel *>();
    for (TRadioPanel *p : panels) {
        p->setAccessibleDescription(p->Lines().join(QLatin1Char(' ')));
        // A single jumper is named after its panel's caption.
        const QList<TTwoJumper *> jumpers = p->findChildren<TTwoJumper *>();
        const QList<TLabel *> labels = p->findChildren<TLabel *>();
        if (jumpers.size() == 1 && labels.size() == 1)
            jumpers.first()->setAccessibleName(labels.first()->Caption());
    }
    // Tab runs down the IRQ column as it stands, then to the list.
    QList<TTwoJumper *> column = IRQPanel->findChildren<TTwoJumper *>();
    std::sort(column.begin(), column.end(),
              [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    for (int i = 1; i < column.size(); ++i)
        QWidget::setTabOrder(column[i - 1], column[i]);
    if (!column.isEmpty())
        QWidget::setTabOrder(column.last(), IRQBox);

    // IRQ jumper k selects the level of box item k + 1 ("IRQ3" beside the jumper IRQ0).
    for (int k = 0; k <= 10 && k + 1 < IRQBox->count(); ++k)
        if (auto *j = Component<TTwoJumper>(QStringLiteral("IRQ%1").arg(k)))
            j->setAccessibleName(
                QStringLiteral("IRQ %1 jumper").arg(IRQBox->itemText(k + 1).mid(3)));

    const struct
    {
        QWidget *control;
        const char *name;
    } inputs[] = {
        {BaseEdit, "Base address, hexadecimal"},
        {IRQBox, "IRQ level"},
        {A485Box, "Com A RS-485 transmit"},
        {B485Box, "Com B RS-485 transmit"},
    };
    for (const auto &input : inputs) {
        input.control->setAccessibleName(QLatin1String(input.name));
        input.control->setAccessibleDescription(
            input.control->parentWidget()->accessibleDescription());
        // Some platforms name a list by the text it shows and its label by relation: an
        // unseen label gives it one.
        if (qobject_cast<QComboBox *>(input.control)) {
            auto *label = new QLabel(QLatin1String(input.name), input.control->parentWidget());
            label->setObjectName(input.control->objectName() + QStringLiteral("Name"));
            label->setBuddy(input.control);
            label->hide();
        }
    }
}
