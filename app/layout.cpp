// The main window's layout: every component with its values, in layout order. The
// references between components are set once all of them exist.
#include <app/appresources.h>
#include <app/circles.h>
#include <app/mainform.h>
#include <card/cardtable.h>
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

using namespace cardsettings;

// The layout's tables name the main window's handlers, which only they bind: a friend of
// the window.
namespace mainformlayout {

using Handler = void (TMainForm::*)(QObject *);

struct PanelSpec
{
    TOption option;
    QRect bounds;
    Handler onEnter;
};

// Which control of an option a layout row places: jumper k of its block or the label
// beside it, its caption label, its input or its feedback label. Names, texts, items and
// the jumpers' orientation come from the option's row of the card's table.
enum class Part { Jumper, JumperLabel, Caption, Input, Feedback };

struct ControlSpec
{
    TOption option;
    Part part;
    int k; // the jumper, for Jumper and JumperLabel
    QRect bounds;
    Handler onEvent; // OnClick of a jumper, OnChange of an edit or a box
};

struct MenuSpec
{
    const char *parent; // empty for a top-level item
    const char *name;
    const char *caption;
    Handler onClick;
};

struct Tables
{
    static const PanelSpec Panels[];
    static const ControlSpec Controls[];
    static const MenuSpec Menu[];
};

// The hidden option panels, in tab order 1 to 10, with the handler of their OnEnter.
const PanelSpec Tables::Panels[] = {
    {TOption::BaseAddress, {62, 144, 163, 137}, &TMainForm::BasePanelEnter},
    {TOption::Irq, {26, 267, 215, 209}, &TMainForm::IRQPanelEnter},
    {TOption::ComA422, {384, 232, 194, 65}, nullptr},
    {TOption::ComA485, {22, 48, 225, 99}, &TMainForm::A485PanelEnter},
    {TOption::ComATermI, {624, 328, 194, 65}, nullptr},
    {TOption::ComATermO, {568, 248, 194, 65}, nullptr},
    {TOption::ComBTermO, {576, 88, 194, 65}, nullptr},
    {TOption::ComBTermI, {264, 16, 194, 65}, nullptr},
    {TOption::ComB422, {400, 24, 194, 65}, nullptr},
    {TOption::ComB485, {376, 454, 225, 99}, &TMainForm::B485PanelEnter},
};

constexpr auto base = TOption::BaseAddress;
constexpr auto irq = TOption::Irq;

// The controls inside the panels, in each panel's layout order.
const ControlSpec Tables::Controls[] = {
    {base, Part::Feedback, 0, {88, 80, 65, 17}, nullptr},
    {base, Part::Input, 0, {104, 52, 41, 21}, &TMainForm::BaseEditChange},

    // The IRQ column: number labels first, then the jumpers, then the box.
    {irq, Part::JumperLabel, 4, {20, 118, 6, 13}, nullptr},
    {irq, Part::JumperLabel, 3, {20, 136, 6, 13}, nullptr},
    {irq, Part::JumperLabel, 2, {20, 154, 6, 13}, nullptr},
    {irq, Part::JumperLabel, 1, {20, 172, 6, 13}, nullptr},
    {irq, Part::JumperLabel, 0, {20, 192, 6, 13}, nullptr},
    {irq, Part::JumperLabel, 5, {20, 10, 6, 13}, nullptr},
    {irq, Part::JumperLabel, 10, {15, 100, 12, 13}, nullptr},
    {irq, Part::JumperLabel, 9, {15, 83, 12, 13}, nullptr},
    {irq, Part::JumperLabel, 8, {15, 65, 12, 13}, nullptr},
    {irq, Part::JumperLabel, 7, {15, 46, 12, 13}, nullptr},
    {irq, Part::JumperLabel, 6, {15, 28, 12, 13}, nullptr},
    {irq, Part::Jumper, 0, {32, 188, 34, 18}, &TMainForm::IRQJumperClick},
    {irq, Part::Jumper, 1, {32, 170, 34, 18}, &TMainForm::IRQJumperClick},
    {irq, Part::Jumper, 2, {32, 152, 34, 18}, &TMainForm::IRQJumperClick},
    {irq, Part::Jumper, 5, {32, 8, 34, 18}, &TMainForm::IRQJumperClick},
    {irq, Part::Jumper, 4, {32, 116, 34, 18}, &TMainForm::IRQJumperClick},
    {irq, Part::Jumper, 3, {32, 134, 34, 18}, &TMainForm::IRQJumperClick},
    {irq, Part::Jumper, 10, {32, 98, 34, 18}, &TMainForm::IRQJumperClick},
    {irq, Part::Jumper, 9, {32, 80, 34, 18}, &TMainForm::IRQJumperClick},
    {irq, Part::Jumper, 8, {32, 62, 34, 18}, &TMainForm::IRQJumperClick},
    {irq, Part::Jumper, 7, {32, 44, 34, 18}, &TMainForm::IRQJumperClick},
    {irq, Part::Jumper, 6, {32, 26, 34, 18}, &TMainForm::IRQJumperClick},
    {irq, Part::Input, 0, {96, 77, 105, 21}, &TMainForm::IRQBoxChange},

    {TOption::ComA422, Part::Jumper, 0, {88, 24, 18, 34}, nullptr},
    {TOption::ComA422, Part::Caption, 0, {65, 9, 62, 13}, nullptr},
    {TOption::ComA485, Part::Jumper, 0, {96, 23, 16, 34}, &TMainForm::A485Click},
    {TOption::ComA485, Part::Caption, 0, {73, 10, 62, 13}, nullptr},
    {TOption::ComA485, Part::Input, 0, {8, 64, 209, 21}, &TMainForm::A485BoxChange},
    {TOption::ComATermI, Part::Jumper, 0, {80, 32, 34, 18}, nullptr},
    {TOption::ComATermI, Part::Caption, 0, {56, 16, 77, 13}, nullptr},
    {TOption::ComATermO, Part::Jumper, 0, {80, 32, 34, 18}, nullptr},
    {TOption::ComATermO, Part::Caption, 0, {56, 16, 82, 13}, nullptr},
    {TOption::ComBTermO, Part::Jumper, 0, {80, 32, 34, 18}, nullptr},
    {TOption::ComBTermO, Part::Caption, 0, {56, 16, 82, 13}, nullptr},
    {TOption::ComBTermI, Part::Jumper, 0, {80, 32, 34, 18}, nullptr},
    {TOption::ComBTermI, Part::Caption, 0, {56, 16, 77, 13}, nullptr},
    {TOption::ComB422, Part::Jumper, 0, {88, 24, 18, 34}, nullptr},
    {TOption::ComB422, Part::Caption, 0, {65, 9, 62, 13}, nullptr},
    {TOption::ComB485, Part::Jumper, 0, {96, 23, 18, 34}, &TMainForm::B485Click},
    {TOption::ComB485, Part::Caption, 0, {73, 9, 62, 13}, nullptr},
    {TOption::ComB485, Part::Input, 0, {8, 64, 209, 21}, &TMainForm::B485BoxChange},
};

// The text the address edit starts with.
constexpr char kInitialAddressText[] = "300";

const MenuSpec Tables::Menu[] = {
    {"", "File1", "&File", nullptr},
    {"File1", "OpenSettings1", "&Open Settings...", &TMainForm::OpenSettings1Click},
    // A menu of its own, which the recent files fill.
    {"File1", "OpenRecent1", "Open &Recent", nullptr},
    {"File1", "SaveSettings1", "&Save Settings", &TMainForm::SaveSettings1Click},
    {"File1", "SaveSettingsAs1", "Save Settings &As...", &TMainForm::SaveSettingsAs1Click},
    {"File1", "SettingsSummary1", "Settings S&ummary...", &TMainForm::SettingsSummary1Click},
    {"File1", "Exit2", "&Exit", &TMainForm::Exit2Click},
    {"", "Help1", "&Help", nullptr},
    {"Help1", "Howtousethisprogram1", "H&ow to use this program",
     &TMainForm::Howtousethisprogram1Click},
    {"Help1", "TechnicalSupport1", "&Technical Support", &TMainForm::TechnicalSupport1Click},
};

} // namespace mainformlayout

