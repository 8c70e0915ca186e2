// Settings files at the card model's level, for every option of the card's table: each
// value written and read back, a key left null reads as never chosen, and a bad value
// or a missing key is reported by the key's own path.
#include <card/cardtable.h>
#include <card/settingsfile.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace cardsettings;

// Lets the settings travel through a QVariant, which addColumn and QFETCH use. The macro has to
// stand outside any namespace, hence the full name.
Q_DECLARE_METATYPE(cardsettings::TCardSettings)

namespace {

// Every value one option can take, each with that option alone chosen.
QList<QPair<QByteArray, TCardSettings>> valuesOf(const TOptionRow &row)
{
    // Each entry pairs a text for the test row's name with the settings. The text is not compared
    // with anything.
    QList<QPair<QByteArray, TCardSettings>> values;
    // Starts from fresh settings each time, so one value cannot leak into the next, and sets the
    // flag of this row's option alone.
    const auto chosen = [&row] {
        TCardSettings s;
        s.Chosen[size_t(row.id)] = true;
        return s;
    };
    switch (row.kind) {
    case TOptionKind::Address:
        // A 5 is the lowest address bit with a jumper, so neighbouring addresses are 0x20 apart.
        for (quint32 a = 0; a <= kAddressMask; a += 0x20) {
            TCardSettings s = chosen();
            s.BaseAddress = a;
            // The number and the jumpers describe the same address and have to be set together.
            s.Address = JumpersOfAddress(a);
            values.append({HexText(a).toLatin1(), s});
        }
        break;
    case TOptionKind::Irq:
        // An empty text marks the end of the list. Item 0, "None", is included: it is a choice of
        // its own, with all jumpers open, and differs from an option not chosen.
        for (int item = 0; !IrqItemText(item).isEmpty(); ++item) {
            TCardSettings s = chosen();
            s.Irq = JumpersOfIrqItem(item);
            values.append({IrqItemText(item).toLatin1(), s});
        }
        break;
    case TOptionKind::Mode485: {
        const QStringList items = InputItems(row);
        for (int item = 0; item < items.size(); ++item) {
            TCardSettings s = chosen();
            // `modeText` and `closed` are pointers to members, so the table row decides which
            // field is written and one branch serves each option of this kind.
            s.*row.modeText = items[item];
            s.*row.closed = Jumper485Closed(item);
            // The quotes keep the row name readable even for an item with an empty text.
            values.append({"\"" + items[item].toUtf8() + "\"", s});
        }
        break;
    }
    case TOptionKind::Switch:
        // "Removed" is a chosen value like "installed", so false has to come back as chosen and
        // not as null.
        for (const bool closed : {false, true}) {
            TCardSettings s = chosen();
            s.*row.closed = closed;
            values.append({closed ? "installed" : "removed", s});
        }
        break;
    }
    return values;
}

// Gives "object.key" for a key inside a nested object and the bare key for one at the top.
// everyValueReadsBack() splits this form at the dot again, and the expected error messages quote
// it.
QString keyPath(const TOptionRow &row)
{
    return row.fileObject ? QStringLiteral("%1.%2").arg(QLatin1String(row.fileObject),
                                                        QLatin1String(row.fileKey))
                          : QLatin1String(row.fileKey);
}

// The document with one key's value replaced, or removed when `value` is undefined.
QByteArray withKey(const QByteArray &document, const TOptionRow &row, const QJsonValue &value)
{
    // Working on the parsed JSON keeps the change independent of how the document is laid out. The
    // result may be formatted differently, which does not matter as it is only parsed.
    QJsonObject root = QJsonDocument::fromJson(document).object();
    const auto set = [&value, &row](QJsonObject &o) {
        // Undefined removes the key, while a null value is stored as null. The tests rely on that
        // difference: a missing key is an error, a null one is not.
        if (value.isUndefined())
            o.remove(QLatin1String(row.fileKey));
        else
            o.insert(QLatin1String(row.fileKey), value);
    };
    if (row.fileObject) {
        QJsonObject port = root.value(QLatin1String(row.fileObject)).toObject();
        set(port);
        // toObject() gave a copy, so the changed object must be put back or the edit would be
        // lost.
        root.insert(QLatin1String(row.fileObject), port);
    } else {
        set(root);
    }
    return QJsonDocument(root).toJson();
}

// Every option chosen, each 485 mode with an item of its list.
TCardSettings allChosen()
{
    // A document made from this has no null keys, so a test that spoils one key knows that any
    // complaint or unchosen option comes from that key.
    TCardSettings s;
    s.Chosen.fill(true);
    for (const TOptionRow &row : kOptionRows)
        if (row.modeText)
            s.*row.modeText = InputItems(row).first();
    return s;
}

} // namespace

