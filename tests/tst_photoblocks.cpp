// Every jumper block looks the same on the card photograph as in its popup: its pins the
// same way round, the same number of jumpers in the same order, each with the same name
// beside it. An installer copies the block from one to the other, top to bottom.
//
// The photograph's side is read from its pixels (the gold posts of the headers and the
// contact strips of the shunts under each circle); the names printed beside the jumpers
// come from the table the photograph tool prints them from. The popup's side is the real
// popups of the main window, opened as a hover and a click open them.
#include "shownmainform.h"
#include "testsdir.h"
#include <app/circles.h>
#include <app/mainform.h>
#include <controls/boardhighlight.h>
#include <controls/boardimage.h>
#include <controls/popupform.h>
#include <controls/radiopanel.h>
#include <controls/twojumper.h>
#include <platform/messages.h>
#include <platform/picture.h>
#include <platform/stdctrls.h>
#include <tools/jumperblocks.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr QSize kPhotoSize(1128, 1264);

// One jumper as a person sees it: how its two pins stand and the name beside it.
struct SeenJumper
{
    PinPair pins;
    QString name;
};

// "A 5 side by side, A 6 side by side, ..." in the block's order.
QString describe(const QList<SeenJumper> &block)
{
    QStringList parts;
    for (const SeenJumper &j : block)
        parts << (j.name.isEmpty() ? QStringLiteral("(no name)") : j.name) +
                     (j.pins == PinPair::SideBySide ? QStringLiteral(" side by side")
                                                    : QStringLiteral(" one above the other"));
    return parts.join(QStringLiteral(", "));
}

// The jumpers of a popup's panel from the top down (left to right within a row), each with
// the label level with it just beside it, left or right.
QList<SeenJumper> popupBlock(const TRadioPanel *panel)
{
    QList<TTwoJumper *> jumpers = panel->findChildren<TTwoJumper *>(Qt::FindDirectChildrenOnly);
    std::sort(jumpers.begin(), jumpers.end(), [](const TTwoJumper *a, const TTwoJumper *b) {
        return std::make_pair(a->y(), a->x()) < std::make_pair(b->y(), b->x());
    });
    const QList<TLabel *> labels = panel->findChildren<TLabel *>(Qt::FindDirectChildrenOnly);
    QList<SeenJumper> block;
    for (const TTwoJumper *j : jumpers) {
        const QRect r = j->geometry();
        const TLabel *beside = nullptr;
        int best = 0;
        for (const TLabel *l : labels) {
            const QRect t = l->geometry();
            const int gap = std::max(r.left() - t.right(), t.left() - r.right());
            const int off = std::abs(t.center().y() - r.center().y());
            if (l->text().isEmpty() || gap > 12 || t.center().y() < r.top() ||
                t.center().y() > r.bottom())
                continue;
            if (!beside || off < best) {
                beside = l;
                best = off;
            }
        }
        const bool sideBySide = j->Orientation() == otUp || j->Orientation() == otDown;
        block.append({sideBySide ? PinPair::SideBySide : PinPair::OneAboveTheOther,
                      beside ? beside->text() : QString()});
    }
    return block;
}

// A circle's rectangle on the photograph, mapped from the board's 400 x 400 drawn area.
QRect onPhoto(const QRect &drawn)
{
    const double sx = kPhotoSize.width() / 400.0;
    const double sy = kPhotoSize.height() / 400.0;
    return QRectF(drawn.x() * sx, drawn.y() * sy, drawn.width() * sx, drawn.height() * sy)
        .toAlignedRect();
}

// A header post's gilded top, or a shunt's contact strip seen through its open top.
bool gold(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    return r > 120 && g > 90 && r >= g && r - b > 70 && g - b > 45;
}

struct GoldShape
{
    QPointF centre;
    QSize size;
};

