// Settings files: every option through save and open into the main window's controls, the
// bad files and what each one says, and the question before changed settings are lost.
#include "filedialogwatch.h"
#include "messageboxwatch.h"

#include <app/mainform.h>
#include <app/settingsdocument.h>
#include <app/settingssummary.h>
#include <card/settingsfile.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <supporter/setupsupporter.h>

#include <QDir>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <app/commandline.h>
#include <app/recentfiles.h>
#include <card/filename.h>

#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

using namespace cardsettings;
using namespace settingsfile;

// TCardSettings travels inside a QVariant here: as a column of roundTrip's test data, back out
// through QFETCH, and as the recorded argument of settingsOpened.
Q_DECLARE_METATYPE(cardsettings::TCardSettings)

namespace {

// Marks an option as decided by the user. The value fields alone are not enough: an option without
// this mark counts as never chosen and is written as null, whatever its field holds.
void choose(TCardSettings &s, TOption o)
{
    s.Chosen[size_t(o)] = true;
}

// Works on a copy and returns it, as the helpers below do, so the calls nest. The address is held
// twice, as a number and as jumper positions; deriving one from the other here keeps the two in
// step.
TCardSettings withAddress(TCardSettings s, quint32 address)
{
    choose(s, TOption::BaseAddress);
    s.BaseAddress = address;
    s.Address = JumpersOfAddress(address);
    return s;
}

// The item is a position in the list of IRQ levels, not a level: 0 is None, 3 is IRQ5 and 4 is
// IRQ6.
TCardSettings withIrq(TCardSettings s, int item)
{
    choose(s, TOption::Irq);
    s.Irq = JumpersOfIrqItem(item);
    return s;
}

// Item 0 is Disable, 1 is Enable and 2 the empty text, which is a mode of Com B alone; badFile has
// a row where it is refused on Com A. The item indexes the array below unchecked, so it must stay
// within 0 to 2.
TCardSettings withMode(TCardSettings s, bool comB, int item)
{
    const char *const items[] = {"485 Transmit Disable", "485 Transmit Enable", ""};
    choose(s, comB ? TOption::ComB485 : TOption::ComA485);
    (comB ? s.B485Text : s.A485Text) = QLatin1String(items[item]);
    (comB ? s.B485 : s.A485) = Jumper485Closed(item);
    return s;
}

// Bit 0: 422, bit 1: Term I, bit 2: Term O installed.
TCardSettings withSwitches(TCardSettings s, bool comB, int installed)
{
    choose(s, comB ? TOption::ComB422 : TOption::ComA422);
    choose(s, comB ? TOption::ComBTermI : TOption::ComATermI);
    choose(s, comB ? TOption::ComBTermO : TOption::ComATermO);
    (comB ? s.ComB422 : s.ComA422) = installed & 1;
    (comB ? s.ComBTermI : s.ComATermI) = installed & 2;
    (comB ? s.ComBTermO : s.ComATermO) = installed & 4;
    return s;
}

// Address 2E0, IRQ5, Com A on Enable and Com B on Disable. The switch bits 2 and 5 are opposites,
// so the two ports differ in every option and a mix-up between them cannot go unnoticed.
TCardSettings everything()
{
    return withSwitches(
        withSwitches(withMode(withMode(withIrq(withAddress({}, 0x2E0), 3), false, 1), true, 0),
                     false, 2),
        true, 5);
}

// Enters every option panel as its popup does when it opens.
void enterPanels(TMainForm &form)
{
    // The signal is emitted directly, so the panels' reaction to being entered runs without a
    // popup on the screen.
    for (TRadioPanel *p :
         {form.ui().BasePanel, form.ui().IRQPanel, form.ui().A485Panel, form.ui().B485Panel})
        emit p->entered();
}

// A user's own values in every option, through the popups' inputs.
void useWindow(TMainForm &form)
{
    // Has to come first: the address jumpers are built when the address panel is entered. A later
    // Open then meets jumpers already drawn from 1A0, which it must redraw, and not just ones it
    // creates itself.
    enterPanels(form);
    form.ui().BaseEdit->setText(QStringLiteral("1A0"));
    form.ui().IRQBox->setCurrentIndex(11);
    form.ui().A485Box->setCurrentIndex(0);
    form.ui().B485Box->setCurrentIndex(1);
    for (int n = 3; n <= 8; ++n)
        form.Component<TTwoJumper>(QStringLiteral("TwoJumper%1").arg(n))->click();
}

// A jumper that does not exist counts as open, so a wrong name reads as O and does not crash.
bool closed(const TMainForm &form, const QString &jumper)
{
    auto *j = form.Component<TTwoJumper>(jumper);
    return j && j->Closed();
}

// What the controls show, in the file's words, and the drawn jumpers as C (closed) and O.
QStringList shown(const TMainForm &form)
{
    const TMainFormUi &ui = form.ui();
    QString address, irq;
    // Built when the address panel is first entered.
    for (int n = 5; n <= 9 && form.Component<TTwoJumper>(QStringLiteral("AddressJumper5")); ++n)
        address += closed(form, QStringLiteral("AddressJumper%1").arg(n)) ? 'C' : 'O';
    // The numbers in these names are positions, not interrupt levels: eleven jumpers, 0 to 10, for
    // the eleven levels after None.
    for (int k = 0; k <= 10; ++k)
        irq += closed(form, QStringLiteral("IRQ%1").arg(k)) ? 'C' : 'O';
    QString switches;
    for (int n = 3; n <= 8; ++n)
        switches += closed(form, QStringLiteral("TwoJumper%1").arg(n)) ? 'C' : 'O';
    // The order is shared with expected(), and roundTrip picks entries by position: 0 and 1 are
    // the address, 2 and 3 the IRQ, 4 and 5 the 485 modes of Com A and Com B, 6 the switches. A
    // mode reads like "1C": second item, jumper closed.
    return {ui.BaseEdit->text(),
            address,
            QString::number(ui.IRQBox->currentIndex()),
            irq,
            QString::number(ui.A485Box->currentIndex()) + (ui.A485->Closed() ? "C" : "O"),
            QString::number(ui.B485Box->currentIndex()) + (ui.B485->Closed() ? "C" : "O"),
            switches};
}

// What the controls must show for a value: an option never chosen shows where the
// controls start.
QStringList expected(const TCardSettings &s, bool jumpersBuilt)
{
    // With nothing chosen and no address jumpers built, the result is "300", an empty text, "-1",
    // all O for the IRQ jumpers, "-1O" twice and "OOOOOO".
    const auto is = [&s](TOption o) { return s.IsChosen(o); };
    QString address;
    for (bool c : JumpersOfAddress(is(TOption::BaseAddress) ? s.BaseAddress : 0x300))
        address += c ? 'C' : 'O';
    QString irq;
    // Each jumper is tied to the chosen mark, so a value left in a field whose option is not
    // chosen does not count as closed.
    for (bool c : s.Irq)
        irq += is(TOption::Irq) && c ? 'C' : 'O';
    // Gives the index the mode's box must show, followed by C or O for its jumper. An undecided
    // mode has no selected item, hence -1, and an open jumper.
    const auto mode = [&](TOption o, const QString &text, bool closed, int items) {
        if (!is(o))
            return QStringLiteral("-1O");
        const char *const names[] = {"485 Transmit Disable", "485 Transmit Enable", ""};
        int item = 0;
        // Com A is searched over two items and Com B over three, since the empty text belongs to
        // Com B. An empty text on Com B passes two names and stops at 2; a text found nowhere ends
        // at the item count, an index outside the list.
        while (item < items && text != QLatin1String(names[item]))
            ++item;
        return QString::number(item) + (closed ? "C" : "O");
    };
    // In the order of the jumpers TwoJumper3 to TwoJumper8, which shown() walks by number. Com B
    // runs the other way round from Com A: 422 is number 3 on Com A but number 8 on Com B.
    const struct
    {
        TOption o;
        bool closed;
    } switches[] = {
        {TOption::ComA422, s.ComA422},     {TOption::ComATermI, s.ComATermI},
        {TOption::ComATermO, s.ComATermO}, {TOption::ComBTermO, s.ComBTermO},
        {TOption::ComBTermI, s.ComBTermI}, {TOption::ComB422, s.ComB422},
    };
    QString plain;
    for (const auto &w : switches)
        plain += is(w.o) && w.closed ? 'C' : 'O';
    // The address text is there from the start, but its jumpers are not: they are expected once
    // the panel was entered or an address was applied. Otherwise their entry is empty, as in
    // shown().
    return {HexText(is(TOption::BaseAddress) ? s.BaseAddress : 0x300),
            jumpersBuilt || is(TOption::BaseAddress) ? address : QString(),
            QString::number(is(TOption::Irq) ? IrqItemOfJumpers(s.Irq) : -1),
            irq,
            mode(TOption::ComA485, s.A485Text, s.A485, 2),
            mode(TOption::ComB485, s.B485Text, s.B485, 3),
            plain};
}

// Starts from a complete, valid document so that a row has one defect and its message can have one
// cause. A QJsonObject cannot hold a key twice, so the rows about repeated keys change the text
// itself instead.
QByteArray edited(const std::function<void(QJsonObject &)> &edit)
{
    QJsonObject o = QJsonDocument::fromJson(Document(everything())).object();
    edit(o);
    return QJsonDocument(o).toJson();
}

QByteArray withPort(const char *port, const char *key, const QJsonValue &v)
{
    return edited([=](QJsonObject &o) {
        // toObject() gives a copy of the port, so the changed copy has to be put back into the
        // document below; without that the edit would be lost.
        QJsonObject p = o.value(QLatin1String(port)).toObject();
        if (v.isUndefined())
            p.remove(QLatin1String(key));
        else
            p.insert(QLatin1String(key), v);
        o.insert(QLatin1String(port), p);
    });
}

// The same for a key at the top level: Undefined takes the key out, anything else replaces its
// value or adds it.
QByteArray withKey(const char *key, const QJsonValue &v)
{
    return edited([=](QJsonObject &o) {
        if (v.isUndefined())
            o.remove(QLatin1String(key));
        else
            o.insert(QLatin1String(key), v);
    });
}

} // namespace

