// The program's whole life in one run: start, the first idle moment, the Help window
// opening by itself, its Start button, every popup opened and closed, and the end. Also
// the run that the leak check watches under valgrind.
#include <app/mainform.h>
#include <controls/boardhighlight.h>
#include <controls/boardimage.h>
#include <controls/popupform.h>
#include <platform/application.h>
#include <platform/cursor.h>
#include <platform/menuitem.h>
#include <platform/messages.h>
#include <platform/platformtesting.h>
#include <supporter/helpform.h>
#include <supporter/setupsupporter.h>

#include <QPushButton>
#include <QTest>

class TestLifecycle : public QObject
{
    Q_OBJECT
private slots:
    void wholeRun()
    {
        QStringList errors;
        SetErrorReporter([&errors](const QString &m) { errors << m; });
        auto form = std::make_unique<TMainForm>();
        TScreen::SetMainForm(form.get());
        form->resize(1000, 700);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        TApplication::instance()->DoIdle();

        // The Help window opens on the timer's first tick; Start opens the first circle.
        THelpForm *help = form->ui().SetSup->HelpForm();
        QVERIFY(help);
        QTRY_VERIFY(help->isVisible());
        help->StartButton->click();
        QVERIFY(!help->isVisible());
        QVERIFY(form->ui().BaseHighlight->Popup());
        QTRY_VERIFY(form->ui().BaseHighlight->Popup()->isVisible());
        form->ui().BaseHighlight->Popup()->DoneButton()->click();

        // Every circle: hovered and left (closes), then opened and closed from the menu.
        SetCursorPosOverride(QPoint(-100, -100));
        const QList<TMenuItem *> items = form->findChildren<TMenuItem *>();
        QCOMPARE(items.size(), 10);
        for (QObject *c : form->ui().BoardImage1->children()) {
            auto *h = qobject_cast<TBoardHighlight *>(c);
            if (!h)
                continue;
            Win::SendMessage(h, CM_MOUSEENTER);
            Win::SendMessage(h, CM_MOUSELEAVE);
            QVERIFY(!h->Lit());
        }
        for (TMenuItem *item : items) {
            item->trigger();
            QVERIFY(item->Checked());
            item->trigger();
            QVERIFY(!item->Checked());
        }
        SetCursorPosOverride(std::nullopt);

        int popups = 0;
        for (TForm *f : TScreen::Forms())
            if (auto *p = qobject_cast<TPopupForm *>(f)) {
                ++popups;
                QVERIFY(!p->isVisible());
            }
        QCOMPARE(popups, 10); // the two IRQ circles share one

        // File > Exit ends the program; everything goes with the main window.
        form->ui().Exit2->trigger();
        form.reset();
        QCOMPARE(int(TScreen::Forms().size()), 0);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1String("; "))));
        SetErrorReporter({});
    }
};

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    TestLifecycle tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_lifecycle.moc"