// The gold shapes whose centres lie inside `under`.
QList<GoldShape> goldShapes(const QImage &photo, const QRect &under)
{
    const QRect area = under.adjusted(-8, -8, 8, 8) & photo.rect();
    std::vector<char> seen(size_t(area.width()) * size_t(area.height()), 0);
    const auto at = [&](QPoint p) -> char & {
        return seen[size_t(p.y() - area.top()) * size_t(area.width()) +
                    size_t(p.x() - area.left())];
    };
    QList<GoldShape> shapes;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (at(QPoint(x, y)) || !gold(photo.pixel(x, y)))
                continue;
            QRect box(x, y, 1, 1);
            QPointF sum;
            int count = 0;
            std::vector<QPoint> todo{QPoint(x, y)};
            at(QPoint(x, y)) = 1;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                box |= QRect(p, QSize(1, 1));
                sum += p;
                ++count;
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const QPoint q = p + d;
                    if (area.contains(q) && !at(q) && gold(photo.pixel(q))) {
                        at(q) = 1;
                        todo.push_back(q);
                    }
                }
            }
            const QPointF centre = sum / count;
            if (under.contains(centre.toPoint()))
                shapes.append({centre, box.size()});
        }
    return shapes;
}

// Values within a pin's width of each other, as one.
QList<double> lines(QList<double> values)
{
    std::sort(values.begin(), values.end());
    QList<double> out;
    for (double v : values)
        if (out.isEmpty() || v - out.last() > 12)
            out.append(v);
    return out;
}

// How the header under a circle reads, every post inside the circle: the posts stand in a
// grid of two columns (a jumper per row, pins side by side) or two rows (a jumper per
// column, pins one above the other); a shunt shows which way round its pair is. Returns an
// empty list and a reason when the pixels show no such header.
QList<PinPair> headerUnder(const QImage &photo, const QRect &under, QString *why)
{
    QList<QPointF> posts;
    QList<PinPair> shunts;
    for (const GoldShape &s : goldShapes(photo, under)) {
        const int longSide = std::max(s.size.width(), s.size.height());
        const int shortSide = std::min(s.size.width(), s.size.height());
        if (longSide <= 16 && shortSide >= 4) {
            posts << s.centre;
        } else if (longSide >= 24 && longSide <= 48 && shortSide <= 9) {
            // The strip spans both posts of its pair.
            const bool across = s.size.width() > s.size.height();
            const QPointF half =
                across ? QPointF(longSide / 2.0 - 3, 0) : QPointF(0, longSide / 2.0 - 3);
            posts << s.centre - half << s.centre + half;
            shunts << (across ? PinPair::SideBySide : PinPair::OneAboveTheOther);
        } else {
            *why = QStringLiteral("a gold shape of %1 x %2 pixels at %3, %4")
                       .arg(s.size.width())
                       .arg(s.size.height())
                       .arg(s.centre.x())
                       .arg(s.centre.y());
            return {};
        }
    }
    QList<double> xs, ys;
    for (const QPointF &p : posts) {
        // Inside the ring the circle draws, not only its rectangle.
        const QPointF d = p - QRectF(under).center();
        if (std::pow(d.x() / (under.width() / 2.0), 2) +
                std::pow(d.y() / (under.height() / 2.0), 2) >
            1) {
            *why = QStringLiteral("a post at %1, %2 outside the circle").arg(p.x()).arg(p.y());
            return {};
        }
        xs << p.x();
        ys << p.y();
    }
    const int cols = int(lines(xs).size());
    const int rows = int(lines(ys).size());
    if (posts.isEmpty() || posts.size() != cols * rows) {
        *why = QStringLiteral("%1 posts, in %2 columns and %3 rows")
                   .arg(posts.size())
                   .arg(cols)
                   .arg(rows);
        return {};
    }
    PinPair pins;
    if (cols == 2 && rows != 2)
        pins = PinPair::SideBySide;
    else if (rows == 2 && cols != 2)
        pins = PinPair::OneAboveTheOther;
    else if (cols == 2 && rows == 2 && !shunts.isEmpty())
        pins = shunts.first();
    else {
        *why = QStringLiteral("posts in %1 columns and %2 rows pair up no single way")
                   .arg(cols)
                   .arg(rows);
        return {};
    }
    for (PinPair s : shunts)
        if (s != pins) {
            *why = QStringLiteral("a shunt across the pairs of its header");
            return {};
        }
    return QList<PinPair>(pins == PinPair::SideBySide ? rows : cols, pins);
}

const JumperBlock *blockUnder(const char *circle)
{
    for (const JumperBlock &b : kJumperBlocks)
        if (std::strcmp(b.circle, circle) == 0)
            return &b;
    return nullptr;
}

