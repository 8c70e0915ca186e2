// The main window's layout checked against the card's own tables: a wrong name, place,
// caption or binding fails here.
#include <app/mainform.h>
#include <card/cardtable.h>
#include <controls/boardhighlight.h>
#include <controls/boardimage.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <platform/platformtesting.h>

#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTest>

// The tests share one form, m_form, built once and mostly just read. Tests that enter panels,
// click jumpers or break connections do so on a form of their own, and those that show or alter
// m_form put it back afterwards. Keep to this when adding a test, since later slots expect the
// initial state, for example no item selected in the boxes.
class TestLayout : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls this once before the first test and cleanupTestCase once after the last, not
    // around each test as it does with init and cleanup.
    void initTestCase() { m_form = new TMainForm; }
    void cleanupTestCase() { delete m_form; }

    void boardImage()
    {
        TBoardImage *b = m_form->ui().BoardImage1;
        QCOMPARE(b->objectName(), QStringLiteral("BoardImage1"));
        // The place from the layout, which holds only while the window has not been shown. Showing
        // it centres the board, so this test has to run before those that show m_form; slots run
        // in the order of declaration.
        QCOMPARE(b->geometry(), QRect(222, 66, 400, 400));
        QCOMPARE(b->maximumSize(), QSize(400, 400));
        QVERIFY(!b->AutoSize());
        QVERIFY(b->Stretch());
        QVERIFY(!b->Center());
        QVERIFY(b->CenterOnForm());
        QCOMPARE(b->First(), m_form->ui().BaseHighlight);
        QCOMPARE(b->Menu(), m_form->ui().MainMenu1);
        // The size of the picture itself. With Stretch on it is drawn into the 400 by 400 of the
        // control, so the two sizes differ on purpose.
        QCOMPARE(b->Picture().Width(), 1128);
        QCOMPARE(b->Picture().Height(), 1264);
    }

    // The bounds are relative to the board image, which is the parent of the circles. Two circles,
    // IRQHighlight and BoardHighlight2, share one panel and one title.
    void highlights_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("title");
        auto row = [](const char *n, QRect r, const char *p, const char *t) {
            QTest::newRow(n) << QString::fromLatin1(n) << r << QString::fromLatin1(p)
                             << QString::fromLatin1(t);
        };
        row("BaseHighlight", {118, 251, 32, 55}, "BasePanel", "&Base Address");
        row("IRQHighlight", {56, 204, 28, 57}, "IRQPanel", "&IRQ Level");
        row("A485Highlight", {99, 122, 15, 31}, "A485Panel", "&Com A 485");
        row("ComA422Highlight", {246, 84, 19, 25}, "ComA422", "Com &A 422");
        row("ComATermAHighlight", {288, 109, 25, 16}, "ComATermAPanel", "Com A / &Term I");
        row("ComATermBHighlight", {366, 124, 17, 24}, "ComATermBPanel", "Com A / &Term O");
        row("ComBTermAHighlight", {279, 283, 26, 17}, "ComBTermAPanel", "Com B / &Term I");
        row("ComBTermBHighlight", {228, 279, 25, 15}, "ComBTermBPanel", "Com B / &Term O");
        row("ComB422Highlight", {359, 286, 16, 25}, "ComB422", "Com &B 422");
        row("BoardHighlight1", {115, 121, 15, 32}, "B485Panel", "&Com B 485");
        row("BoardHighlight2", {58, 130, 27, 63}, "IRQPanel", "&IRQ Level");
    }
    void highlights()
    {
        QFETCH(QString, name);
        QFETCH(QRect, bounds);
        QFETCH(QString, panel);
        QFETCH(QString, title);
        auto *h = m_form->Component<TBoardHighlight>(name);
        // Ends the row when no circle has this name, before the pointer is used.
        QVERIFY(h);
        QCOMPARE(h->parentWidget(), m_form->ui().BoardImage1);
        QCOMPARE(h->geometry(), bounds);
        QCOMPARE(h->Title(), title);
        QCOMPARE(h->HighlightType(), htSettings);
        QVERIFY(h->CreatePopup());
        QVERIFY(h->RadioPanel());
        QCOMPARE(h->RadioPanel()->objectName(), panel);
    }

    // Every row of the card's table against the window built from it: each name it gives
    // is a control of the right class and text in the option's panel, the jumpers stand
    // as the row's block says, and the IRQ column reads top to bottom in the block's order.
    void cardTableMatchesTheLayout_data()
    {
        QTest::addColumn<int>("option");
        // One row for each option, so an option added to the table is tested without a change
        // here. The id travels as an int and is turned back into a TOption by the test.
        for (const cardsettings::TOptionRow &row : cardsettings::kOptionRows)
            QTest::addRow("%s", row.title) << int(row.id);
    }

    void cardTableMatchesTheLayout()
    {
        using namespace cardsettings;
        QFETCH(int, option);
        const TOptionRow &row = Row(TOption(option));
        auto *panel = m_form->Component<TRadioPanel>(QLatin1String(row.panel));
        QVERIFY(panel);
        QCOMPARE(panel->Lines(), QStringList{QString::fromUtf8(row.lines)});
        // An option may have fewer circles than the array has places. A null entry is skipped
        // rather than taken as the end, so names after it are still checked.
        for (const char *circle : row.circles) {
            if (!circle)
                continue;
            auto *h = m_form->Component<TBoardHighlight>(QLatin1String(circle));
            QVERIFY2(h, circle);
            QCOMPARE(h->Title(), QString::fromUtf8(row.title));
            QCOMPARE(h->RadioPanel(), panel);
        }
        // A null name in the row means that the panel has no such control. The same holds for
        // input and feedback below.
        if (row.captionLabel) {
            auto *l = panel->findChild<TLabel *>(QLatin1String(row.captionLabel));
            QVERIFY(l);
            QCOMPARE(l->Caption(), QString::fromUtf8(row.caption));
        }
        if (row.input) {
            QWidget *input = panel->findChild<QWidget *>(QLatin1String(row.input));
            QVERIFY(input);
            // For a list, all items must match in number and order. Another kind of input, such as
            // the edit field of the base address, is only looked up by name.
            if (auto *box = qobject_cast<QComboBox *>(input)) {
                QStringList items;
                for (int i = 0; i < box->count(); ++i)
                    items << box->itemText(i);
                QCOMPARE(items, InputItems(row));
            }
        }
        if (row.feedback)
            QVERIFY(panel->findChild<TLabel *>(QLatin1String(row.feedback)));

        // The jumpers the layout holds (the address jumpers are made on the first entry).
        QList<QPair<int, int>> column; // top, k
        for (int k = 0; k < row.block.count; ++k) {
            const TJumperSpec &jumper = row.block.jumpers[size_t(k)];
            // A jumper without a name has no counterpart in the layout to look up.
            if (!jumper.name)
                continue;
            auto *j = panel->findChild<TTwoJumper *>(QLatin1String(jumper.name));
            QVERIFY2(j, jumper.name);
            // Pins side by side go with otUp and the other arrangement with otLeft. The controls
            // test ties the same values to the shape: 34 by 18 is otUp, 16 by 34 is otLeft.
            QCOMPARE(j->Orientation(), row.block.pins == TPinPair::SideBySide ? otUp : otLeft);
            // Keeps the jumper's top together with its index in the block, so that sorting by
            // place still tells which jumper it was.
            column.append({j->y(), k});
            if (jumper.label) {
                auto *l = panel->findChild<TLabel *>(QLatin1String(jumper.label));
                QVERIFY2(l, jumper.label);
                QCOMPARE(l->Caption(), QString::fromUtf8(jumper.pin));
                // Beside its jumper, on its left.
                QVERIFY(l->x() < j->x());
                // The labels stand slightly lower than their jumpers. The largest gap in the IRQ
                // column is at the bottom, 192 - 188 = 4, which this limit just allows.
                QVERIFY(qAbs(l->y() - j->y()) <= 4);
            }
        }
        if (column.size() > 1) {
            // Pairs sort by their first member, the top. IRQ5 at 8 therefore comes before IRQ6 at
            // 26, and the first entry of the row's column must be the index that IRQ5 has in the
            // block.
            std::sort(column.begin(), column.end());
            for (int r = 0; r < column.size(); ++r)
                QCOMPARE(column[r].second, row.block.column[size_t(r)]);
        }
    }

    // The Settings menu lists the titles as the circles first carry them.
    void cardTableIsInMenuOrder()
    {
        QStringList titles;
        // Goes through the circles in child order and takes each title once. The eleven circles
        // give ten titles, because BoardHighlight2 repeats "&IRQ Level", so the table must have
        // ten rows in just this order.
        for (QObject *c : m_form->ui().BoardImage1->children())
            if (auto *h = qobject_cast<TBoardHighlight *>(c); h && !titles.contains(h->Title()))
                titles << h->Title();
        QStringList rows;
        for (const cardsettings::TOptionRow &row : cardsettings::kOptionRows)
            rows << QString::fromUtf8(row.title);
        QCOMPARE(titles, rows);
    }

    // children() lists widgets in the order they were created, unless one is raised or given a new
    // parent. For overlapping siblings it is also the order of stacking, and the Settings menu
    // order checked above depends on it.
    void highlightsAreInLayoutOrder()
    {
        QStringList names;
        for (QObject *c : m_form->ui().BoardImage1->children())
            if (qobject_cast<TBoardHighlight *>(c))
                names << c->objectName();
        QCOMPARE(names, QStringList({"BaseHighlight", "IRQHighlight", "A485Highlight",
                                     "ComA422Highlight", "ComATermAHighlight", "ComATermBHighlight",
                                     "ComBTermAHighlight", "ComBTermBHighlight", "ComB422Highlight",
                                     "BoardHighlight1", "BoardHighlight2"}));
    }

    // The bounds are relative to the form's client area. The hasEnter column is true for the four
    // panels whose entry must change something: the base address, IRQ and two 485 panels.
    void panels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<bool>("hasEnter");
        QTest::addColumn<QString>("lines");
        auto row = [](const char *n, QRect r, bool e, const char *l) {
            QTest::newRow(n) << QString::fromLatin1(n) << r << e << QString::fromLatin1(l);
        };
        row("BasePanel", {62, 144, 163, 137}, true,
            "Enter the base address(in hex, from 100 to 3E0) on the top, then set the card's "
            "address jumpers to match the ones on the bottom.");
        row("IRQPanel", {26, 267, 215, 209}, true,
            "Set these jumpers to specify what IRQ the card generates interrupts on,  If set "
            "to \"None\", no interrupts will be generated.");
        row("ComA422", {384, 232, 194, 65}, false, "Must install for 422 (Receiver select)");
        row("A485Panel", {22, 48, 225, 99}, true, "Must Install for 485 Transmit Enable/Disable");
        row("ComATermAPanel", {624, 328, 194, 65}, false, "Install for 422 Termination");
        row("ComATermBPanel", {568, 248, 194, 65}, false,
            "Install for 485 Termination (if needed)");
        row("ComBTermBPanel", {576, 88, 194, 65}, false, "Install for 485 Termination (if needed)");
        row("ComBTermAPanel", {264, 16, 194, 65}, false, "Install for 422 Termination");
        row("ComB422", {400, 24, 194, 65}, false, "Must install for 422 (Receiver select)");
        row("B485Panel", {376, 454, 225, 99}, true, "Must Install for 485 Transmit Enable/Disable");
    }
    void panels()
    {
        QFETCH(QString, name);
        QFETCH(QRect, bounds);
        QFETCH(bool, hasEnter);
        QFETCH(QString, lines);
        auto *p = m_form->Component<TRadioPanel>(name);
        QVERIFY(p);
        QCOMPARE(p->parentWidget(), m_form->client());
        QCOMPARE(p->geometry(), bounds);
        QVERIFY(p->isHidden());
        QCOMPARE(p->Lines(), QStringList{lines});
        QCOMPARE(p->MemoHeight(), 58);
        QVERIFY(!p->RadioEnabled());
        // Entering the panel runs its handler where it has one.
        TMainForm fresh;
        // Sums up what entering a panel can change: whether an address jumper exists, and the
        // selected item of each of the three lists. The lists start at -1. Entering BasePanel
        // creates the address jumpers, so there the first figure changes.
        const auto state = [&fresh] {
            return QStringLiteral("%1 %2 %3 %4")
                .arg(fresh.Component<TTwoJumper>(QStringLiteral("AddressJumper5")) != nullptr)
                .arg(fresh.ui().IRQBox->ItemIndex())
                .arg(fresh.ui().A485Box->ItemIndex())
                .arg(fresh.ui().B485Box->ItemIndex());
        };
        const QString before = state();
        // Sends the signal directly, so neither focus nor a visible window is needed. It is done
        // on the fresh form because the change would stay on m_form, where boxes() later expects
        // no selection.
        emit fresh.Component<TRadioPanel>(name)->entered();
        // Works both ways: a panel with a handler must change the state, and one without must
        // leave it alone.
        QCOMPARE(state() != before, hasEnter);
        QVERIFY(!p->OnActivate());
        QVERIFY(!p->OnDeactivate());
    }

    // Unless set otherwise, Qt moves the focus in the order in which widgets were created, and
    // that is the order children() gives. Here ComBTermBPanel comes before ComBTermAPanel, the
    // reverse of their circles on the board.
    void panelsAreInTabOrder()
    {
        QStringList names;
        for (QObject *c : m_form->client()->children())
            if (qobject_cast<TRadioPanel *>(c))
                names << c->objectName();
        QCOMPARE(names, QStringList({"BasePanel", "IRQPanel", "ComA422", "A485Panel",
                                     "ComATermAPanel", "ComATermBPanel", "ComBTermBPanel",
                                     "ComBTermAPanel", "ComB422", "B485Panel"}));
    }

    // The bounds are relative to the panel. The text column is compared for labels and edit fields
    // alone and stays empty for jumpers and lists. For caption labels controls() compares just the
    // top left corner, so their width and height here are not checked.
    void controls_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        auto row = [](const char *p, const char *n, const char *c, QRect r, const char *t,
                      bool b = false) {
            QTest::newRow(n) << QString::fromLatin1(p) << QString::fromLatin1(n)
                             << QString::fromLatin1(c) << r << QString::fromLatin1(t) << b;
        };
        row("BasePanel", "BaseFeedbackLabel", "TLabel", {88, 80, 65, 17}, "");
        row("BasePanel", "BaseEdit", "TEdit", {104, 52, 41, 21}, "300");
        row("IRQPanel", "IRQBox", "TComboBox", {96, 77, 105, 21}, "");
        // The IRQ column, top to bottom.
        const struct
        {
            const char *jumper;
            int top;
            const char *label;
            int left, labelTop;
            const char *caption;
        } irq[] = {{"IRQ5", 8, "Label37", 20, 10, "9"},    {"IRQ6", 26, "Label5", 15, 28, "10"},
                   {"IRQ7", 44, "Label4", 15, 46, "11"},   {"IRQ8", 62, "Label3", 15, 65, "12"},
                   {"IRQ9", 80, "Label2", 15, 83, "14"},   {"IRQ10", 98, "Label1", 15, 100, "15"},
                   {"IRQ4", 116, "Label32", 20, 118, "7"}, {"IRQ3", 134, "Label33", 20, 136, "6"},
                   {"IRQ2", 152, "Label34", 20, 154, "5"}, {"IRQ1", 170, "Label35", 20, 172, "4"},
                   {"IRQ0", 188, "Label36", 20, 192, "3"}};
        // The number in a jumper's name is not the level printed beside it: IRQ0 is labelled 3 and
        // IRQ5 is labelled 9.
        for (const auto &r : irq) {
            row("IRQPanel", r.jumper, "TTwoJumper", {32, r.top, 34, 18}, "");
            const int w = qstrlen(r.caption) == 1 ? 6 : 12;
            row("IRQPanel", r.label, "TLabel", {r.left, r.labelTop, w, 13}, r.caption);
        }
        row("ComA422", "TwoJumper3", "TTwoJumper", {88, 24, 18, 34}, "");
        row("ComA422", "Label9", "TLabel", {65, 9, 62, 13}, "Com A 422", true);
        row("A485Panel", "A485", "TTwoJumper", {96, 23, 16, 34}, "");
        row("A485Panel", "Label6", "TLabel", {73, 10, 62, 13}, "Com A 485", true);
        row("A485Panel", "A485Box", "TComboBox", {8, 64, 209, 21}, "");
        row("ComATermAPanel", "TwoJumper4", "TTwoJumper", {80, 32, 34, 18}, "");
        row("ComATermAPanel", "Label10", "TLabel", {56, 16, 77, 13}, "Com A Term I", true);
        row("ComATermBPanel", "TwoJumper5", "TTwoJumper", {80, 32, 34, 18}, "");
        row("ComATermBPanel", "Label11", "TLabel", {56, 16, 82, 13}, "Com A Term O", true);
        row("ComBTermBPanel", "TwoJumper6", "TTwoJumper", {80, 32, 34, 18}, "");
        row("ComBTermBPanel", "Label12", "TLabel", {56, 16, 82, 13}, "Com B Term O", true);
        row("ComBTermAPanel", "TwoJumper7", "TTwoJumper", {80, 32, 34, 18}, "");
        row("ComBTermAPanel", "Label13", "TLabel", {56, 16, 77, 13}, "Com B Term I", true);
        row("ComB422", "TwoJumper8", "TTwoJumper", {88, 24, 18, 34}, "");
        row("ComB422", "Label14", "TLabel", {65, 9, 62, 13}, "Com B 422", true);
        row("B485Panel", "B485", "TTwoJumper", {96, 23, 18, 34}, "");
        row("B485Panel", "Label8", "TLabel", {73, 9, 62, 13}, "Com B 485", true);
        row("B485Panel", "B485Box", "TComboBox", {8, 64, 209, 21}, "");
    }
    // A shown caption label follows its caption and its font.
    void captionLabelRefits()
    {
        // Works on Label9 of the shared form, so the caption and font are saved first and put back
        // at the end; controls() checks the same label afterwards.
        auto *l = m_form->Component<TLabel>(QStringLiteral("Label9"));
        QVERIFY(l);
        const QString caption = l->Caption();
        const QFont font = l->font();
        // The form and the panel must both be shown, because a label sizes itself where it is seen
        // and panels start hidden.
        m_form->show();
        l->parentWidget()->show();
        l->SetCaption(QStringLiteral("Com A 422 receiver select"));
        QCOMPARE(l->size(), l->sizeHint());
        QFont larger = font;
        // 20 pixels is well above the window's 11, so the size hint changes and a label that kept
        // its old size would fail the next comparison.
        larger.setPixelSize(20);
        l->setFont(larger);
        QCOMPARE(l->size(), l->sizeHint());
        l->setFont(font);
        l->SetCaption(caption);
        QCOMPARE(l->size(), l->sizeHint());
        l->parentWidget()->hide();
        m_form->hide();
    }

    void controls()
    {
        QFETCH(QString, panel);
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QRect, bounds);
        QFETCH(QString, text);
        QFETCH(bool, bold);
        auto *w = m_form->Component<QWidget>(name);
        QVERIFY(w);
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
        QCOMPARE(w->parentWidget()->objectName(), panel);
        // BaseFeedbackLabel is left out and goes to the other branch, where its full bounds are
        // compared with the layout's 65 by 17.
        if (auto *l = qobject_cast<TLabel *>(w); l && name != QLatin1String("BaseFeedbackLabel")) {
            // Caption labels size themselves to their text where they are seen: the place
            // is the layout's.
            QVERIFY(l->AutoSize());
            m_form->show();
            w->parentWidget()->show();
            QCOMPARE(l->pos(), bounds.topLeft());
            QCOMPARE(l->size(), l->sizeHint());
            // Hides the panel and the form again, so the next row starts from the same state as
            // this one.
            w->parentWidget()->hide();
            m_form->hide();
        } else {
            QCOMPARE(w->geometry(), bounds);
        }
        if (auto *l = qobject_cast<TLabel *>(w)) {
            QCOMPARE(l->Caption(), text);
            QCOMPARE(l->font().bold(), bold);
        }
        if (auto *e = qobject_cast<TEdit *>(w))
            QCOMPARE(e->text(), text);
        if (auto *j = qobject_cast<TTwoJumper *>(w)) {
            QVERIFY(!j->Closed());
            // The layout's shape decides the expected value: a jumper taller than wide must be
            // otLeft, any other otUp. They also start open, which bindings() counts on when it
            // clicks them.
            QCOMPARE(j->Orientation(), bounds.width() < bounds.height() ? otLeft : otUp);
            QCOMPARE(j->tag(), 0);
        }
    }

    void irqPanelChildOrder()
    {
        // Code that needs a certain jumper has to look it up by name. The children are not in
        // numeric order: IRQ2 is followed by IRQ5, and IRQ3 by IRQ10.
        QStringList names;
        // The layout's components; the list's unseen name label is none of them.
        for (QObject *c : m_form->ui().IRQPanel->children())
            if (c->isWidgetType() && c != m_form->Component<QWidget>(QStringLiteral("IRQBoxName")))
                names << c->objectName();
        QCOMPARE(names,
                 QStringList({"Label32", "Label33", "Label34", "Label35", "Label36", "Label37",
                              "Label1",  "Label2",  "Label3",  "Label4",  "Label5",  "IRQ0",
                              "IRQ1",    "IRQ2",    "IRQ5",    "IRQ4",    "IRQ3",    "IRQ10",
                              "IRQ9",    "IRQ8",    "IRQ7",    "IRQ6",    "IRQBox"}));
    }

    // The position in the IRQ list matters, since a click on a jumper selects by index. Levels 8
    // and 13 are not offered, so index and level drift apart: IRQ7 is item 5, IRQ9 item 6 and
    // IRQ15 item 11.
    void boxes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("IRQBox") << "IRQBox" << true
                                << QStringList{"None", "IRQ3",  "IRQ4",  "IRQ5",  "IRQ6",  "IRQ7",
                                               "IRQ9", "IRQ10", "IRQ11", "IRQ12", "IRQ14", "IRQ15"};
        QTest::newRow("A485Box") << "A485Box" << false
                                 << QStringList{"485 Transmit Disable", "485 Transmit Enable"};
        QTest::newRow("B485Box: empty third item")
            << "B485Box" << false << QStringList{"485 Transmit Disable", "485 Transmit Enable", ""};
    }
    void boxes()
    {
        QFETCH(QString, name);
        QFETCH(bool, editable);
        QFETCH(QStringList, items);
        auto *b = m_form->Component<TComboBox>(name);
        QVERIFY(b);
        QCOMPARE(b->isEditable(), editable);
        QStringList actual;
        for (int i = 0; i < b->count(); ++i)
            actual << b->itemText(i);
        QCOMPARE(actual, items);
        // No item is selected until the panel is entered.
        QCOMPARE(b->ItemIndex(), -1);
        // Bound to a handler of the form.
        TMainForm fresh;
        // disconnect returns true only when it found a connection to break, which proves that the
        // signal reaches the form. It also removes that connection, hence the fresh form.
        QVERIFY(QObject::disconnect(fresh.Component<TComboBox>(name), &TComboBox::changed, &fresh,
                                    nullptr));
    }

    void bindings()
    {
        // Exactly the layout's events are bound; the other jumpers only toggle.
        TMainForm f;
        // Enters the panel first, as a user would have to before reaching its jumpers.
        f.IRQPanelEnter(f.ui().IRQPanel);
        for (int k = 0; k <= 10; ++k) {
            f.Component<TTwoJumper>(QStringLiteral("IRQ%1").arg(k))->click();
            // Item 0 is "None", so jumper k selects item k + 1. IRQ0 gives item 1, "IRQ3", and
            // IRQ5 gives item 6, "IRQ9", which agree with the labels beside them.
            QCOMPARE(f.ui().IRQBox->ItemIndex(), k + 1);
        }
        f.ui().A485->click();
        // Item 1 is "485 Transmit Enable", so closing the jumper turns the transmit setting on.
        QCOMPARE(f.ui().A485Box->ItemIndex(), 1);
        f.ui().B485->click();
        QCOMPARE(f.ui().B485Box->ItemIndex(), 1);
        // Puts the address text, one digit for each jumper and the three selected items into one
        // string, so a side effect on any of them shows up as a difference.
        const auto state = [&f] {
            QString s = f.ui().BaseEdit->text();
            for (QObject *c : f.findChildren<TTwoJumper *>())
                s += static_cast<TTwoJumper *>(c)->Closed() ? QLatin1Char('1') : QLatin1Char('0');
            for (TComboBox *b : {f.ui().IRQBox, f.ui().A485Box, f.ui().B485Box})
                s += QString::number(b->ItemIndex());
            return s;
        };
        for (const char *n :
             {"TwoJumper3", "TwoJumper4", "TwoJumper5", "TwoJumper6", "TwoJumper7", "TwoJumper8"}) {
            auto *j = f.Component<TTwoJumper>(QLatin1String(n));
            const QString before = state();
            j->click();
            // Undoes the click. An open jumper goes from 0 to 1 and back to 0, so the state is
            // equal again only if the click toggled this jumper and neither step touched anything
            // else.
            j->SetClosed(!j->Closed());
            QCOMPARE(state(), before);
        }
        // Comes after the other checks on f because it cuts the edit field off from the form. It
        // succeeds only if the field was connected.
        QVERIFY(QObject::disconnect(f.ui().BaseEdit, &QLineEdit::textChanged, &f, nullptr));
        // Disconnecting finds nothing to break when nothing is connected.
        for (QObject *c : m_form->ui().BoardImage1->children())
            if (auto *h = qobject_cast<TBoardHighlight *>(c))
                QVERIFY(!QObject::disconnect(h, &TBoardHighlight::clicked, nullptr, nullptr));
    }

    // The ampersand is part of the compared text because it picks the shortcut letter: "H&ow to
    // use this program" answers to O, not H.
    void menu()
    {
        QStringList top;
        for (QAction *a : m_form->ui().MainMenu1->actions())
            top << a->text();
        QCOMPARE(top, QStringList({"&File", "&Help"}));
        QCOMPARE(m_form->ui().File1->title(), QStringLiteral("&File"));
        QCOMPARE(m_form->ui().Exit2->text(), QStringLiteral("&Exit"));
        QCOMPARE(m_form->ui().Help1->title(), QStringLiteral("&Help"));
        QCOMPARE(m_form->ui().Howtousethisprogram1->text(),
                 QStringLiteral("H&ow to use this program"));
        QCOMPARE(m_form->ui().TechnicalSupport1->text(), QStringLiteral("&Technical Support"));
        QCOMPARE(m_form->menuBar(), m_form->ui().MainMenu1);
    }

    void window()
    {
        QCOMPARE(m_form->Caption(), QStringLiteral("Setup"));
        QCOMPARE(m_form->objectName(), QStringLiteral("MainForm"));
        QCOMPARE(m_form->client()->palette().color(QPalette::Window), QColor(Qt::white));
        // The small dialog face, drawn in an installed family of its metrics, asked for
        // by that family's own name so no fallback is searched for.
        const QFontInfo font(m_form->font());
        // QFontInfo describes the font that is really used, while font() gives the one asked for.
        // The family is checked on both, so a silent substitution for a missing font does not
        // pass.
        QCOMPARE(font.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(font.pixelSize(), 11);
        QVERIFY(QFontDatabase::hasFamily(m_form->font().family()));
    }

    // The board in the window's layout: its recorded place and its centring.
    void designPositionIsTheLayoutsAfterCentring()
    {
        TMainForm form;
        form.resize(1000, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TBoardImage *img = form.ui().BoardImage1;
        // Waits, because the place may be recorded only when events are handled after showing. The
        // recorded place must be the layout's 222, 66 and not the centred one.
        QTRY_VERIFY(img->PositionRecorded());
        QCOMPARE(img->DesignLeft(), 222);
        QCOMPARE(img->DesignTop(), 66);
        const QSize outer(form.Width(), form.Height());
        // Centres on the outer size of the window, not on the client area. An outer size of 1000
        // by 700 puts the board at 300, 150.
        QTRY_COMPARE(img->pos(), QPoint((outer.width() - 400) / 2, (outer.height() - 400) / 2));
        // A later move changes nothing of the recorded place.
        form.resize(900, 650);
        QTRY_COMPARE(img->x(), (form.Width() - 400) / 2);
        QCOMPARE(img->DesignLeft(), 222);
        QCOMPARE(img->DesignTop(), 66);
    }

    void paintsFindItCentred()
    {
        // Where the board stands each time a paint reaches it.
        struct PaintPlaces : QObject
        {
            QList<QPoint> places;
            // Sees each event before the board does, so the recorded place is the one the paint
            // finds and not one the board moves to while painting. Returning false lets the event
            // go on as usual. The cast holds because the filter is installed on a widget.
            bool eventFilter(QObject *watched, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    places << static_cast<QWidget *>(watched)->pos();
                return false;
            }
        } seen;
        TMainForm form;
        TBoardImage *img = form.ui().BoardImage1;
        // Installed before the window is shown, or the first paint, the one that matters here,
        // could be missed. The filter object is declared before the form and so outlives the board
        // it watches.
        img->installEventFilter(&seen);
        const auto centred = [&form] {
            return QPoint((form.Width() - 400) / 2, (form.Height() - 400) / 2);
        };
        // A paint that finds the board elsewhere only moves it and draws nothing: the
        // window's first frame and the frame after a resize would miss the photograph.
        form.resize(1000, 700);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!seen.places.isEmpty());
        QCOMPARE(seen.places.first(), centred());
        // Drops the paints of the first size, so that first() below is a paint from after the
        // resize.
        seen.places.clear();
        form.resize(900, 650);
        QTRY_VERIFY(!seen.places.isEmpty());
        QCOMPARE(seen.places.first(), centred());
    }

    void mainWindowLoadsThePhotographWithoutAReport()
    {
        // The real photograph loads without a report.
        QStringList errors;
        // The reporter writes to a local list, so it must be gone before the list is. The guard is
        // declared after the list and therefore runs first, also when a failed check leaves the
        // function early.
        SetErrorReporter([&errors](const QString &m) { errors << m; });
        const auto restore = qScopeGuard([] { SetErrorReporter({}); });
        TMainForm form;
        // Delivers what the form has posted to itself, so a report raised by that work arrives
        // before the check.
        QCoreApplication::sendPostedEvents();
        QVERIFY(errors.isEmpty());
        // An empty error list alone would also fit a picture that was never loaded, so the graphic
        // has to be there as well.
        QVERIFY(form.ui().BoardImage1->Picture().Graphic());
    }

private:
    // Owned by this class and null until initTestCase creates it; cleanupTestCase deletes it.
    TMainForm *m_form = nullptr;
};

// Supplies main() and creates the application object before the test object, as widgets need one.
// The generated file included next is required because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
