// The card's settings as a value: address <-> A 5 to A 9, IRQ item <-> the eleven IRQ
// jumpers, the 485 choice <-> its jumper, and the summary's words.
#include <card/cardsettings.h>
#include <card/cardtable.h>

#include <QTest>

using namespace cardsettings;

namespace {

// "CCCOO": A 5 to A 9, C closed (installed), O open.
QString pattern(const AddressJumpers &j)
{
    // An address bit of 0 is a closed jumper. 0x300 has bits 9 and 8 set and bits 7, 6 and 5
    // clear, so A 5, A 6 and A 7 are C and A 8 and A 9 are O: "CCCOO".
    QString s;
    for (bool closed : j)
        s += closed ? QLatin1Char('C') : QLatin1Char('O');
    return s;
}

} // namespace

// Checks pure conversions, with no files involved. Most of them are tested in both directions, so
// a change to one function normally has to be matched in its inverse. The summary tests at the end
// build on the same conversions to fill in their settings.
class TestCardSettings : public QObject
{
    Q_OBJECT
private slots:
    void address_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("effective"); // -1: not an address
        QTest::addColumn<QString>("jumpers");

        QTest::newRow("300") << "300" << qint64(0x300) << "CCCOO";
        QTest::newRow("3e0, either case") << "3e0" << qint64(0x3E0) << "OOOOO";
        // The card decodes only bits 5 to 9: 3F8 & 3E0 = 3E0. The low five bits are dropped, not
        // rounded.
        QTest::newRow("3F8 -> 3E0") << "3F8" << qint64(0x3E0) << "OOOOO";
        QTest::newRow("2E8 -> 2E0") << "2E8" << qint64(0x2E0) << "OOOCO";
        QTest::newRow("0300, leading zero") << "0300" << qint64(0x300) << "CCCOO";
        QTest::newRow("100") << "100" << qint64(0x100) << "CCCOC";
        // E0 is bits 7, 6 and 5, so A 5 to A 7 are open and A 8 and A 9 closed.
        QTest::newRow("E0 below 100") << "E0" << qint64(0xE0) << "OOOCC";
        // Bit 12 lies above A 9 and is dropped as well, which leaves 0 and every jumper closed.
        QTest::newRow("1000 -> 0") << "1000" << qint64(0) << "CCCCC";
        QTest::newRow("FFFFFFFF -> 3E0") << "FFFFFFFF" << qint64(0x3E0) << "OOOOO";
        // Leading zeros do not count towards the limit of eight digits: eleven characters, but the
        // value still fits 32 bits.
        QTest::newRow("eight digits after zeros") << "000FFFFFFFF" << qint64(0x3E0) << "OOOOO";
        // 100000000 is 2 to the power 32, one more than a quint32 can hold, so it must be refused
        // and not wrap to 0.
        QTest::newRow("nine digits") << "100000000" << qint64(-1) << "";
        QTest::newRow("empty") << "" << qint64(-1) << "";
        QTest::newRow("blank inside") << "3 00" << qint64(-1) << "";
        QTest::newRow("prefix") << "x300" << qint64(-1) << "";
        QTest::newRow("sign") << "-100" << qint64(-1) << "";
    }
    void address()
    {
        QFETCH(QString, text);
        // 64 bits wide, so that -1 stays apart from every 32-bit address.
        QFETCH(qint64, effective);
        QFETCH(QString, jumpers);
        const std::optional<quint32> number = ParseHexAddress(text);
        // Refusal is an empty optional and not a special number, because 0 is a valid address.
        QCOMPARE(number.has_value(), effective >= 0);
        if (!number)
            return;
        const quint32 base = EffectiveAddress(*number);
        QCOMPARE(qint64(base), effective);
        QCOMPARE(pattern(JumpersOfAddress(base)), jumpers);
        // The way back gives the reduced address, not the typed one: 3F8 returns as 3E0.
        QCOMPARE(AddressOfJumpers(JumpersOfAddress(base)), base);
    }

    void addressOfEveryJumperSet()
    {
        // Five jumpers give 32 patterns, and 0 to 3E0 in steps of 20 (hexadecimal) is 32
        // addresses, so this covers them all.
        for (quint32 a = 0; a <= 0x3E0; a += 0x20) {
            QCOMPARE(AddressOfJumpers(JumpersOfAddress(a)), a);
            QCOMPARE(HexText(a), QString::number(a, 16).toUpper());
        }
    }

    void irq_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("closedJumper"); // -1: all open

        QTest::newRow("None") << 0 << "None" << -1;
        QTest::newRow("no item") << -1 << "" << -1;
        // Three numberings meet here: item 0 is "None", so item 1 is the first jumper, index 0,
        // and that jumper stands for level 3.
        QTest::newRow("IRQ3, jumper IRQ0") << 1 << "IRQ3" << 0;
        QTest::newRow("IRQ5, jumper IRQ2") << 3 << "IRQ5" << 2;
        // The card has no level 8, so the distance between level and item grows: level 7 is item
        // 5, level 9 is item 6.
        QTest::newRow("IRQ9, jumper IRQ5") << 6 << "IRQ9" << 5;
        QTest::newRow("IRQ10, jumper IRQ6") << 7 << "IRQ10" << 6;
        QTest::newRow("IRQ15, jumper IRQ10") << 11 << "IRQ15" << 10;
        QTest::newRow("past the list") << 12 << "" << -1;
    }
    void irq()
    {
        QFETCH(int, item);
        QFETCH(QString, text);
        QFETCH(int, closedJumper);
        QCOMPARE(IrqItemText(item), text);
        const IrqJumpers j = JumpersOfIrqItem(item);
        // At most one jumper may be closed. With `closedJumper` at -1 no index matches, so all
        // eleven must be open.
        for (int k = 0; k < 11; ++k)
            QCOMPARE(j[k], k == closedJumper);
        // Open jumpers read back as item 0, so the items -1 and 12 do not come back as themselves
        // but as "None".
        QCOMPARE(IrqItemOfJumpers(j), closedJumper < 0 ? 0 : item);
        if (closedJumper >= 0) {
            // The level is dereferenced only for items that close a jumper; "None" and items
            // outside the list have no level to rely on.
            QCOMPARE(IrqItemOfLevel(*IrqLevelOfItem(item)), item);
            QCOMPARE(IrqItemAfterClick(closedJumper, true), item);
            // Opening the jumper leads to "None", not back to an earlier level.
            QCOMPARE(IrqItemAfterClick(closedJumper, false), 0);
        }
    }

    void levelsTheCardLacks()
    {
        // The answer has to be -1 and not 0, since 0 is the valid item "None".
        for (int level : {0, 1, 2, 8, 13, 16})
            QCOMPARE(IrqItemOfLevel(level), -1);
    }

    // What a typed text in the IRQ list names: the card gets that item or no level.
    void irqText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("item"); // -1: names nothing
        QTest::newRow("5") << "5" << 3;
        QTest::newRow("IRQ 5") << "IRQ 5" << 3;
        QTest::newRow("irq5") << "irq5" << 3;
        QTest::newRow("blanks around") << " IRQ5 " << 3;
        QTest::newRow("tab after IRQ") << "IRQ\t5" << 3;
        QTest::newRow("leading zero") << "05" << 3;
        QTest::newRow("15") << "IRQ15" << 11;
        QTest::newRow("3, the lowest") << "3" << 1;
        QTest::newRow("None") << "None" << 0;
        QTest::newRow("nONE") << " nONE" << 0;
        QTest::newRow("2: the card lacks it") << "2" << -1;
        QTest::newRow("8") << "IRQ8" << -1;
        QTest::newRow("16") << "16" << -1;
        // The digit is a level and not an item number, so "0" does not select item 0.
        QTest::newRow("0") << "0" << -1;
        // Two digits are the limit even with leading zeros: "05" above is accepted, "005" is not.
        QTest::newRow("three digits") << "005" << -1;
        // Too long for any built-in integer, so the length must be dealt with before or during
        // conversion.
        QTest::newRow("many digits") << "99999999999999999999" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("blanks") << "   " << -1;
        QTest::newRow("IRQ alone") << "IRQ" << -1;
        QTest::newRow("IRQ twice") << "IRQIRQ5" << -1;
        QTest::newRow("two numbers") << "5 5" << -1;
        QTest::newRow("sign") << "-5" << -1;
        QTest::newRow("hexadecimal") << "0xA" << -1;
        // U+0665 is the Arabic-Indic digit five. QChar::isDigit() accepts it, so the parser has to
        // limit itself to 0 to 9.
        QTest::newRow("another script's digit") << QString(QChar(0x0665)) << -1;
        QTest::newRow("None and more") << "None5" << -1;
    }
    void irqText()
    {
        QFETCH(QString, text);
        QFETCH(int, item);
        QCOMPARE(IrqItemOfText(text), item);
        // Every item's own text names it.
        for (int i = 0; i <= int(kIrqLevels.size()); ++i)
            QCOMPARE(IrqItemOfText(IrqItemText(i)), i);
    }

    void irqLevelsInWords()
    {
        QCOMPARE(IrqLevelsText(), QStringLiteral("3, 4, 5, 6, 7, 9, 10, 11, 12, 14 and 15"));
    }

    void jumper485_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("closed");
        QTest::newRow("Disable") << 0 << false;
        QTest::newRow("Enable") << 1 << true;
        QTest::newRow("empty third item") << 2 << false;
        // In C++ -1 % 2 is -1, so a test for a remainder equal to 1 would call this item even.
        // Comparing with 0, or testing the lowest bit, gives the result wanted here.
        QTest::newRow("no item counts as odd") << -1 << true;
    }
    void jumper485()
    {
        QFETCH(int, item);
        QFETCH(bool, closed);
        QCOMPARE(Jumper485Closed(item), closed);
        // Only the jumper's position has to survive, not the item: item 2 is open and may come
        // back as another open item.
        QCOMPARE(Jumper485Closed(Item485AfterClick(closed)), closed);
    }

    void summaryRows()
    {
        TCardSettings s;
        s.Chosen.fill(true);
        // Number and jumpers are separate fields and are set to the same address; the summary's
        // first row shows both.
        s.BaseAddress = 0x2E0;
        s.Address = JumpersOfAddress(0x2E0);
        // Level 5 is item 3, which closes the jumper with index 2.
        s.Irq = JumpersOfIrqItem(IrqItemOfLevel(5));
        s.A485Text = QStringLiteral("485 Transmit Enable");
        s.A485 = true;
        s.ComATermO = true;
        const QList<TSummaryRow> rows = SummaryRows(s);
        QStringList options;
        for (const TSummaryRow &r : rows)
            options << r.Option;
        // The order is fixed first because the checks below pick rows by index.
        QCOMPARE(options, (QStringList{"Base Address", "IRQ Level", "Com A 485", "Com A 422",
                                       "Com A / Term I", "Com A / Term O", "Com B / Term I",
                                       "Com B / Term O", "Com B 422", "Com B 485"}));
        // The card takes 32 addresses from its base: 2E0 + 1F = 2FF.
        QCOMPARE(rows[0].Setting, QStringLiteral("2E0 (I/O 2E0-2FF)"));
        // 2E0 has bits 9, 7, 6 and 5 set, so only A 8, whose bit is 0, is installed.
        QCOMPARE(
            rows[0].Jumpers,
            QStringLiteral("A 5 removed, A 6 removed, A 7 removed, A 8 installed, A 9 removed"));
        QCOMPARE(rows[1].Setting, QStringLiteral("IRQ5"));
        // The jumpers are named by their interrupt level, not by their index, and the installed
        // one comes first.
        QCOMPARE(rows[1].Jumpers,
                 QStringLiteral("5 installed; 3, 4, 6, 7, 9, 10, 11, 12, 14, 15 removed"));
        QCOMPARE(rows[2].Setting, QStringLiteral("485 Transmit Enable"));
        QCOMPARE(rows[2].Jumpers, QStringLiteral("485 installed"));
        QCOMPARE(rows[3].Setting, QStringLiteral("422 receiver select off"));
        QCOMPARE(rows[3].Jumpers, QStringLiteral("422 removed"));
        QCOMPARE(rows[5].Setting, QStringLiteral("485 termination on"));
        QCOMPARE(rows[5].Jumpers, QStringLiteral("Term O installed"));
        // The option counts as chosen but no text was set for it, so the words differ from the
        // "not chosen yet" tested below.
        QCOMPARE(rows[9].Setting, QStringLiteral("(no choice)"));
        QCOMPARE(rows[9].Jumpers, QStringLiteral("485 removed"));

        s.Irq = {};
        QCOMPARE(SummaryRows(s)[1].Setting, QStringLiteral("None"));
        // The jumpers are as open as for "None"; this flag alone tells a deliberate "None" from a
        // typed text that names no level.
        s.IrqNamed = false;
        QCOMPARE(SummaryRows(s)[1].Setting,
                 QStringLiteral("not set (the IRQ box names no level of this card)"));
        QCOMPARE(SummaryRows(s)[1].Jumpers,
                 QStringLiteral("all removed (3, 4, 5, 6, 7, 9, 10, 11, 12, 14, 15)"));
    }

    // An option never chosen has no position to set, whatever its starting value is; the
    // others keep theirs.
    void summaryRowsNotChosen_data()
    {
        QTest::addColumn<int>("option");
        for (int i = 0; i < kOptionCount; ++i)
            QTest::addRow("option %d", i) << i;
    }
    void summaryRowsNotChosen()
    {
        QFETCH(int, option);
        TCardSettings s;
        s.Chosen.fill(true);
        // One option is cleared while the rest stay chosen, so each row tests a single gap.
        s.Chosen[size_t(option)] = false;
        const QList<TSummaryRow> rows = SummaryRows(s);
        // An option not chosen keeps its place in the list and is not left out.
        QCOMPARE(rows.size(), kOptionCount);
        for (int i = 0; i < rows.size(); ++i) {
            // Comparing two truths checks both sides at once: the words stand in the cleared
            // option's row and in no other. It also requires the rows to follow the numbering of
            // TOption.
            QCOMPARE(rows[i].Setting == QLatin1String("not chosen yet"), i == option);
            // A chosen option must name its jumpers even when they are all removed, so an empty
            // text is reserved for the one not chosen.
            QCOMPARE(rows[i].Jumpers.isEmpty(), i == option);
        }
    }
};

QTEST_GUILESS_MAIN(TestCardSettings)
#include "tst_cardsettings.moc"