// Qt Test runs the private slots as tests, with rows from the slot of the same name ending in
// _data. The tests share one temporary folder and the stored list of recent files, so a test that
// depends on a file being absent, or on an empty list, clears it first.
class TestSettingsFile : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The recent files go to a settings file of the test's own.
        QStandardPaths::setTestModeEnabled(true);
        // An earlier run may have left its list behind in the test location. The removal has to
        // follow the switch to test mode, or it would clear the user's own list.
        QSettings().remove(QStringLiteral("RecentFiles"));
    }

    // Keys in a fixed order, so two files diff well; an option never chosen is null.
    void documentHasFixedOrder()
    {
        TCardSettings s = withIrq(withAddress({}, 0x2E0), 0);
        s = withMode(withSwitches(s, true, 1), true, 2);
        QCOMPARE(Document(s), QByteArray(R"({
    "format": "card-setup-settings",
    "version": 1,
    "card": "KV-DUO-A",
    "baseAddress": "2E0",
    "irq": "None",
    "comA": {
        "rs485": null,
        "rs422": null,
        "termI": null,
        "termO": null
    },
    "comB": {
        "rs485": "",
        "rs422": "installed",
        "termI": "removed",
        "termO": "removed"
    }
}
)"));
    }

    // Every option through Save As in one window and Open in another, fresh or already
    // used: the second window's inputs and drawn jumpers show the file, also once its
    // popups open afterwards.
    void roundTrip_data()
    {
        QTest::addColumn<TCardSettings>("settings");
        QTest::addColumn<bool>("used"); // the opening window's popups were used before

        QList<QPair<QByteArray, TCardSettings>> rows{{"defaults, nothing chosen", {}}};
        // The 32 addresses that five jumpers can express, from 0 to 3E0 in steps of 20
        // hexadecimal.
        for (quint32 a = 0; a <= 0x3E0; a += 0x20)
            rows.append({"address " + HexText(a).toLatin1(), withAddress({}, a)});
        // The text is empty past the last item, which ends the loop, so a level added to the list
        // gets its rows without a change here.
        for (int item = 0; !IrqItemText(item).isEmpty(); ++item)
            rows.append({IrqItemText(item).toLatin1(), withIrq({}, item)});
        rows.append({"Com A 485 Transmit Disable", withMode({}, false, 0)});
        rows.append({"Com A 485 Transmit Enable", withMode({}, false, 1)});
        rows.append({"Com B 485 Transmit Disable", withMode({}, true, 0)});
        rows.append({"Com B 485 Transmit Enable", withMode({}, true, 1)});
        rows.append({"Com B empty mode", withMode({}, true, 2)});
        for (int installed = 0; installed < 8; ++installed) {
            const QByteArray suffix = " switches " + QByteArray::number(installed);
            rows.append({"Com A" + suffix, withSwitches({}, false, installed)});
            rows.append({"Com B" + suffix, withSwitches({}, true, installed)});
        }
        rows.append({"everything chosen", everything()});
        // A mixed case: the IRQ and all of Com A stay undecided while other options are set, so
        // the file holds nulls beside values.
        rows.append({"address and Com B only", withSwitches(withAddress({}, 0x100), true, 7)});
        // Each value runs twice. The used window has other values in place beforehand, so an
        // option that Open fails to reset, also one that is null in the file, shows up there.
        for (const auto &row : rows) {
            QTest::newRow(row.first + ", fresh window") << row.second << false;
            QTest::newRow(row.first + ", used window") << row.second << true;
        }
    }
    void roundTrip()
    {
        QFETCH(TCardSettings, settings);
        QFETCH(bool, used);
        const QString file = path(QStringLiteral("round.cardsetup"));

        TMainForm saving;
        // The window has to hand back what it was given before a file is involved, so a failure
        // here points at the window and not at writing or reading. Comparing documents covers the
        // chosen values and which options are undecided.
        saving.ApplySettings(settings);
        QCOMPARE(QString::fromUtf8(Document(saving.Settings())),
                 QString::fromUtf8(Document(settings)));
        QVERIFY(saving.Document()->SaveAs(file));
        QCOMPARE(saving.Document()->FilePath(), file);

        TMainForm opening;
        if (used)
            useWindow(opening);
        // The window sets the file's values as the document announces them, once, before
        // the file becomes the window's.
        QSignalSpy opened(opening.Document(), &TSettingsDocument::settingsOpened);
        QSignalSpy pathChanged(opening.Document(), &TSettingsDocument::filePathChanged);
        // Runs in the middle of Open, at the moment the settings are announced, when the path must
        // not have changed yet. A QCOMPARE that fails in here leaves just the lambda, but the test
        // is still marked as failed.
        connect(opening.Document(), &TSettingsDocument::settingsOpened, this,
                [&pathChanged] { QCOMPARE(pathChanged.size(), 0); });
        QVERIFY(opening.Document()->Open(file));
        QCOMPARE(opened.size(), 1);
        // The spy keeps a list of arguments for each emission; the first argument of the first one
        // is the settings, held in a QVariant.
        QCOMPARE(Document(opened.first().first().value<TCardSettings>()), Document(settings));
        QCOMPARE(opening.Document()->FilePath(), file);
        // Filling the controls from the file goes through the same inputs a user changes, yet must
        // not count as a change.
        QVERIFY(!opening.Document()->IsModified());
        QCOMPARE(QString::fromUtf8(Document(opening.Settings())),
                 QString::fromUtf8(Document(settings)));
        // In a fresh window the address jumpers exist after Open just when the file holds an
        // address; in a used one they existed before. The second argument tells expected() which
        // case this is.
        QCOMPARE(shown(opening), expected(settings, used));
        // The popups opening now keep the file's values.
        enterPanels(opening);
        // All panels have been entered by now, so the address jumpers are expected. The
        // comparisons below are limited to options where the file or earlier use fixes what is
        // shown. The switches in entry 6 have no panel among those entered, so they are compared
        // in any case.
        const QStringList now = shown(opening), want = expected(settings, true);
        if (settings.IsChosen(TOption::BaseAddress) || used)
            QCOMPARE(now.mid(0, 2), want.mid(0, 2));
        if (settings.IsChosen(TOption::Irq))
            QCOMPARE(now.mid(2, 2), want.mid(2, 2));
        if (settings.IsChosen(TOption::ComA485))
            QCOMPARE(now[4], want[4]);
        if (settings.IsChosen(TOption::ComB485))
            QCOMPARE(now[5], want[5]);
        QCOMPARE(now[6], want[6]);
        // Seeing a panel chooses nothing: the file still says what the window holds.
        QCOMPARE(opening.Settings().Chosen, settings.Chosen);
        QVERIFY(!opening.Document()->IsModified());
    }

    // What reads the settings follows an opened file at once: the shown summary and the
    // resource check's hints on the address and IRQ inputs.
    void othersFollow()
    {
        const QString file = path(QStringLiteral("follow.cardsetup"));
        {
            TMainForm source;
            source.ApplySettings(everything());
            QVERIFY(source.Document()->SaveAs(file));
        }
        TMainForm form;
        form.show();
        // The summary is opened before the file, so the checks below see an open summary being
        // updated and not one freshly filled.
        form.SettingsSummary1Click(nullptr);
        QVERIFY(form.SummaryForm()->PlainText().contains(
            QLatin1String("1. Base Address: not chosen yet")));
        QVERIFY(form.Document()->Open(file));
        // Polls with the event loop running, as the summary may be rebuilt a little later than
        // Open returns. The range follows from the address: 2E0 plus 20 less 1, in hexadecimal, is
        // 2FF.
        QTRY_VERIFY2(form.SummaryForm()->PlainText().contains(
                         QLatin1String("1. Base Address: 2E0 (I/O 2E0-2FF)")),
                     qPrintable(form.SummaryForm()->PlainText()));
        QVERIFY(form.SummaryForm()->PlainText().contains(QLatin1String("2. IRQ Level: IRQ5;")));
        QVERIFY2(form.ui().BaseEdit->toolTip().startsWith(QLatin1String("I/O 2E0-2FF")),
                 qPrintable(form.ui().BaseEdit->toolTip()));
        QVERIFY2(form.ui().IRQBox->toolTip().startsWith(QLatin1String("IRQ 5")),
                 qPrintable(form.ui().IRQBox->toolTip()));
    }

    // A bad file changes nothing: one message box names the file and says why.
    void badFile_data()
    {
        QTest::addColumn<QString>("kind"); // file, fifo, folder, device, missing
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");

        // The reason is compared as the start of what follows the file's name, so a row may stop
        // early. The JSON rows stop at the bracket, after which the parser's own words follow.
        const auto file = [](const char *name, const QByteArray &content, const QString &reason) {
            QTest::newRow(name) << "file" << content << reason;
        };
        file("not JSON", "baseAddress=300\n", "it is not JSON (");
        file("empty", "", "it is not JSON (");
        // The bytes FF and FE occur nowhere in valid UTF-8, so the text fails as a whole before
        // its card name can be looked at.
        file("not UTF-8", QByteArray(Document(everything())).replace("KV-DUO-A", "KV\xff\xfe"),
             "it is not JSON (");
        file("JSON list", "[1, 2]", "it is not a Card Setup settings file");
        file("another format", withKey("format", QStringLiteral("image-settings")),
             "it is not a Card Setup settings file");
        file("no format", withKey("format", QJsonValue::Undefined),
             "it is not a Card Setup settings file");
        // A whole number above the known version is a newer format and gets its own message. The
        // next rows hold values that are no version number at all, which must not be reported as a
        // newer program's file.
        file("newer version", withKey("version", 2),
             "it was written in version 2 of the format by a newer program; this one reads "
             "version 1");
        file("version as text", withKey("version", QStringLiteral("1")),
             "its format version \"1\" is not a version number");
        // Far beyond any integer type. Converting such a double to an integer is undefined in C++,
        // so the range has to be checked before the conversion.
        file("huge version", withKey("version", 2.7e113),
             "its format version 2.7e+113 is not a version number");
        file("fractional version", withKey("version", 1.5),
             "its format version 1.5 is not a version number");
        file("no version", withKey("version", QJsonValue::Undefined),
             "the key \"version\" is missing");
        file("another card", withKey("card", QStringLiteral("KV-DUO-B")),
             "it is for the card \"KV-DUO-B\", not the KV-DUO-A");
        file("no card", withKey("card", QJsonValue::Undefined), "the key \"card\" is missing");
        file("no address", withKey("baseAddress", QJsonValue::Undefined),
             "the key \"baseAddress\" is missing");
        // 2E8 is valid hexadecimal and within range but lies between 2E0 and 300, so no jumper
        // setting gives it. The next row's 400 is on a step but one past the last, 3E0.
        file("address between the jumpers' steps", withKey("baseAddress", QStringLiteral("2E8")),
             "\"baseAddress\" is \"2E8\", which is not an address the card's jumpers express "
             "(0 to 3E0 in steps of 20, in hexadecimal)");
        file("address above the jumpers", withKey("baseAddress", QStringLiteral("400")),
             "\"baseAddress\" is \"400\", which is not an address");
        file("address with a prefix", withKey("baseAddress", QStringLiteral("0x300")),
             "\"baseAddress\" is \"0x300\", which is not an address");
        file("address as a number", withKey("baseAddress", 768),
             "\"baseAddress\" is 768, which is not an address");
        file("IRQ without a jumper", withKey("irq", QStringLiteral("IRQ2")),
             "\"irq\" is \"IRQ2\", which is not a level the card has a jumper for (None, IRQ3, "
             "IRQ4, IRQ5, IRQ6, IRQ7, IRQ9, IRQ10, IRQ11, IRQ12, IRQ14, IRQ15)");
        file("IRQ as a number", withKey("irq", 5), "\"irq\" is 5, which is not a level");
        file("no IRQ", withKey("irq", QJsonValue::Undefined), "the key \"irq\" is missing");
        file("unknown 485 text", withPort("comA", "rs485", QStringLiteral("485 Transmit On")),
             "\"comA.rs485\" is \"485 Transmit On\", which is not a 485 mode of the port "
             "(\"485 Transmit Disable\", \"485 Transmit Enable\")");
        // The same empty text is a valid mode on Com B, so the check has to know which port it is
        // reading.
        file("empty 485 text on Com A", withPort("comA", "rs485", QStringLiteral("")),
             "\"comA.rs485\" is \"\", which is not a 485 mode of the port");
        file("switch neither installed nor removed", withPort("comB", "termI", true),
             "\"comB.termI\" is true, not \"installed\", \"removed\" or null");
        file("no Com B Term O", withPort("comB", "termO", QJsonValue::Undefined),
             "the key \"comB.termO\" is missing");
        file("no Com A", withKey("comA", QJsonValue::Undefined), "the key \"comA\" is missing");
        file("port as text", withKey("comB", QStringLiteral("all removed")),
             "\"comB\" is \"all removed\", not an object with the port's options");
        // JSON keeps the last of two equal keys; a person reading the file sees the first.
        const QByteArray doc = Document(everything());
        // Puts a second "irq" in front of the real one. A parser that keeps the last would accept
        // the file with IRQ5, while a reader of the text sees IRQ7 first.
        file("key twice at the top",
             QByteArray(doc).replace("\"irq\":", "\"irq\": \"IRQ7\",\n    \"irq\":"),
             "the key \"irq\" appears more than once");
        // The replacement hits both ports, since both have a "termO". The message names Com A
        // because it comes first in the document.
        file("key twice in a port",
             QByteArray(doc).replace("\"termO\":", "\"termO\": null, \"termO\":"),
             "the key \"comA.termO\" appears more than once");
        file("key twice, once escaped",
             QByteArray(doc).replace("\"card\":", "\"c\\u0061rd\": \"KV-DUO-A\", \"card\":"),
             "the key \"card\" appears more than once");
        // "note" is not a key of the format, yet repeats inside it are refused too. The list adds
        // nothing to the reported path, which is "note.a".
        file("key twice in an object of its own",
             QByteArray(doc).replace("\"card\":", "\"note\": [{\"a\": 1, \"a\": 2}], \"card\":"),
             "the key \"note.a\" appears more than once");
        // The blanks go in just after the opening brace, where JSON allows them, so the size is
        // the file's one defect.
        QByteArray large = Document(everything());
        large.insert(1, QByteArray(kMaxFileSize, ' '));
        file("larger than 64 KB", large, "it is larger than 64 KB");
        // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends. A
        // reader that did not look at the kind of file first would hang on these rows instead of
        // failing.
        QTest::newRow("FIFO") << "fifo" << QByteArray() << "it is not a regular file";
        QTest::newRow("folder") << "folder" << QByteArray() << "it is not a regular file";
        QTest::newRow("device") << "device" << QByteArray() << "it is not a regular file";
        QTest::newRow("missing") << "missing" << QByteArray() << "there is no such file";
    }
    void badFile()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QString bad =
            path(QStringLiteral("bad-%1.cardsetup").arg(QLatin1String(QTest::currentDataTag())));
        // The folder outlives the rows, and mkfifo fails where the name is already taken. For the
        // missing file this removal is all the preparation there is.
        QFile::remove(bad);
        if (kind == QLatin1String("file")) {
            // The file is closed, and its content flushed, when f goes out of scope at the end of
            // this block, before the window reads it.
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(content), content.size());
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            bad = m_dir.path();
        } else if (kind == QLatin1String("device")) {
            bad = QStringLiteral("/dev/zero");
        }

        // A window that has a file and settings of its own.
        TMainForm form;
        form.ApplySettings(withAddress({}, 0x1C0));
        const QString good = path(QStringLiteral("good.cardsetup"));
        QVERIFY(form.Document()->SaveAs(good));
        // Both the values and the drawn controls are kept for comparison: a reader that applied
        // part of a bad file could change one without the other.
        const QByteArray before = Document(form.Settings());
        const QStringList drawn = shown(form);

        // Has to be in place before Open: the message box is modal and would otherwise wait for a
        // user.
        TMessageBoxWatch watch;
        watch.answer = [](const TMessageBoxWatch::Box &) { return QMessageBox::Ok; };
        QSignalSpy opened(form.Document(), &TSettingsDocument::settingsOpened);
        QVERIFY(!form.Document()->Open(bad));
        QCOMPARE(opened.size(), 0);
        QCOMPARE(watch.shown.size(), 1);
        const QString message = watch.shown.first().text;
        const QString lead = QStringLiteral("Cannot open the settings in %1: ").arg(bad);
        QVERIFY2(message.startsWith(lead + reason), qPrintable(message));
        // The start was compared with a reason that may be cut short, so the end of the sentence
        // is checked on its own.
        QVERIFY2(message.endsWith(QLatin1Char('.')), qPrintable(message));
        QCOMPARE(watch.shown.first().icon, QMessageBox::Warning);
        QCOMPARE(Document(form.Settings()), before);
        QCOMPARE(shown(form), drawn);
        QCOMPARE(form.Document()->FilePath(), good);
        QVERIFY(!form.Document()->IsModified());
    }

    // A failed write names the file and the reason, and the window's file stays.
    void saveFails()
    {
        TMainForm form;
        form.ApplySettings(everything());
        // A regular file stands where the path needs a folder. That fails for any user, while a
        // write-protected folder would not stop root.
        const QString blocker = path(QStringLiteral("a-file"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        const QString target = blocker + QStringLiteral("/settings.cardsetup");
        TMessageBoxWatch watch;
        watch.answer = [](const TMessageBoxWatch::Box &) { return QMessageBox::Ok; };
        QVERIFY(!form.Document()->SaveAs(target));
        QCOMPARE(watch.shown.size(), 1);
        QVERIFY2(watch.shown.first().text.startsWith(
                     QStringLiteral("Cannot save the settings to %1: ").arg(target)),
                 qPrintable(watch.shown.first().text));
        // The fixed words around the name take 30 characters, so 35 asks for at least six more
        // after them: the message has to carry a reason and not end at the colon.
        QVERIFY(watch.shown.first().text.size() > target.size() + 35);
        // The failed target must not become the window's file, and Save stays hidden because there
        // is still no file to save to.
        QCOMPARE(form.Document()->FilePath(), QString());
        QVERIFY(form.ui().SaveSettings1->isVisible() == false);
    }

    // Exit asks only where the settings came from or went to a file and changed since.
    void exitAsks_data()
    {
        QTest::addColumn<QString>("file");   // none, opened, saved
        QTest::addColumn<QString>("change"); // none, changed, changed back
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("fileHolds"); // the address the file holds afterwards

        const int save = QMessageBox::Save, discard = QMessageBox::Discard,
                  cancel = QMessageBox::Cancel;
        // Rows where no question is expected answer Cancel on purpose: if the question did appear,
        // the window would stay open and the row would fail on that as well. The empty last column
        // means there is no file of the window's to read.
        QTest::newRow("no file, changed") << "none"
                                          << "changed" << cancel << false << true << "";
        QTest::newRow("opened, unchanged") << "opened"
                                           << "none" << cancel << false << true << "2E0";
        QTest::newRow("opened, changed back") << "opened"
                                              << "changed back" << cancel << false << true << "2E0";
        QTest::newRow("opened, changed, Save") << "opened"
                                               << "changed" << save << true << true << "1A0";
        QTest::newRow("opened, changed, Discard") << "opened"
                                                  << "changed" << discard << true << true << "2E0";
        QTest::newRow("opened, changed, Cancel") << "opened"
                                                 << "changed" << cancel << true << false << "2E0";
        QTest::newRow("saved, changed, Cancel") << "saved"
                                                << "changed" << cancel << true << false << "2E0";
        QTest::newRow("saved, changed, Save") << "saved"
                                              << "changed" << save << true << true << "1A0";
    }
    void exitAsks()
    {
        QFETCH(QString, file);
        QFETCH(QString, change);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closes);
        QFETCH(QString, fileHolds);
        const QString saved = path(QStringLiteral("exit.cardsetup"));
        // A file left by the row before would hide a failed save.
        QFile::remove(saved);
        {
            TMainForm source;
            source.ApplySettings(everything());
            QVERIFY(source.Document()->SaveAs(saved));
        }

        TMainForm form;
        form.show();
        if (file == QLatin1String("opened")) {
            QVERIFY(form.Document()->Open(saved));
        } else {
            form.ApplySettings(everything());
            if (file == QLatin1String("saved"))
                QVERIFY(form.Document()->SaveAs(saved));
        }
        QCOMPARE(form.ui().SaveSettings1->isVisible(), file != QLatin1String("none"));
        // Through the popup's input, as the user types.
        emit form.ui().BasePanel->entered();
        if (change != QLatin1String("none"))
            form.ui().BaseEdit->setText(QStringLiteral("1A0"));
        // The address is back at the file's 2E0, so nothing is unsaved: what counts is the
        // difference from the file, not that an edit took place.
        if (change == QLatin1String("changed back"))
            form.ui().BaseEdit->setText(QStringLiteral("2E0"));

        TMessageBoxWatch watch;
        watch.answer = [answer](const TMessageBoxWatch::Box &) {
            return QMessageBox::StandardButton(answer);
        };
        form.ui().Exit2->trigger();
        QCOMPARE(watch.shown.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(watch.shown.first().text,
                     QStringLiteral("The settings have changed since they were last saved in %1.")
                         .arg(QDir::toNativeSeparators(saved)));
            QCOMPARE(watch.shown.first().buttons,
                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            // Escape must be the harmless answer, which leaves the window open and the changes in
            // it.
            QCOMPARE(watch.shown.first().escapeButton, QMessageBox::Cancel);
        }
        QCOMPARE(form.isVisible(), !closes);
        if (!fileHolds.isEmpty()) {
            // Reads the file itself and not the window, since what counts is what the answer left
            // on disk: 1A0 after Save, 2E0 otherwise.
            const std::optional<TCardSettings> s = Read(saved, nullptr);
            QVERIFY(s);
            QCOMPARE(HexText(s->BaseAddress), fileHolds);
        }
    }

    // Open asks the same question first; cancelled, it asks for no file.
    void openAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opensOther");
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
        QTest::newRow("Discard") << int(QMessageBox::Discard) << true;
        QTest::newRow("Save") << int(QMessageBox::Save) << true;
    }
    void openAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, opensOther);
        const QString first = path(QStringLiteral("first.cardsetup"));
        const QString other = path(QStringLiteral("other.cardsetup"));
        TMainForm form;
        form.ApplySettings(withIrq({}, 4));
        // The order matters: the file saved last is the window's, so "other" has to be written
        // before "first". It holds IRQ6 and no address.
        QVERIFY(form.Document()->SaveAs(other));
        form.ApplySettings(everything());
        QVERIFY(form.Document()->SaveAs(first));
        form.ui().BaseEdit->setText(QStringLiteral("1A0"));

        TMessageBoxWatch watch;
        watch.answer = [answer](const TMessageBoxWatch::Box &) {
            return QMessageBox::StandardButton(answer);
        };
        // Stands in for the user in the file dialog by picking "other", and counts the dialogs, so
        // that Cancel can be seen to stop before one appears.
        TFileDialogWatch dialogs;
        dialogs.path = other;
        form.ui().OpenSettings1->trigger();
        QCOMPARE(watch.shown.size(), 1);
        QCOMPARE(dialogs.shown, opensOther ? 1 : 0);
        QCOMPARE(form.Document()->FilePath(), opensOther ? other : first);
        // After opening "other" the window shows IRQ6 and, with no address in that file, the
        // starting 300. After Cancel it keeps IRQ5 and the unsaved 1A0.
        QCOMPARE(form.ui().IRQBox->currentText(),
                 opensOther ? QStringLiteral("IRQ6") : QStringLiteral("IRQ5"));
        QCOMPARE(form.ui().BaseEdit->text(),
                 opensOther ? QStringLiteral("300") : QStringLiteral("1A0"));
        const std::optional<TCardSettings> s = Read(first, nullptr);
        QVERIFY(s);
        // Save must write to the file being left, not to the one about to be opened.
        QCOMPARE(HexText(s->BaseAddress),
                 answer == QMessageBox::Save ? QStringLiteral("1A0") : QStringLiteral("2E0"));
    }

    // The title names the window's file and marks changes not saved there; with no
    // file it is the program's own.
    void titleFollowsTheFile()
    {
        TMainForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Setup"));
        QCOMPARE(form.windowFilePath(), QString());
        enterPanels(form);
        form.ui().BaseEdit->setText(QStringLiteral("2A0"));
        // Without a file there is nothing the values could differ from, so a change alone does not
        // mark the window.
        QVERIFY(!form.isWindowModified());
        QCOMPARE(form.windowTitle(), QStringLiteral("Setup"));

        // The name contains Qt's own placeholder for the modified mark. In a title, "[*]" has to
        // be doubled to appear as text, hence the doubled one inside the name below and the single
        // one after it, which is the real mark.
        const QString file = path(QStringLiteral("title [*] & co.cardsetup"));
        QSignalSpy modified(form.Document(), &TSettingsDocument::modificationChanged);
        QVERIFY(form.Document()->SaveAs(file));
        QCOMPARE(form.windowFilePath(), file);
        QCOMPARE(form.windowTitle(), QStringLiteral("title [*][*] & co.cardsetup[*] \u2014 Setup"));
        QVERIFY(!form.isWindowModified());
        form.ui().BaseEdit->setText(QStringLiteral("320"));
        QVERIFY(form.isWindowModified());
        form.ui().BaseEdit->setText(QStringLiteral("2A0"));
        QVERIFY(!form.isWindowModified());
        form.ui().BaseEdit->setText(QStringLiteral("340"));
        QVERIFY(form.Document()->Save());
        QVERIFY(!form.isWindowModified());
        // Once each way per change of state, not per keystroke.
        QCOMPARE(modified.size(), 4);
    }

    // Open Recent: most recent first, at most eight, gone files left out, Clear List.
    void recentFiles()
    {
        QSettings().remove(QStringLiteral("RecentFiles"));
        QStringList files;
        {
            TMainForm form;
            for (int i = 0; i < 10; ++i) {
                files.prepend(path(QStringLiteral("recent%1.cardsetup").arg(i)));
                QVERIFY(form.Document()->SaveAs(files.first()));
            }
            // Saved again: first again, not twice.
            QVERIFY(form.Document()->SaveAs(files.at(3)));
            // The list kept here mirrors what the program should hold. After ten saves the newest,
            // recent9, is first; index 3 is recent6, which moves to the front and leaves 6, 9, 8,
            // 7, 5 and so on.
            files.move(3, 0);
        }
        // From one run to the next.
        TMainForm form;
        // The window above is gone, so this one can know the files just from the stored settings.
        // The two oldest, recent1 and recent0, have dropped off the end.
        QCOMPARE(form.RecentFiles()->Files(), files.mid(0, TRecentFiles::kMaxFiles));
        QVERIFY(QFile::remove(files.at(1)));
        QMenu *menu = form.ui().OpenRecent1;
        // The menu is brought up to date when it is about to show, and this is also when a deleted
        // file, here recent9, leaves the list. Seven entries remain; those that dropped off
        // earlier do not come back.
        emit menu->aboutToShow();
        files.removeAt(1);
        QCOMPARE(form.RecentFiles()->Files(), files.mid(0, TRecentFiles::kMaxFiles - 1));
        QStringList captions;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                captions << a->text();
        // Seven files and Clear List; the separator was left out above.
        QCOMPARE(captions.size(), TRecentFiles::kMaxFiles - 1 + 1);
        QCOMPARE(captions.first(), QStringLiteral("&1 %1").arg(files.first()));
        QCOMPARE(captions.last(), QStringLiteral("&Clear List"));

        // An entry opens its file, after the question about unsaved changes.
        enterPanels(form);
        form.ui().BaseEdit->setText(QStringLiteral("2A0"));
        QVERIFY(form.Document()->SaveAs(path(QStringLiteral("current.cardsetup"))));
        form.ui().BaseEdit->setText(QStringLiteral("320"));
        emit menu->aboutToShow();
        TMessageBoxWatch watch;
        watch.answer = [](const TMessageBoxWatch::Box &) { return QMessageBox::Discard; };
        // The entry at 0 is current.cardsetup, the file just saved, so 1 is recent6, the first of
        // the files kept here.
        menu->actions().at(1)->trigger();
        QCOMPARE(watch.shown.size(), 1);
        QCOMPARE(form.Document()->FilePath(), files.first());
        QCOMPARE(form.RecentFiles()->Files().first(), files.first());

        emit menu->aboutToShow();
        menu->findChild<QAction *>(QStringLiteral("ClearRecentFiles"))->trigger();
        QCOMPARE(form.RecentFiles()->Files(), QStringList());
        emit menu->aboutToShow();
        // An emptied list still leaves an entry in the menu, but one that cannot be triggered.
        QCOMPARE(menu->actions().constFirst()->isEnabled(), false);
    }

    // A settings file dropped on the window opens as Open opens it.
    void drop_data()
    {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opens");
        const QString file = QStringLiteral("drop.cardsetup");
        QTest::addRow("settings file") << QStringList{file} << false << 0 << true;
        QTest::addRow("unsaved changes, Discard")
            << QStringList{file} << true << int(QMessageBox::Discard) << true;
        QTest::addRow("unsaved changes, Cancel")
            << QStringList{file} << true << int(QMessageBox::Cancel) << false;
        QTest::addRow("another kind of file")
            << QStringList{QStringLiteral("drop.pdf")} << false << 0 << false;
        QTest::addRow("two files") << QStringList{file, file} << false << 0 << false;
        // The URL carries the name's bytes, %E9 for Latin-1's e-acute.
        QTest::addRow("name not UTF-8")
            << QStringList{QStringLiteral("latin1")} << false << 0 << true;
        QTest::addRow("not a local file")
            << QStringList{QStringLiteral("https://example.org/drop.cardsetup")} << false << 0
            << false;
    }
    void drop()
    {
        QFETCH(QStringList, urls);
        QFETCH(bool, unsaved);
        QFETCH(int, answer);
        QFETCH(bool, opens);
        const bool latin1 = urls == QStringList{QStringLiteral("latin1")};
        const QByteArray latin1Name = QFile::encodeName(m_dir.path()) + "/dr\xe9p.cardsetup";
        // The byte E9 alone is not valid UTF-8, so the name goes through DecodeFileName, whose
        // text EncodeFileName turns back into the same bytes; nameNotUtf8 checks that.
        const QString dropped =
            latin1 ? card::DecodeFileName(latin1Name) : path(QStringLiteral("drop.cardsetup"));
        {
            TMainForm other;
            other.ApplySettings(withAddress({}, 0x180));
            QVERIFY(other.Document()->SaveAs(dropped));
        }
        TMainForm form;
        // Gives the window a file and then a different address, since without a file a change
        // raises no question.
        if (unsaved) {
            QVERIFY(form.Document()->SaveAs(path(QStringLiteral("mine.cardsetup"))));
            enterPanels(form);
            form.ui().BaseEdit->setText(QStringLiteral("2A0"));
        }
        const QString before = form.Document()->FilePath();
        QList<QUrl> list;
        // Three kinds of URL: the raw name with its bytes percent-encoded and its slashes kept, a
        // complete URL recognised by its colon, and a plain name turned into a path in the test
        // folder.
        for (const QString &u : urls)
            list << (latin1 ? QUrl::fromEncoded("file://" + latin1Name.toPercentEncoding("/"))
                     : u.contains(QLatin1Char(':')) ? QUrl(u)
                                                    : QUrl::fromLocalFile(path(u)));
        QMimeData data;
        data.setUrls(list);
        TMessageBoxWatch watch;
        watch.answer = [answer](const TMessageBoxWatch::Box &) {
            return QMessageBox::StandardButton(answer);
        };
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&form, &enter);
        // The row answered with Cancel is accepted here too: the drag offers a file that can be
        // opened, and the question comes after the drop.
        QCOMPARE(enter.isAccepted(), opens || unsaved);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Sent even where the drag was refused, so the drop itself has to turn the unsuitable data
        // away.
        QApplication::sendEvent(&form, &drop);
        // Lets work run that was put off until after the drop event; the checks below would
        // otherwise come too early.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(watch.shown.size(), unsaved ? 1 : 0);
        QCOMPARE(form.Document()->FilePath(), opens ? dropped : before);
        if (opens)
            QCOMPARE(HexText(form.Settings().BaseAddress), QStringLiteral("180"));
        // QDir does not list such a name, so the temporary folder could not remove it.
        if (latin1)
            ::unlink(latin1Name.constData());
    }

    // A name that is not UTF-8 (Latin-1's e-acute) opens, saves, stays in the recent list
    // and shows in the title, from the command line as from the menu.
    void nameNotUtf8()
    {
        QSettings().remove(QStringLiteral("RecentFiles"));
        const QByteArray folder = QFile::encodeName(m_dir.path());
        const QByteArray opened = folder + "/caf\xe9.cardsetup";
        const QByteArray saved = folder + "/\xe9t\xe9.cardsetup";
        {
            TMainForm writer;
            writer.ApplySettings(everything());
            QVERIFY(writer.Document()->SaveAs(card::DecodeFileName(opened)));
        }
        struct stat st;
        // Asks the system with the raw bytes, which proves the file exists under exactly this name
        // and not under a re-encoded one.
        QCOMPARE(::stat(opened.constData(), &st), 0);

        // As the command line hands it over.
        QByteArray program("card-setup");
        // argv needs writable characters, and these arrays own them; they have to live as long as
        // argv is used.
        QByteArray argument(opened);
        char *argv[] = {program.data(), argument.data(), nullptr};
        QString file;
        // Two arguments, the program's name and the file. No value comes back, and the file's name
        // arrives through the pointer.
        QCOMPARE(HandleCommandLine(2, argv, &file), std::nullopt);
        QCOMPARE(card::EncodeFileName(file), opened);

        TMainForm form;
        QVERIFY(form.Document()->Open(file));
        QCOMPARE(Document(form.Settings()), Document(everything()));
        // The byte that is no UTF-8 appears as the replacement character. This form is for
        // reading; it could not be turned back into the file's name.
        QCOMPARE(form.windowTitle(), QStringLiteral("caf\ufffd.cardsetup[*] \u2014 Setup"));
        QVERIFY(form.Document()->SaveAs(card::DecodeFileName(saved)));
        QCOMPARE(::stat(saved.constData(), &st), 0);
        QCOMPARE(card::EncodeFileName(form.RecentFiles()->Files().first()), saved);
        QCOMPARE(card::EncodeFileName(form.RecentFiles()->Files().at(1)), opened);

        // A message names it as a person can read it.
        TMessageBoxWatch watch;
        watch.answer = [](const TMessageBoxWatch::Box &) { return QMessageBox::Ok; };
        QVERIFY(!form.Document()->Open(card::DecodeFileName(folder + "/gone\xe9.cardsetup")));
        QCOMPARE(watch.shown.size(), 1);
        QVERIFY2(watch.shown.first().text.contains(
                     QStringLiteral("gone\ufffd.cardsetup: there is no such file")),
                 qPrintable(watch.shown.first().text));
        // QDir does not list such names, so the temporary folder could not remove them.
        ::unlink(opened.constData());
        ::unlink(saved.constData());
    }

    // The File menu: the file commands above the summary, Save once a file belongs to
    // the window, and the usual keys.
    void fileMenu()
    {
        TMainForm form;
        QStringList captions;
        for (QAction *a : form.ui().File1->actions())
            captions << a->text();
        // actions() lists hidden entries as well, so Save Settings is in here although no file
        // belongs to the window yet.
        QCOMPARE(captions, (QStringList{"&Open Settings...", "Open &Recent", "&Save Settings",
                                        "Save Settings &As...", "Settings S&ummary...", "&Exit"}));
        // Each entry its own key, with Save shown.
        form.ui().SaveSettings1->setVisible(true);
        // Collects the letter after each ampersand in lower case, here o, r, s, a, u and e. An
        // entry without an ampersand fails as well as a letter used twice.
        QSet<QChar> keys;
        for (const QString &c : captions) {
            const qsizetype amp = c.indexOf(QLatin1Char('&'));
            QVERIFY2(amp >= 0 && !keys.contains(c.at(amp + 1).toLower()), qPrintable(c));
            keys.insert(c.at(amp + 1).toLower());
        }
        // Has to be hidden again, or the checks below could not show that saving a file is what
        // makes the entry appear.
        form.ui().SaveSettings1->setVisible(false);
        QCOMPARE(form.ui().OpenSettings1->shortcut(), QKeySequence(QKeySequence::Open));
        QCOMPARE(form.ui().SaveSettings1->shortcut(), QKeySequence(QKeySequence::Save));
        QVERIFY(form.ui().SaveSettingsAs1->shortcuts().contains(
            QKeySequence(QStringLiteral("Ctrl+Shift+S"))));
        QVERIFY(!form.ui().SaveSettings1->isVisible());
        QVERIFY(form.Document()->SaveAs(path(QStringLiteral("menu.cardsetup"))));
        QVERIFY(form.ui().SaveSettings1->isVisible());
        // The card the files are for is the card the window sets up.
        QCOMPARE(form.ui().SetSup->CardNameA(), QLatin1String(kCardName));
    }
};

// The class is declared in a source file, so the moc output for its Q_OBJECT has to be included at
// the end; without it the meta-object would be missing when linking.
QTEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
