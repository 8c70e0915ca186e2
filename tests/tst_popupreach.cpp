// A hand on the program's own board: gliding from a circle to its popup keeps and pins
// the popup, going elsewhere closes it; a pinned popup takes the keyboard at its input
// control, and entering a panel again keeps what the user chose there.
#include "shownmainform.h"
#include <app/circles.h>
#include <controls/boardhighlight.h>
#include <controls/boardhighlight_p.h>
#include <controls/boardimage.h>
#include <controls/popupform.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <platform/messages.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The glides take a minute of real time. A run may take every count-th circle only,
// starting at the number-th (REACH_SHARD=number/count), so that runs side by side share
// them; without it, or with anything else in it, a run takes them all.
struct Shard
{
    int number = 1;
    int count = 1;
};

Shard ShardOfRun()
{
    const QList<QByteArray> parts = qgetenv("REACH_SHARD").split('/');
    if (parts.size() != 2)
        return {};
    bool numberOk = false;
    bool countOk = false;
    const int number = parts[0].toInt(&numberOk);
    const int count = parts[1].toInt(&countOk);
    if (!numberOk || !countOk || count < 1 || number < 1 || number > count)
        return {};
    return {number, count};
}

// The simulated pointer, telling the circles and popups what Qt tells them when a real
// pointer moves: enter, moves over a circle, leave.
class Hand
{
public:
    explicit Hand(TMainForm *form)
        : m_form(form)
    {}

    QPoint Pos() const { return m_pos; }

    void MoveTo(QPoint p)
    {
        m_pos = p;
        SetCursorPosOverride(p);
        QWidget *now = UnderPointer(p);
        if (now != m_under) {
            if (QWidget *old = m_under) {
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(old, &leave);
            }
            m_under = now;
            if (now) {
                const QPointF local = now->mapFromGlobal(QPointF(p));
                QEnterEvent enter(local, local, QPointF(p));
                QCoreApplication::sendEvent(now, &enter);
            }
        }
        if (auto *circle = qobject_cast<TBoardHighlight *>(now)) {
            const QPointF local = circle->mapFromGlobal(QPointF(p));
            QMouseEvent move(QEvent::MouseMove, local, local, QPointF(p), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(circle, &move);
        }
    }

    // From where the hand is to `to` at `speed` pixels a second, in real time; with
    // `part` below 1 the hand stops that far along the way. False when the moves came
    // late: on a busy machine the hand then jumped where a person's pointer glides.
    bool Glide(QPoint to, qreal speed, qreal part = 1)
    {
        const QPointF from(m_pos);
        const QPointF way = (QPointF(to) - from) * part;
        const qreal ms = std::hypot(way.x(), way.y()) / speed * 1000;
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longestGap = 0;
        for (;;) {
            const qint64 now = clock.elapsed();
            longestGap = std::max(longestGap, now - last);
            last = now;
            const qreal f = ms > 0 ? std::min<qreal>(1, now / ms) : 1;
            MoveTo((from + way * f).toPoint());
            if (f >= 1)
                break;
            QTest::qWait(4);
        }
        return longestGap <= kLateGapMs;
    }

    // A pointer's moves arrive every few milliseconds; a gap this long is a machine that
    // was busy elsewhere, not a hand.
    static constexpr qint64 kLateGapMs = 40;

    // The topmost window part under the pointer that cares: a visible popup, else a
    // circle of the board.
    QWidget *UnderPointer(QPoint p) const
    {
        for (TPopupForm *popup : m_form->findChildren<TPopupForm *>())
            if (popup->isVisible() && popup->frameGeometry().contains(p))
                return popup;
        const QList<QObject *> children = m_form->ui().BoardImage1->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (auto *h = qobject_cast<TBoardHighlight *>(*it))
                if (h->isVisible() && QRect(h->mapToGlobal(QPoint()), h->size()).contains(p))
                    return h;
        return nullptr;
    }

private:
    TMainForm *m_form;
    QPoint m_pos{-30000, -30000};
    QPointer<QWidget> m_under;
};

QPoint Centre(const QWidget *w)
{
    return w->mapToGlobal(w->rect().center());
}

// The popup a circle shows: its own or its linked circle's.
TPopupForm *PopupOf(TBoardHighlight *h)
{
    for (TBoardHighlight *m : THighlightGroup(h).Members())
        if (m->Popup())
            return m->Popup();
    return nullptr;
}

TBoardHighlight *OwnerOf(TBoardHighlight *h)
{
    for (TBoardHighlight *m : THighlightGroup(h).Members())
        if (m->Popup())
            return m;
    return h;
}

bool Shown(TPopupForm *p)
{
    return p && p->isVisible();
}

} // namespace