// The circles that open a panel, from the top of the photograph down.
QList<const CircleSpec *> circlesOf(const QString &panel)
{
    QList<const CircleSpec *> circles;
    for (const CircleSpec &c : kCircles)
        if (panel == QLatin1String(c.panel))
            circles << &c;
    std::sort(circles.begin(), circles.end(), [](const CircleSpec *a, const CircleSpec *b) {
        return std::make_pair(a->bounds.top(), a->bounds.left()) <
               std::make_pair(b->bounds.top(), b->bounds.left());
    });
    return circles;
}

} // namespace

class TestPhotoBlocks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QFile f(TestsDir() + QStringLiteral("/../resources/card.jpg"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_photo = TJPEGImage(f.readAll()).Decode(kPhotoSize);
        QCOMPARE(m_photo.size(), kPhotoSize);

        m_form = ShowMainForm();
        QVERIFY(m_form);
        // Each popup opens as a hover and a click open it; its panel's entry builds what
        // the handlers build (the address jumpers).
        for (TBoardHighlight *h : m_form->ui().BoardImage1->findChildren<TBoardHighlight *>()) {
            Win::SendMessage(h, CM_MOUSEENTER);
            h->Click();
        }
        QTRY_COMPARE(m_form->ui().BasePanel->findChildren<TTwoJumper *>().size(), qsizetype(5));
    }
    void cleanupTestCase() { CloseMainForm(m_form); }

    void everyCircleHasOneBlock()
    {
        QStringList circles, blocks;
        for (const CircleSpec &c : kCircles)
            circles << QLatin1String(c.name);
        for (const JumperBlock &b : kJumperBlocks) {
            blocks << QLatin1String(b.circle);
            QVERIFY(b.jumpers >= 1 && b.jumpers <= int(b.labels.size()));
        }
        QCOMPARE(blocks, circles);
    }

    void blockOnThePhotographIsItsPopups_data();
    void blockOnThePhotographIsItsPopups();

private:
    QImage m_photo;
    TMainForm *m_form = nullptr;
};

void TestPhotoBlocks::blockOnThePhotographIsItsPopups_data()
{
    QTest::addColumn<QString>("panel");
    QStringList panels;
    for (const CircleSpec &c : kCircles)
        if (!panels.contains(QLatin1String(c.panel))) {
            panels << QLatin1String(c.panel);
            QStringList under;
            for (const CircleSpec *o : circlesOf(panels.last()))
                under << QLatin1String(o->name);
            QTest::addRow("%s under %s", c.panel, qPrintable(under.join(QStringLiteral(" + "))))
                << panels.last();
        }
}

void TestPhotoBlocks::blockOnThePhotographIsItsPopups()
{
    QFETCH(QString, panel);
    QList<SeenJumper> photo;
    TRadioPanel *shown = nullptr;
    for (const CircleSpec *c : circlesOf(panel)) {
        const JumperBlock *block = blockUnder(c->name);
        QVERIFY2(block, c->name);
        QString why;
        const QList<PinPair> pins = headerUnder(m_photo, onPhoto(c->bounds), &why);
        QVERIFY2(!pins.isEmpty(),
                 qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c->name), why)));
        // The names are printed where the table says the jumpers are: the pixels must
        // show the table's jumpers.
        const auto label = [block](int k) {
            return k < int(block->labels.size()) ? QLatin1String(block->labels[size_t(k)])
                                                 : QLatin1String();
        };
        QList<SeenJumper> printed, read;
        for (int k = 0; k < block->jumpers; ++k)
            printed.append({block->pins, label(k)});
        for (int k = 0; k < pins.size(); ++k)
            read.append({pins[k], label(k)});
        QCOMPARE(describe(read), describe(printed));
        photo += read;

        const auto *h =
            m_form->ui().BoardImage1->findChild<TBoardHighlight *>(QLatin1String(c->name));
        QVERIFY(h && h->RadioPanel());
        QCOMPARE(h->RadioPanel()->objectName(), panel);
        shown = h->RadioPanel();
    }
    QVERIFY2(qobject_cast<TPopupForm *>(shown->window()), "the panel is shown in its popup");
    QCOMPARE(describe(photo), describe(popupBlock(shown)));

    // The popup beside the photograph's block, for a person to compare.
    if (const QString dir = qEnvironmentVariable("SHOTS_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        QVERIFY(shown->window()->grab().save(
            QDir(dir).filePath(QStringLiteral("popup-%1.png").arg(panel))));
    }
}

QTEST_MAIN(TestPhotoBlocks)
#include "tst_photoblocks.moc"