// Tests writing and parsing together, with rows generated from `kOptionRows`. A new option in that
// table is covered without a change here, as long as its kind is handled in valuesOf().
class TestCardFile : public QObject
{
    Q_OBJECT
private slots:
    // One test row for each value of each option, named by key path and value so that a failure
    // points to both.
    void everyValueReadsBack_data()
    {
        QTest::addColumn<TCardSettings>("settings");
        QTest::addColumn<QString>("key");
        for (const TOptionRow &row : kOptionRows)
            for (const auto &value : valuesOf(row))
                QTest::addRow("%s %s", qPrintable(keyPath(row)), value.first.constData())
                    << value.second << keyPath(row);
    }

    // The value goes under the option's key and comes back whole; no other option is
    // chosen by it.
    void everyValueReadsBack()
    {
        QFETCH(TCardSettings, settings);
        QFETCH(QString, key);
        const QByteArray document = settingsfile::Document(settings);
        QString reason;
        const std::optional<TCardSettings> read = settingsfile::Parse(document, &reason);
        // On failure the parser's own reason is printed. The check also guards the uses of `*read`
        // below.
        QVERIFY2(read, qPrintable(reason));
        // Covers both directions: the chosen option is still chosen, and the keys of the others
        // did not turn into choices.
        QCOMPARE(read->Chosen, settings.Chosen);
        // Writing the parsed settings again and comparing the text covers whatever the document
        // holds, with no field-by-field comparison here.
        QCOMPARE(settingsfile::Document(*read), document);
        const QJsonObject root = QJsonDocument::fromJson(document).object();
        const QStringList path = key.split(QLatin1Char('.'));
        const QJsonValue value =
            path.size() == 2 ? root.value(path[0]).toObject().value(path[1]) : root.value(path[0]);
        // A writer and a reader that both mixed up two keys would still agree with each other.
        // Only one option is chosen, so its value under a wrong key would leave this one null.
        QVERIFY2(!value.isNull() && !value.isUndefined(), qPrintable(key));
    }

    // Three faults for each option: no key, a value of the wrong type, and a string that is not
    // among the option's words.
    void badKeyNamesItsPath_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("reason");
        for (const TOptionRow &row : kOptionRows) {
            const QString path = keyPath(row);
            // Undefined cannot be stored in JSON; withKey() takes it as the order to remove the
            // key.
            QTest::addRow("%s missing", qPrintable(path))
                << int(row.id) << QJsonValue(QJsonValue::Undefined)
                << QStringLiteral("the key \"%1\" is missing").arg(path);
            QTest::addRow("%s a number", qPrintable(path))
                << int(row.id) << QJsonValue(7) << QStringLiteral("\"%1\" is 7").arg(path);
            QTest::addRow("%s a wrong word", qPrintable(path))
                << int(row.id) << QJsonValue(QStringLiteral("closed"))
                << QStringLiteral("\"%1\" is \"closed\"").arg(path);
        }
    }

    void badKeyNamesItsPath()
    {
        // The option travels as an int, which Qt Test can carry without further declarations, and
        // is cast back to TOption for the table lookup.
        QFETCH(int, option);
        QFETCH(QJsonValue, value);
        QFETCH(QString, reason);
        const TCardSettings all = allChosen();
        const QByteArray document =
            withKey(settingsfile::Document(all), Row(TOption(option)), value);
        QString why;
        QVERIFY(!settingsfile::Parse(document, &why));
        // Only the start of the message is fixed, the part naming the path and the bad value; what
        // follows may differ between options.
        QVERIFY2(why.startsWith(reason), qPrintable(why));
    }

    // A null key leaves exactly its option unchosen.
    void nullKeyIsNotChosen_data()
    {
        QTest::addColumn<int>("option");
        for (const TOptionRow &row : kOptionRows)
            QTest::addRow("%s", qPrintable(keyPath(row))) << int(row.id);
    }

    void nullKeyIsNotChosen()
    {
        QFETCH(int, option);
        const TCardSettings all = allChosen();
        // A default QJsonValue is null, not undefined, so the key stays in the document and
        // parsing has to succeed.
        const QByteArray document =
            withKey(settingsfile::Document(all), Row(TOption(option)), QJsonValue());
        QString why;
        const std::optional<TCardSettings> read = settingsfile::Parse(document, &why);
        QVERIFY2(read, qPrintable(why));
        // Goes through all options, so a null that also cleared a neighbour, or cleared nothing,
        // fails.
        for (int o = 0; o < kOptionCount; ++o)
            QCOMPARE(read->IsChosen(TOption(o)), o != option);
    }
};

QTEST_GUILESS_MAIN(TestCardFile)
#include "tst_cardfile.moc"