class TestPopupReach : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_form = ShowMainForm();
        QVERIFY(m_form);
        m_form->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        // Where a maximised window lies on the desktop; this platform leaves it where it
        // opened.
        m_form->move(0, 0);
        QTRY_COMPARE(m_form->frameGeometry().topLeft(), QPoint(0, 0));
        m_hand = std::make_unique<Hand>(m_form);
        // Every popup made once, so that the hand knows where each one lies.
        for (const CircleSpec &c : kCircles) {
            auto *h = m_form->Component<TBoardHighlight>(QString::fromLatin1(c.name));
            QVERIFY(h);
            Win::SendMessage(h, CM_MOUSEENTER);
            QVERIFY(Shown(PopupOf(h)));
            PopupOf(h)->Close();
        }
    }
    void cleanupTestCase()
    {
        if (m_glides > 0)
            qInfo("%d of %d glides to a popup came late; %d of those missed and were glided again",
                  m_lateGlides, m_glides, m_redoneGlides);
        m_hand.reset();
        CloseMainForm(m_form);
    }

    void init()
    {
        m_hand->MoveTo(Park());
        for (TPopupForm *p : m_form->findChildren<TPopupForm *>())
            p->Close();
        QTest::qWait(1);
    }

    void glides_data()
    {
        QTest::addColumn<QString>("circle");
        QTest::addColumn<QString>("way");
        QTest::addColumn<qreal>("speed");

        const Shard shard = ShardOfRun();
        int index = 0;
        for (const CircleSpec &c : kCircles) {
            if (index++ % shard.count != shard.number - 1)
                continue;
            for (qreal speed : {400.0, 800.0, 1600.0})
                QTest::addRow("%s, straight to the popup, %d px/s", c.name, int(speed))
                    << c.name << "to the popup" << speed;
            for (const char *way : {"away", "sideways", "stops halfway", "to another circle"})
                QTest::addRow("%s, %s, 800 px/s", c.name, way) << c.name << way << 800.0;
        }
    }

    void glides()
    {
        QFETCH(QString, circle);
        QFETCH(QString, way);
        QFETCH(qreal, speed);
        auto *h = m_form->Component<TBoardHighlight>(circle);
        Hand &hand = *m_hand;
        hand.MoveTo(Centre(h));
        TPopupForm *popup = PopupOf(h);
        QVERIFY(Shown(popup));
        QVERIFY(h->Lit());
        const QPoint target = popup->frameGeometry().center();
        const QPoint towards = target - Centre(h);
        // A popup that opens over its own circle has the pointer at once: it is pinned by
        // the leave itself, and no way to it is to be judged.
        const QRect circleRect(h->mapToGlobal(QPoint()), h->size());
        if (way != QLatin1String("to the popup") && popup->frameGeometry().intersects(circleRect))
            QSKIP("the popup lies over its circle on this screen");

        if (way == QLatin1String("to the popup")) {
            // A glide whose moves came late is glided again, a few times at most; each such
            // glide is counted and reported at the end.
            for (int attempt = 1;; ++attempt) {
                ++m_glides;
                const bool onTime = hand.Glide(target, speed);
                m_lateGlides += onTime ? 0 : 1;
                if (onTime || (Shown(popup) && OwnerOf(h)->Pinned()) || attempt == 3)
                    break;
                ++m_redoneGlides;
                init();
                hand.MoveTo(Centre(h));
                QVERIFY(Shown(popup));
            }
            QVERIFY(Shown(popup));
            QVERIFY(OwnerOf(h)->Pinned());
            QVERIFY(popup->CloseOnLeave());
            // Pinned as moving in pins: leaving the popup closes it once the grace is over.
            hand.MoveTo(Park());
            QTRY_VERIFY_WITH_TIMEOUT(!Shown(popup), TPopupForm::GraceMs() + 500);
            QVERIFY(!h->Lit());
            return;
        }
        TBoardHighlight *other = nullptr;
        // A way that crosses the popup reaches it: it closes as any leave does.
        bool grazes = false;
        if (way == QLatin1String("away")) {
            hand.Glide(Centre(h) - towards, speed, 0.5);
        } else if (way == QLatin1String("sideways")) {
            // Just off the circle toward the popup, then square to that way.
            const QRect circle(h->mapToGlobal(QPoint()), h->size());
            QPointF p = Centre(h);
            const QPointF step = QPointF(towards) / std::hypot(towards.x(), towards.y());
            while (circle.contains(p.toPoint()))
                p += step;
            hand.Glide((p + step * 4).toPoint(), speed);
            const QPoint from = hand.Pos();
            const QPoint to = from + QPoint(-towards.y(), towards.x()) / 2;
            for (qreal f = 0; f <= 1; f += 0.01)
                grazes = grazes ||
                         popup->frameGeometry().contains(from + (QPointF(to - from) * f).toPoint());
            hand.Glide(hand.Pos() + QPoint(-towards.y(), towards.x()), speed, 0.5);
        } else if (way == QLatin1String("stops halfway")) {
            // Halfway between the circle's edge and the popup's.
            const QRect circle(h->mapToGlobal(QPoint()), h->size());
            qreal out = 0, in = 0;
            for (qreal f = 0; f < 1; f += 0.005) {
                const QPoint p = Centre(h) + (QPointF(towards) * f).toPoint();
                if (!out && !circle.contains(p))
                    out = f;
                if (!in && popup->frameGeometry().contains(p))
                    in = f;
            }
            hand.Glide(target, speed, (out + in) / 2);
        } else {
            // The first circle of another block whose straight way does not cross the popup.
            for (const CircleSpec &c : kCircles) {
                auto *o = m_form->Component<TBoardHighlight>(QString::fromLatin1(c.name));
                bool crosses = false;
                for (qreal f = 0; f <= 1; f += 0.01)
                    crosses =
                        crosses || popup->frameGeometry().contains(
                                       Centre(h) + (QPointF(Centre(o) - Centre(h)) * f).toPoint());
                if (!THighlightGroup(h).Contains(o) && !crosses) {
                    other = o;
                    break;
                }
            }
            QVERIFY(other);
            hand.Glide(Centre(other), speed);
        }
        // Closed within the time limit of the way to a popup, never pinned; one that crossed
        // the popup once the grace after its leave is over.
        QTRY_VERIFY_WITH_TIMEOUT(!Shown(popup), grazes ? TPopupForm::GraceMs() + 1100 : 1100);
        QVERIFY(grazes || !OwnerOf(h)->Pinned());
        QVERIFY(!h->Lit());
        if (other) {
            // The other circle's popup opened as a hover opens it.
            QVERIFY(other->Lit());
            QVERIFY(Shown(PopupOf(other)));
            QVERIFY(!OwnerOf(other)->Pinned());
        }
    }

    // Coming back onto the circle keeps the popup hovered; the next way out is judged anew.
    void backOntoTheCircle()
    {
        Hand &hand = *m_hand;
        TBoardHighlight *h = m_form->ui().BaseHighlight;
        hand.MoveTo(Centre(h));
        TPopupForm *popup = PopupOf(h);
        const QPoint target = popup->frameGeometry().center();
        hand.Glide(target, 800, 0.3);
        hand.Glide(Centre(h), 800);
        QTest::qWait(300);
        QVERIFY(Shown(popup));
        QVERIFY(!h->Pinned());
        hand.Glide(target, 800);
        QVERIFY(h->Pinned());
    }

    // However a popup becomes pinned, its input control has the keyboard and the popup
    // is the active window.
    void pinnedPopupTakesTheKeyboard_data()
    {
        QTest::addColumn<QString>("circle");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("input");

        const QList<QPair<const char *, const char *>> circles{
            {"BaseHighlight", "BaseEdit"},      {"IRQHighlight", "IRQBox"},
            {"A485Highlight", "A485Box"},       {"BoardHighlight1", "B485Box"},
            {"ComA422Highlight", "TwoJumper3"},
        };
        for (const auto &[circle, input] : circles)
            for (const char *how : {"pointer", "click", "menu", "next from before", "start"})
                if (qstrcmp(how, "start") != 0 || qstrcmp(circle, "BaseHighlight") == 0)
                    QTest::addRow("%s, %s", circle, how) << circle << how << input;
    }

    void pinnedPopupTakesTheKeyboard()
    {
        QFETCH(QString, circle);
        QFETCH(QString, how);
        QFETCH(QString, input);
        auto *h = m_form->Component<TBoardHighlight>(circle);
        m_form->activateWindow();
        QTRY_VERIFY(m_form->isActiveWindow());
        // Opened and closed once before, as a user who came back to it.
        Hand &hand = *m_hand;
        hand.MoveTo(Centre(h));
        PopupOf(h)->Close();
        hand.MoveTo(Park());
        QVERIFY(!Shown(PopupOf(h)));

        if (how == QLatin1String("pointer")) {
            hand.MoveTo(Centre(h));
            hand.Glide(PopupOf(h)->frameGeometry().center(), 800);
        } else if (how == QLatin1String("click")) {
            hand.MoveTo(Centre(h));
            h->Click();
        } else if (how == QLatin1String("menu")) {
            MenuItem(h)->trigger();
        } else if (how == QLatin1String("next from before")) {
            TBoardHighlight *before = nullptr;
            const QList<QAction *> items = MenuOf(h)->actions();
            const int i = items.indexOf(MenuItem(h));
            QVERIFY(i >= 0);
            QAction *prev = items.at((i + items.size() - 1) % items.size());
            prev->trigger();
            for (TPopupForm *p : m_form->findChildren<TPopupForm *>())
                if (p->isVisible())
                    before = qobject_cast<TBoardHighlight *>(p->parent());
            QVERIFY(before);
            before->Popup()->findChild<QPushButton *>(QStringLiteral("NextButton"))->click();
        } else {
            Win::SendMessage(m_form->ui().BoardImage1, WM_SETUP_START);
        }
        TPopupForm *popup = PopupOf(h);
        QVERIFY(Shown(popup));
        QVERIFY(OwnerOf(h)->Pinned());
        QTRY_VERIFY(popup->isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), m_form->Component<QWidget>(input));
        // What the user types replaces the value.
        if (circle == QLatin1String("BaseHighlight")) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2E8"));
            QCOMPARE(m_form->ui().BaseEdit->text(), QStringLiteral("2E8"));
        } else if (circle == QLatin1String("IRQHighlight")) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("IRQ5"));
            QCOMPARE(m_form->ui().IRQBox->currentText(), QStringLiteral("IRQ5"));
        }
    }

    // A user's choice survives every later entry into its panel.
    void choiceSurvivesEntries_data()
    {
        QTest::addColumn<QString>("circle");
        QTest::addColumn<QString>("entry");

        for (const char *circle : {"IRQHighlight", "A485Highlight", "BoardHighlight1"})
            for (const char *entry : {"tab cycle", "shown again", "previous and next", "pointer"})
                QTest::addRow("%s, %s", circle, entry) << circle << entry;
    }

    void choiceSurvivesEntries()
    {
        QFETCH(QString, circle);
        QFETCH(QString, entry);
        auto *h = m_form->Component<TBoardHighlight>(circle);
        const bool irq = circle == QLatin1String("IRQHighlight");
        TComboBox *box = irq                                        ? m_form->ui().IRQBox
                         : circle == QLatin1String("A485Highlight") ? m_form->ui().A485Box
                                                                    : m_form->ui().B485Box;
        TTwoJumper *jumper = irq ? m_form->Component<TTwoJumper>(QStringLiteral("IRQ2"))
                             : circle == QLatin1String("A485Highlight") ? m_form->ui().A485
                                                                        : m_form->ui().B485;
        // IRQ5 closes the jumper beside "5"; "485 Transmit Disable" opens the port's jumper.
        const int choice = irq ? 3 : 0;
        const bool closed = irq;
        m_form->activateWindow();
        QTRY_VERIFY(m_form->isActiveWindow());
        Win::SendMessage(h, CM_MOUSEENTER);
        h->Click();
        TPopupForm *popup = PopupOf(h);
        QTRY_VERIFY(popup->isActiveWindow());
        box->setCurrentIndex(choice);
        emit box->activated(choice);
        QCOMPARE(jumper->Closed(), closed);

        if (entry == QLatin1String("tab cycle")) {
            QWidget *start = QApplication::focusWidget();
            QVERIFY(start);
            for (int i = 0; i < 40; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                if (QApplication::focusWidget() == start)
                    break;
            }
            QCOMPARE(QApplication::focusWidget(), start);
        } else if (entry == QLatin1String("shown again")) {
            popup->Close();
            Win::SendMessage(h, CM_MOUSEENTER);
            h->Click();
        } else if (entry == QLatin1String("previous and next")) {
            popup->findChild<QPushButton *>(QStringLiteral("NextButton"))->click();
            TPopupForm *next = nullptr;
            for (TPopupForm *p : m_form->findChildren<TPopupForm *>())
                if (p->isVisible())
                    next = p;
            QVERIFY(next && next != popup);
            next->findChild<QPushButton *>(QStringLiteral("PreviousButton"))->click();
        } else {
            popup->Close();
            Hand &hand = *m_hand;
            hand.MoveTo(Centre(h));
            hand.Glide(popup->frameGeometry().center(), 800);
        }
        QVERIFY(Shown(popup));
        QTRY_VERIFY(popup->isActiveWindow());
        QCOMPARE(box->ItemIndex(), choice);
        QCOMPARE(jumper->Closed(), closed);
        if (irq)
            for (int k = 0; k <= 10; ++k)
                QCOMPARE(m_form->Component<TTwoJumper>(QStringLiteral("IRQ%1").arg(k))->Closed(),
                         k == 2);
    }

private:
    // A place on the main window away from every circle and popup.
    QPoint Park() const { return m_form->mapToGlobal(QPoint(5, m_form->height() - 5)); }

    QMenu *MenuOf(TBoardHighlight *h) const
    {
        for (QAction *top : m_form->ui().MainMenu1->actions())
            if (QMenu *menu = top->menu())
                if (menu->actions().contains(MenuItem(h)))
                    return menu;
        return nullptr;
    }

    QAction *MenuItem(TBoardHighlight *h) const
    {
        for (QAction *top : m_form->ui().MainMenu1->actions())
            if (QMenu *menu = top->menu())
                for (QAction *a : menu->actions())
                    if (a->text() == h->Title())
                        return a;
        return nullptr;
    }

    TMainForm *m_form = nullptr;
    std::unique_ptr<Hand> m_hand;
    int m_glides = 0;
    int m_lateGlides = 0;
    int m_redoneGlides = 0;
};

QTEST_MAIN(TestPopupReach)
#include "tst_popupreach.moc"