using namespace mainformlayout;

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
    for (const MenuSpec &row : Tables::Menu) {
        const QString caption = QString::fromUtf8(row.caption);
        if (!*row.parent) {
            QMenu *m = menuBar->addMenu(caption);
            m->setObjectName(QLatin1String(row.name));
            continue;
        }
        auto *parent = Component<QMenu>(QLatin1String(row.parent));
        if (!row.onClick) {
            parent->addMenu(caption)->setObjectName(QLatin1String(row.name));
            continue;
        }
        QAction *a = parent->addAction(caption);
        a->setObjectName(QLatin1String(row.name));
        connect(a, &QAction::triggered, this, [this, a, h = row.onClick] { (this->*h)(a); });
    }

    for (const CircleSpec &row : kCircles) {
        auto *h = new TBoardHighlight(board);
        h->setObjectName(QLatin1String(row.name));
        h->setGeometry(row.bounds);
        h->SetTitle(QString::fromUtf8(Row(row.option).title));
        // Done confirms the value the popup shows, also one the user has not changed.
        connect(h, &TBoardHighlight::popupDone, this, [this, o = row.option] {
            const TSettingsChange change(*this);
            MarkChosen(o);
        });
    }

    QFont bold = font();
    bold.setBold(true);
    for (const PanelSpec &row : Tables::Panels) {
        const TOptionRow &option = Row(row.option);
        auto *p = new TRadioPanel(area);
        p->setObjectName(QLatin1String(option.panel));
        p->setGeometry(row.bounds);
        p->SetLines({QString::fromUtf8(option.lines)});
        if (Handler h = row.onEnter)
            connect(p, &TRadioPanel::entered, this, [this, p, h] { Run(h, p); });
    }

    for (const ControlSpec &row : Tables::Controls) {
        const TOptionRow &option = Row(row.option);
        auto *panel = Component<TRadioPanel>(QLatin1String(option.panel));
        const TJumperSpec &jumper = option.block.jumpers[size_t(row.k)];
        QWidget *w = nullptr;
        const char *name = nullptr;
        switch (row.part) {
        case Part::JumperLabel:
        case Part::Caption:
        case Part::Feedback: {
            auto *l = new TLabel(panel);
            const bool caption = row.part == Part::Caption;
            name = row.part == Part::JumperLabel ? jumper.label
                   : caption                     ? option.captionLabel
                                                 : option.feedback;
            if (row.part != Part::Feedback)
                l->SetCaption(QString::fromUtf8(caption ? option.caption : jumper.pin));
            if (caption)
                l->setFont(bold);
            w = l;
            break;
        }
        case Part::Jumper: {
            auto *j = new TTwoJumper(panel);
            name = jumper.name;
            j->SetOrientation(option.block.pins == TPinPair::SideBySide ? otUp : otLeft);
            // The click's own toggle and what its handler changes are one change.
            connect(j, &TTwoJumper::clicked, this, [this, j, h = row.onEvent] {
                const TSettingsChange change(*this);
                if (h)
                    (this->*h)(j);
            });
            w = j;
            break;
        }
        case Part::Input:
            name = option.input;
            if (option.kind == TOptionKind::Address) {
                auto *e = new TEdit(panel);
                e->setText(QLatin1String(kInitialAddressText));
                if (Handler h = row.onEvent)
                    connect(e, &QLineEdit::textChanged, this, [this, e, h] { Run(h, e); });
                w = e;
            } else {
                // The IRQ list also takes typed text; a 485 list only its items.
                auto *b = new TComboBox(panel, option.kind == TOptionKind::Irq
                                                   ? TComboBox::csDropDown
                                                   : TComboBox::csDropDownList);
                b->addItems(InputItems(option));
                b->SetItemIndex(-1);
                if (Handler h = row.onEvent)
                    connect(b, &TComboBox::changed, this, [this, b, h] { Run(h, b); });
                w = b;
            }
            break;
        }
        Q_ASSERT(name);
        w->setObjectName(QLatin1String(name));
        w->setGeometry(row.bounds);
        // Caption labels size themselves to their text in the window's font.
        if (row.part == Part::JumperLabel || row.part == Part::Caption)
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
            ->SetRadioPanel(Component<TRadioPanel>(QLatin1String(Row(row.option).panel)));
    board->SetMenu(menuBar);

    const auto fields = [this](auto &field, const char *name) {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(field)>>;
        field = Component<T>(QLatin1String(name));
        Q_ASSERT(field);
    };
    fields(m_ui.BaseHighlight, Row(TOption::BaseAddress).circles[0]);
    fields(m_ui.IRQHighlight, Row(TOption::Irq).circles[0]);
    fields(m_ui.A485Highlight, Row(TOption::ComA485).circles[0]);
    fields(m_ui.BoardHighlight2, Row(TOption::Irq).circles[1]);
    fields(m_ui.BasePanel, Row(TOption::BaseAddress).panel);
    fields(m_ui.IRQPanel, Row(TOption::Irq).panel);
    fields(m_ui.A485Panel, Row(TOption::ComA485).panel);
    fields(m_ui.B485Panel, Row(TOption::ComB485).panel);
    fields(m_ui.BaseFeedbackLabel, Row(TOption::BaseAddress).feedback);
    fields(m_ui.BaseEdit, Row(TOption::BaseAddress).input);
    fields(m_ui.IRQBox, Row(TOption::Irq).input);
    fields(m_ui.A485, Row(TOption::ComA485).block.jumpers[0].name);
    fields(m_ui.A485Box, Row(TOption::ComA485).input);
    fields(m_ui.B485, Row(TOption::ComB485).block.jumpers[0].name);
    fields(m_ui.B485Box, Row(TOption::ComB485).input);
    fields(m_ui.File1, "File1");
    fields(m_ui.OpenSettings1, "OpenSettings1");
    fields(m_ui.OpenRecent1, "OpenRecent1");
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
    const TOptionRow &irq = Row(TOption::Irq);
    for (int k = 0; k < irq.block.count; ++k)
        if (auto *j = Component<TTwoJumper>(QLatin1String(irq.block.jumpers[size_t(k)].name)))
            j->setAccessibleName(QStringLiteral("IRQ %1 jumper").arg(kIrqLevels[size_t(k)]));

    struct Input
    {
        QWidget *control;
        const char *name;
    };
    QList<Input> inputs;
    for (const TOptionRow &row : kOptionRows)
        if (row.input)
            inputs.append({Component<QWidget>(QLatin1String(row.input)), row.inputName});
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
    const TOptionRow &irq = Row(TOption::Irq);
    for (int k = 0; k < irq.block.count; ++k)
        FollowJumper(Component<TTwoJumper>(QLatin1String(irq.block.jumpers[size_t(k)].name)),
                     m_settings.Irq[size_t(k)], TOption::Irq);
    for (const TOptionRow &row : kOptionRows)
        if (row.closed)
            FollowJumper(Component<TTwoJumper>(QLatin1String(row.block.jumpers[0].name)),
                         m_settings.*row.closed, row.id);

    // A mode's text, or none while no item is chosen.
    for (const TOptionRow &row : kOptionRows) {
        if (!row.modeText)
            continue;
        auto *box = Component<TComboBox>(QLatin1String(row.input));
        QString &text = m_settings.*row.modeText;
        const auto follow = [this, box, &text] {
            const QString now = box->currentIndex() >= 0 ? box->currentText() : QString();
            if (now == text)
                return;
            text = now;
            NoteChange();
        };
        connect(box, &QComboBox::currentIndexChanged, this, follow);
        follow();
    }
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
