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

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResource>

#include <algorithm>

using cardsettings::TOption;

namespace {

using Handler = void (TMainForm::*)(QObject *);

struct PanelSpec
{
    const char *name;
    QRect bounds;
    Handler onEnter;
    const char *lines;
    TOption option;
};

// The hidden option panels, in tab order 1 to 10.
const PanelSpec kPanels[] = {
    {"BasePanel",
     {62, 144, 163, 137},
     &TMainForm::BasePanelEnter,
     "Enter the base address(in hex, from 100 to 3E0) on the top, then set the card's "
     "address jumpers to match the ones on the bottom.",
     TOption::BaseAddress},
    {"IRQPanel",
     {26, 267, 215, 209},
     &TMainForm::IRQPanelEnter,
     "Set these jumpers to specify what IRQ the card generates interrupts on,  If set to "
     "\"None\", no interrupts will be generated.",
     TOption::Irq},
    {"ComA422",
     {384, 232, 194, 65},
     nullptr,
     "Must install for 422 (Receiver select)",
     TOption::ComA422},
    {"A485Panel",
     {22, 48, 225, 99},
     &TMainForm::A485PanelEnter,
     "Must Install for 485 Transmit Enable/Disable",
     TOption::ComA485},
    {"ComATermAPanel",
     {624, 328, 194, 65},
     nullptr,
     "Install for 422 Termination",
     TOption::ComATermI},
    {"ComATermBPanel",
     {568, 248, 194, 65},
     nullptr,
     "Install for 485 Termination (if needed)",
     TOption::ComATermO},
    {"ComBTermBPanel",
     {576, 88, 194, 65},
     nullptr,
     "Install for 485 Termination (if needed)",
     TOption::ComBTermO},
    {"ComBTermAPanel",
     {264, 16, 194, 65},
     nullptr,
     "Install for 422 Termination",
     TOption::ComBTermI},
    {"ComB422",
     {400, 24, 194, 65},
     nullptr,
     "Must install for 422 (Receiver select)",
     TOption::ComB422},
    {"B485Panel",
     {376, 454, 225, 99},
     &TMainForm::B485PanelEnter,
     "Must Install for 485 Transmit Enable/Disable",
     TOption::ComB485},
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
    {"File1", "OpenSettings1", "&Open Settings...", &TMainForm::OpenSettings1Click},
    {"File1", "SaveSettings1", "&Save Settings", &TMainForm::SaveSettings1Click},
    {"File1", "SaveSettingsAs1", "Save Settings &As...", &TMainForm::SaveSettingsAs1Click},
    {"File1", "SettingsSummary1", "Settings &Summary...", &TMainForm::SettingsSummary1Click},
    {"File1", "Exit2", "&Exit", &TMainForm::Exit2Click},
    {"", "Help1", "&Help", nullptr},
    {"Help1", "Howtousethisprogram1", "H&ow to use this program",
     &TMainForm::Howtousethisprogram1Click},
    {"Help1", "TechnicalSupport1", "&Technical Support", &TMainForm::TechnicalSupport1Click},
};

} // namespace

