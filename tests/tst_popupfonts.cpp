// The controls of every popup keep the main window's font, and every label shows its
// whole text. Run at several QT_SCALE_FACTOR values by CTest.
#include "shownmainform.h"
#include <app/mainform.h>
#include <controls/boardhighlight.h>
#include <controls/boardimage.h>
#include <controls/popupform.h>
#include <platform/messages.h>
#include <platform/platformtesting.h>
#include <platform/stdctrls.h>

#include <QTest>

class TestPopupFonts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_form = ShowMainForm();
        QVERIFY(m_form);
        // Opens every popup, so that each panel has moved out of the main window.
        for (TBoardHighlight *h : m_form->ui().BoardImage1->findChildren<TBoardHighlight *>()) {
            Win::SendMessage(h, CM_MOUSEENTER);
            h->Click();
        }
    }
    void cleanupTestCase() { CloseMainForm(m_form); }

    void controlsKeepTheMainWindowFont_data();
    void controlsKeepTheMainWindowFont();

private:
    TMainForm *m_form = nullptr;
};

void TestPopupFonts::controlsKeepTheMainWindowFont_data()
{
    QTest::addColumn<QWidget *>("control");
    int popups = 0;
    for (TForm *f : TScreen::Forms()) {
        auto *popup = qobject_cast<TPopupForm *>(f);
        if (!popup)
            continue;
        ++popups;
        for (QWidget *w : popup->findChildren<QWidget *>()) {
            if (qobject_cast<TLabel *>(w) || qobject_cast<TEdit *>(w) ||
                qobject_cast<TComboBox *>(w))
                QTest::addRow("%s: %s", qPrintable(popup->Caption()), qPrintable(w->objectName()))
                    << w;
        }
    }
    QCOMPARE(popups, 10);
}

void TestPopupFonts::controlsKeepTheMainWindowFont()
{
    QFETCH(QWidget *, control);
    const QFontInfo main(m_form->font());
    // Bold captions keep their weight; family and size are the window's.
    const QFontInfo shown(control->font());
    QCOMPARE(shown.family(), main.family());
    QCOMPARE(shown.pixelSize(), main.pixelSize());
    if (auto *label = qobject_cast<TLabel *>(control); label && !label->text().isEmpty()) {
        const int advance = label->fontMetrics().horizontalAdvance(label->text());
        QVERIFY2(label->width() >= advance,
                 qPrintable(QStringLiteral("\"%1\" is %2 wide, its text %3")
                                .arg(label->text())
                                .arg(label->width())
                                .arg(advance)));
    }
}

QTEST_MAIN(TestPopupFonts)
#include "tst_popupfonts.moc"
