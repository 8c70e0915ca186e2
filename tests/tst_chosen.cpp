// An option is chosen when the user changes it or confirms it with Done, never because
// its popup was shown: each user action against what the summary's row, the settings file
// and the window's modified flag then say.
#include "filebytes.h"
#include "shownmainform.h"
#include <app/mainform.h>
#include <app/settingsdocument.h>
#include <card/cardsettings.h>
#include <card/cardtable.h>
#include <card/settingsfile.h>
#include <controls/boardhighlight.h>
#include <controls/popupform.h>
#include <controls/twojumper.h>
#include <platform/messages.h>
#include <platform/platformtesting.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace cardsettings;

namespace {

// The value a settings document holds under a key such as "baseAddress" or "comA/termO",
// as its JSON text ("null" for an option never chosen).
QString fileValue(const QByteArray &document, const QString &key)
{
    // A key such as "comA/termO" is walked one part at a time: the object under "comA" first, then
    // "termO" in it. Text that does not parse gives an empty object, and a step into something
    // that is no object gives an undefined value. Undefined is not null to Qt, so a key absent
    // from the document comes back as an empty string, and a row expecting "null" also proves that
    // the key was written.
    QJsonValue v = QJsonDocument::fromJson(document).object();
    for (const QString &part : key.split(QLatin1Char('/')))
        v = v.toObject().value(part);
    return v.isNull() ? QStringLiteral("null") : v.toString();
}

// The Settings menu's entry for a circle's title.
QAction *menuEntry(TMainForm &form, const QString &title)
{
    // The top menu is matched by its text with the mnemonic's ampersand, and the entry by the
    // exact title of the circle. A renamed menu or title therefore gives nullptr, which the caller
    // checks before it triggers anything.
    for (QAction *top : form.menuBar()->actions())
        if (top->menu() && top->text() == QLatin1String("&Settings"))
            for (QAction *a : top->menu()->actions())
                if (a->text() == title)
                    return a;
    return nullptr;
}

} // namespace