void TMainForm::BuildLayout()
{
    QWidget *area = client();

    auto *board = new TBoardImage(area);
    m_ui.BoardImage1 = board;
    board->setObjectName(QStringLiteral("BoardImage1"));
    board->setGeometry(222, 66, 400, 400);
    board->setMaximumSize(400, 400);
    board->SetAutoSize(false);
    board->SetStretch(true);
    Guarded([board] {
        InitAppResources();
        const QResource photo(QStringLiteral(":/card.jpg"));
        if (!photo.isValid())
            throw EPlatformError(QStringLiteral("The card photograph is missing"));
        // Stored as it is in the program: read where it lies instead of copied first.
        board->Picture().LoadFromData(
            photo.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char *>(photo.data()),
                                          qsizetype(photo.size()))
                : photo.uncompressedData());
        // Decoded meanwhile, while the rest of the window is built and shown.
        board->PrepareDraw();
    });

    // The menus before the first text: the font configuration, read aside meanwhile, is
    // then there when the first control lays out text. The menu bar is a child of the
    // window, not of the client area, so the controls' order and tab chain are unchanged.
    auto *menuBar = new QMenuBar(this);
    m_ui.MainMenu1 = menuBar;
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(menuBar);
    for (const MenuSpec &row : kMenu) {
        const QString caption = QString::fromUtf8(row.caption);
        if (!*row.parent) {
            QMenu *m = menuBar->addMenu(caption);
            m->setObjectName(QLatin1String(row.name));
            continue;
        }
        QAction *a = Component<QMenu>(QLatin1String(row.parent))->addAction(caption);
        a->setObjectName(QLatin1String(row.name));
        connect(a, &QAction::triggered, this, [this, a, h = row.onClick] { (this->*h)(a); });
    }

    for (const CircleSpec &row : kCircles) {
        auto *h = new TBoardHighlight(board);
        h->setObjectName(QLatin1String(row.name));
        h->setGeometry(row.bounds);
        h->SetTitle(QString::fromUtf8(row.title));
        const PanelSpec *panel =
            std::find_if(std::begin(kPanels), std::end(kPanels),
                         [&row](const PanelSpec &p) { return qstrcmp(p.name, row.panel) == 0; });
        Q_ASSERT(panel != std::end(kPanels));
        // Done confirms the value the popup shows, also one the user has not changed.
        connect(h, &TBoardHighlight::popupDone, this, [this, o = panel->option] {
            const TSettingsChange change(*this);
            MarkChosen(o);
        });
    }

    QFont bold = font();
    bold.setBold(true);
    for (const PanelSpec &row : kPanels) {
        auto *p = new TRadioPanel(area);
        p->setObjectName(QLatin1String(row.name));
        p->setGeometry(row.bounds);
        p->SetLines({QString::fromUtf8(row.lines)});
        if (Handler h = row.onEnter)
            connect(p, &TRadioPanel::entered, this, [this, p, h] { Run(h, p); });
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
            // The click's own toggle and what its handler changes are one change.
            connect(j, &TTwoJumper::clicked, this, [this, j, h = row.onEvent] {
                const TSettingsChange change(*this);
                if (h)
                    (this->*h)(j);
            });
            w = j;
            break;
        }
        case Kind::Edit: {
            auto *e = new TEdit(panel);
            e->setText(text);
            if (Handler h = row.onEvent)
                connect(e, &QLineEdit::textChanged, this, [this, e, h] { Run(h, e); });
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
            if (Handler h = row.onEvent)
                connect(b, &TComboBox::changed, this, [this, b, h] { Run(h, b); });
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

    // The supporter: the maker's and the card's names; no host events are assigned.
    auto *sup = new TSetupSupporter(this);
    m_ui.SetSup = sup;
    sup->setObjectName(QStringLiteral("SetSup"));
    sup->SetCompanyName(QStringLiteral("KORVA"));
    sup->SetCardNameA(QStringLiteral("KV-DUO-A"));
    sup->SetCardNameB(QStringLiteral("KV-DUO-B"));
    sup->SetCallHow(QStringLiteral("between 8 am and 5 pm Pacific Time at 1-800-555-0142"));
    sup->SetChannels(0);
    sup->SetChangeButtons(true);

    // References, now that every component exists.
    for (const CircleSpec &row : kCircles)
        Component<TBoardHighlight>(QLatin1String(row.name))
            ->SetRadioPanel(Component<TRadioPanel>(QLatin1String(row.panel)));
    board->SetMenu(menuBar);

    const auto fields = [this](auto &field, const char *name) {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(field)>>;
        field = Component<T>(QLatin1String(name));
        Q_ASSERT(field);
    };
    fields(m_ui.BaseHighlight, "BaseHighlight");
    fields(m_ui.IRQHighlight, "IRQHighlight");
    fields(m_ui.A485Highlight, "A485Highlight");
    fields(m_ui.ComA422Highlight, "ComA422Highlight");
    fields(m_ui.ComATermAHighlight, "ComATermAHighlight");
    fields(m_ui.ComATermBHighlight, "ComATermBHighlight");
    fields(m_ui.ComBTermAHighlight, "ComBTermAHighlight");
    fields(m_ui.ComBTermBHighlight, "ComBTermBHighlight");
    fields(m_ui.ComB422Highlight, "ComB422Highlight");
    fields(m_ui.BoardHighlight1, "BoardHighlight1");
    fields(m_ui.BoardHighlight2, "BoardHighlight2");
    fields(m_ui.BasePanel, "BasePanel");
    fields(m_ui.IRQPanel, "IRQPanel");
    fields(m_ui.ComA422, "ComA422");
    fields(m_ui.A485Panel, "A485Panel");
    fields(m_ui.ComATermAPanel, "ComATermAPanel");
    fields(m_ui.ComATermBPanel, "ComATermBPanel");
    fields(m_ui.ComBTermBPanel, "ComBTermBPanel");
    fields(m_ui.ComBTermAPanel, "ComBTermAPanel");
    fields(m_ui.ComB422, "ComB422");
    fields(m_ui.B485Panel, "B485Panel");
    fields(m_ui.BaseFeedbackLabel, "BaseFeedbackLabel");
    fields(m_ui.BaseEdit, "BaseEdit");
    fields(m_ui.IRQBox, "IRQBox");
    fields(m_ui.A485, "A485");
    fields(m_ui.A485Box, "A485Box");
    fields(m_ui.B485, "B485");
    fields(m_ui.B485Box, "B485Box");
    fields(m_ui.File1, "File1");
    fields(m_ui.OpenSettings1, "OpenSettings1");
    fields(m_ui.SaveSettings1, "SaveSettings1");
    fields(m_ui.SaveSettingsAs1, "SaveSettingsAs1");
    fields(m_ui.SettingsSummary1, "SettingsSummary1");
    fields(m_ui.Exit2, "Exit2");
    fields(m_ui.Help1, "Help1");
    fields(m_ui.Howtousethisprogram1, "Howtousethisprogram1");
    fields(m_ui.TechnicalSupport1, "TechnicalSupport1");
    board->SetFirst(m_ui.BaseHighlight);
    m_comA = {m_ui.A485Box, m_ui.A485, TOption::ComA485};
    m_comB = {m_ui.B485Box, m_ui.B485, TOption::ComB485};
    connect(m_ui.IRQBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const TSettingsChange change(*this);
        IRQBoxEditingFinished();
    });

    FollowSettings();
    NameForAccessibility();
}