// Each data row gets a window of its own and a string of actions, played word by word in
// userActions. The end state is then read in three places: the summary row, the document a save
// would write and the modified flag.
class TestChosen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void userActions_data()
    {
        QTest::addColumn<QString>("circle");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("row");  // the summary's and the sheet's setting
        QTest::addColumn<QString>("file"); // the value a save writes
        QTest::addColumn<bool>("modified");

        // The options go into an int column because the test uses them as an index into the list
        // that SummaryRows returns.
        const int base = int(TOption::BaseAddress), irq = int(TOption::Irq),
                  termO = int(TOption::ComATermO), a485 = int(TOption::ComA485);
        const QString notChosen = NotChosenText();
        QTest::newRow("hovered and left")
            << "BaseHighlight"
            << "hover" << base << "baseAddress" << notChosen << "null" << false;
        QTest::newRow("opened from the menu, closed")
            << "BaseHighlight"
            << "menu" << base << "baseAddress" << notChosen << "null" << false;
        QTest::newRow("Next from the address popup: the address")
            << "BaseHighlight"
            << "next" << base << "baseAddress" << notChosen << "null" << false;
        QTest::newRow("Next from the address popup: the IRQ level it opens")
            << "BaseHighlight"
            << "next" << irq << "irq" << notChosen << "null" << false;
        // The later words act on whichever popup the word before them left open, so this row
        // leaves the Com A 485 popup and moves on again before the option is examined.
        QTest::newRow("Next and Previous through the Com A 485 popup")
            << "IRQHighlight"
            << "next previous previous" << a485 << "comA/rs485" << notChosen << "null" << false;
        QTest::newRow("closed with Escape")
            << "BaseHighlight"
            << "escape" << base << "baseAddress" << notChosen << "null" << false;
        QTest::newRow("closed by its close box")
            << "ComATermBHighlight"
            << "close" << termO << "comA/termO" << notChosen << "null" << false;
        // Done changes no value here: 300 is what the window shows from the start. The row differs
        // from the hovered one only in that the option now counts as chosen, so it is written and
        // the document becomes modified.
        QTest::newRow("address confirmed with Done") << "BaseHighlight"
                                                     << "done" << base << "baseAddress"
                                                     << "300 (I/O 300-31F)"
                                                     << "300" << true;
        QTest::newRow("IRQ None confirmed with Done") << "IRQHighlight"
                                                      << "done" << irq << "irq"
                                                      << "None"
                                                      << "None" << true;
        QTest::newRow("Term O confirmed with Done") << "ComATermBHighlight"
                                                    << "done" << termO << "comA/termO"
                                                    << "485 termination off"
                                                    << "removed" << true;
        QTest::newRow("address typed") << "BaseHighlight"
                                       << "type 2E0" << base << "baseAddress"
                                       << "2E0 (I/O 2E0-2FF)"
                                       << "2E0" << true;
        // A 5 stands for hexadecimal 20, so opening it turns the initial 300 into 320. The I/O
        // range shown is the 20 addresses from there, 320 to 33F.
        QTest::newRow("address jumper A 5 clicked")
            << "BaseHighlight"
            << "click AddressJumper5" << base << "baseAddress"
            << "320 (I/O 320-33F)"
            << "320" << true;
        QTest::newRow("Term O jumper clicked") << "ComATermBHighlight"
                                               << "click TwoJumper5" << termO << "comA/termO"
                                               << "485 termination on"
                                               << "installed" << true;
        // The value is chosen and written as in the typed row, but it came from the file just
        // opened, so the modified flag has to stay false.
        QTest::newRow("a file that chose the address opened") << "BaseHighlight"
                                                              << "open" << base << "baseAddress"
                                                              << "2E0 (I/O 2E0-2FF)"
                                                              << "2E0" << false;
    }
    void userActions()
    {
        QFETCH(QString, circle);
        QFETCH(QString, action);
        QFETCH(int, option);
        QFETCH(QString, key);
        QFETCH(QString, row);
        QFETCH(QString, file);
        QFETCH(bool, modified);

        TMainForm *form = ShowMainForm();
        QVERIFY(form);
        // A failing check returns from the function at once, so the window is closed by a guard
        // and not by a last statement.
        const auto close = qScopeGuard([form] { CloseMainForm(form); });
        // A window with a file that chooses nothing: the modified flag means something.
        const QString path = m_dir.filePath(QStringLiteral("nothing.cardsetup"));
        QVERIFY(PutFileBytes(path, settingsfile::Document(TCardSettings())));
        QVERIFY(form->Document()->Open(path));
        QVERIFY(!form->Document()->IsModified());

        auto *h = form->Component<TBoardHighlight>(circle);
        QVERIFY(h);
        // Circles are compared by title and not by pointer, so the popup is also found when
        // another circle with the same title holds it. The result is nullptr when none of them has
        // a visible popup.
        const auto popupOf = [form](TBoardHighlight *circle) -> TPopupForm * {
            for (TBoardHighlight *c : form->findChildren<TBoardHighlight *>())
                if (c->Title() == circle->Title() && c->Popup() && c->Popup()->isVisible())
                    return c->Popup();
            return nullptr;
        };
        // Every action but the menu's and the file's starts from the popup opened by a
        // click on its circle.
        if (action != QLatin1String("menu") && action != QLatin1String("open") &&
            action != QLatin1String("hover")) {
            Win::SendMessage(h, CM_MOUSEENTER);
            h->Click();
            QVERIFY(popupOf(h));
        }
        const QStringList words = action.split(QLatin1Char(' '));
        // The words "type" and "click" take the word after them as their argument by advancing i
        // themselves. An unknown word fails the row instead of being skipped.
        for (int i = 0; i < words.size(); ++i) {
            const QString &w = words[i];
            TPopupForm *popup = popupOf(h);
            if (w == QLatin1String("hover")) {
                Win::SendMessage(h, CM_MOUSEENTER);
                QVERIFY(popupOf(h));
                Win::SendMessage(h, CM_MOUSELEAVE);
                // The popup need not be gone when the message returns, so this check keeps the
                // event loop running until it is.
                QTRY_VERIFY(!popupOf(h));
            } else if (w == QLatin1String("menu")) {
                // The same entry opens the popup on the first trigger and closes it on the second.
                QAction *entry = menuEntry(*form, h->Title());
                QVERIFY(entry);
                entry->trigger();
                QVERIFY(popupOf(h));
                entry->trigger();
                QVERIFY(!popupOf(h));
            } else if (w == QLatin1String("next") || w == QLatin1String("previous")) {
                QVERIFY(popup);
                (w == QLatin1String("next") ? popup->NextButton() : popup->PreviousButton())
                    ->click();
                // Navigation goes on from the popup that opened.
                for (TBoardHighlight *c : form->findChildren<TBoardHighlight *>())
                    if (c->Popup() && c->Popup()->isVisible())
                        h = c;
            } else if (w == QLatin1String("escape")) {
                QTest::keyClick(popup, Qt::Key_Escape);
                QVERIFY(!popup->isVisible());
            } else if (w == QLatin1String("close")) {
                popup->close();
            } else if (w == QLatin1String("done")) {
                popup->DoneButton()->click();
                QVERIFY(!popup->isVisible());
            } else if (w == QLatin1String("type")) {
                QLineEdit *edit = form->ui().BaseEdit;
                // With the old text selected, the first key replaces it. The keys arrive singly,
                // so the window also sees the partial addresses 2 and 2E before 2E0.
                edit->selectAll();
                QTest::keyClicks(edit, words[++i]);
            } else if (w == QLatin1String("click")) {
                auto *j = form->Component<TTwoJumper>(words[++i]);
                QVERIFY(j);
                QTest::mouseClick(j, Qt::LeftButton);
            } else if (w == QLatin1String("open")) {
                // The flag, the number and the jumper states are set together, since a file that
                // chose the address has to carry all three in agreement.
                TCardSettings s;
                s.Chosen[size_t(TOption::BaseAddress)] = true;
                s.BaseAddress = 0x2E0;
                s.Address = JumpersOfAddress(0x2E0);
                const QString chosen = m_dir.filePath(QStringLiteral("address.cardsetup"));
                QVERIFY(PutFileBytes(chosen, settingsfile::Document(s)));
                QVERIFY(form->Document()->Open(chosen));
                // Its popup shown afterwards changes nothing either.
                Win::SendMessage(h, CM_MOUSEENTER);
                h->Click();
                QVERIFY(popupOf(h));
            } else {
                QFAIL(qPrintable(w));
            }
        }
        // Lets what the last action posted to the event loop run before the state is compared.
        QCoreApplication::processEvents();

        const TCardSettings &now = form->Settings();
        QCOMPARE(SummaryRows(now).at(option).Setting, row);
        // The document is built from the current settings in memory, so the row learns what a save
        // would write without saving and without touching the modified flag checked next.
        QCOMPARE(fileValue(settingsfile::Document(now), key), file);
        QCOMPARE(form->Document()->IsModified(), modified);
    }

private:
    // Shared by the rows, which write the same file names again. The folder and its files are
    // removed together with the test object.
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestChosen)
#include "tst_chosen.moc"