// What a screen reader says for the controls that show no text of their own.
void TMainForm::NameForAccessibility()
{
    m_ui.BoardImage1->setAccessibleName(QStringLiteral("Photograph of the KV-DUO-A card"));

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
    QList<TTwoJumper *> column = m_ui.IRQPanel->findChildren<TTwoJumper *>();
    std::sort(column.begin(), column.end(),
              [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    for (int i = 1; i < column.size(); ++i)
        QWidget::setTabOrder(column[i - 1], column[i]);
    if (!column.isEmpty())
        QWidget::setTabOrder(column.last(), m_ui.IRQBox);

    // IRQ jumper k selects the level of box item k + 1 ("IRQ3" beside the jumper IRQ0).
    for (int k = 0; k <= 10 && k + 1 < m_ui.IRQBox->count(); ++k)
        if (auto *j = Component<TTwoJumper>(QStringLiteral("IRQ%1").arg(k)))
            j->setAccessibleName(
                QStringLiteral("IRQ %1 jumper").arg(m_ui.IRQBox->itemText(k + 1).mid(3)));

    const struct
    {
        QWidget *control;
        const char *name;
    } inputs[] = {
        {m_ui.BaseEdit, "Base address, hexadecimal"},
        {m_ui.IRQBox, "IRQ level"},
        {m_ui.A485Box, "Com A RS-485 transmit"},
        {m_ui.B485Box, "Com B RS-485 transmit"},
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

// The settings follow the controls, whoever changes them: a handler, a click, the
// keyboard or an accessibility client. A change only notes itself; the handler or the
// click it belongs to announces it, once.
void TMainForm::FollowSettings()
{
    for (int k = 0; k < int(m_settings.Irq.size()); ++k)
        FollowJumper(Component<TTwoJumper>(QStringLiteral("IRQ%1").arg(k)), m_settings.Irq[k],
                     TOption::Irq);
    const struct
    {
        const char *jumper;
        bool &closed;
        TOption option;
    } plain[] = {
        {"A485", m_settings.A485, TOption::ComA485},
        {"B485", m_settings.B485, TOption::ComB485},
        {"TwoJumper3", m_settings.ComA422, TOption::ComA422},
        {"TwoJumper4", m_settings.ComATermI, TOption::ComATermI},
        {"TwoJumper5", m_settings.ComATermO, TOption::ComATermO},
        {"TwoJumper6", m_settings.ComBTermO, TOption::ComBTermO},
        {"TwoJumper7", m_settings.ComBTermI, TOption::ComBTermI},
        {"TwoJumper8", m_settings.ComB422, TOption::ComB422},
    };
    for (const auto &p : plain)
        FollowJumper(Component<TTwoJumper>(QLatin1String(p.jumper)), p.closed, p.option);

    // A mode's text, or none while no item is chosen.
    const auto followMode = [this](TComboBox *box, QString &text) {
        const auto follow = [this, box, &text] {
            const QString now = box->currentIndex() >= 0 ? box->currentText() : QString();
            if (now == text)
                return;
            text = now;
            NoteChange();
        };
        connect(box, &QComboBox::currentIndexChanged, this, follow);
        follow();
    };
    followMode(m_ui.A485Box, m_settings.A485Text);
    followMode(m_ui.B485Box, m_settings.B485Text);
}

void TMainForm::FollowJumper(TTwoJumper *jumper, bool &closed, TOption o)
{
    Q_ASSERT(jumper);
    closed = jumper->Closed();
    connect(jumper, &QAbstractButton::toggled, this, [this, &closed, o](bool now) {
        closed = now;
        MarkChosen(o);
        NoteChange();
    });
}
