/*
 * Gathers card settings and a resource check's result into one value, TSheetContent, and turns
 * that value into plain text, HTML or a drawn page. The three outputs take their rows from
 * SummaryRows and number them by position, and SheetBadges puts matching numbers on the
 * photograph, so the order of the options ties text, table and picture together. The page is laid
 * out in millimetres through SheetPainter, while one scale on the painter shrinks it for smaller
 * paper. For a PDF the page is drawn into memory first and handed to card::SaveFile once drawing
 * has succeeded.
 */
#include <app/circles.h>
#include <app/settingssheet.h>
#include <card/cardtable.h>
#include <card/filename.h>
#include <card/savefile.h>
#include <controls/jumperpainter.h>
#include <hostcheck/hostcheck.h>
#include <platform/picture.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSysInfo>

#include <algorithm>
#include <array>

using namespace cardsettings;

namespace {

// In SheetHtml's rich text a < or & in a host name or remark would be read as markup; escaped, it
// shows as typed.
QString esc(const QString &s)
{
    return s.toHtmlEscaped();
}

QString position(bool closed)
{
    return closed ? QStringLiteral("installed") : QStringLiteral("removed");
}

// The page's drawn area in millimetres; a smaller page gets the whole sheet scaled down.
constexpr qreal kSheetWidth = 277;
// With the width this is A4 on its side, 297 x 210, less the 10 mm margins of DefaultSheetLayout.
constexpr qreal kSheetHeight = 190;
constexpr qreal kPhotoSide = 95;
// The photograph takes 0 to 95 and a 6 mm gutter follows, so the table starts at 101 and has 176
// mm up to the right edge.
constexpr qreal kTableLeft = kPhotoSide + 6;
// One pixel of the popups' jumpers on paper.
constexpr qreal kPinPixel = 0.25;
// Space above and below the contents of a table row, which makes a row 3 mm taller than its
// tallest cell.
constexpr qreal kPad = 1.5;
// A badge's side in the photograph's 400 x 400 units.
constexpr qreal kBadgeSide = 17;

// One drawn jumper of a block, in the popup's pixels from the block's top left.
struct DrawnJumper
{
    QString name;
    bool closed;
    QPoint at;
    QSize size; // as the popup shows it, turned
    TOrientationType orientation;
};

// Lists the jumpers in drawing order, not in index order: b.column[r] gives the index of the
// jumper that stands in row r. That index picks both the pin name and the state, so the two stay
// together.
QList<DrawnJumper> BlockOf(const TCardSettings &s, TOption option)
{
    const TOptionRow &row = Row(option);
    const TJumperBlock &b = row.block;
    // Side-by-side pins give a jumper 34 wide and 18 high, the others one 18 wide and 34 high.
    // Size and orientation have to change together, since DrawJumper derives the upright picture's
    // size from both.
    const TOrientationType o = b.pins == TPinPair::SideBySide ? otUp : otLeft;
    const QSize size = o == otLeft ? QSize(18, 34) : QSize(34, 18);
    QList<DrawnJumper> block;
    // Top to bottom as the popup stacks them.
    for (int r = 0; r < b.count; ++r) {
        const int k = b.column[size_t(r)];
        block.append({QLatin1String(b.jumpers[size_t(k)].pin), JumperClosed(s, row, k),
                      QPoint(0, b.spacing * r), size, o});
    }
    return block;
}

// Takes the lowest edge, so the space between jumpers is included. Three jumpers 18 high at a
// spacing of 20 end at 2 * 20 + 18 = 58 pixels, or 14.5 mm. An empty block gives 0, which leaves
// the row's height to its text.
qreal BlockHeight(const QList<DrawnJumper> &block)
{
    int bottom = 0;
    for (const DrawnJumper &j : block)
        bottom = std::max(bottom, j.at.y() + j.size.height());
    return bottom * kPinPixel;
}

// Text as typed: no ligature may turn "off" into a glyph that reads back as something else.
QFont SheetFont(const QFont &base, qreal points, bool bold = false, bool italic = false)
{
    QFont f = base;
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Takes positions and widths in millimetres and hands the painter device units, so the layout code
// needs no resolution. It borrows the painter, which has to outlive it, and keeps no running
// position: callers add the heights returned by Text to their own y.
class SheetPainter
{
public:
    SheetPainter(QPainter &painter, qreal mm)
        : p(painter)
        , m_mm(mm)
    {}

    QRectF Box(qreal x, qreal y, qreal w, qreal h) const
    {
        return QRectF(x * m_mm, y * m_mm, w * m_mm, h * m_mm);
    }
    // Draws wrapped text in the box from its top; the height it took, in millimetres.
    qreal Text(qreal x, qreal y, qreal w, const QFont &font, const QString &text,
               int flags = Qt::AlignLeft | Qt::AlignTop)
    {
        p.setFont(font);
        QRectF used;
        // The box reaches a full sheet height down from y, so that a long wrapped text is not
        // clipped at the box's bottom edge; used receives the area the text really took.
        p.drawText(Box(x, y, w, kSheetHeight), flags | Qt::TextWordWrap, text, &used);
        return used.height() / m_mm;
    }
    // Wraps as Text does, so the answer holds for a drawing with the same width and font. It
    // leaves its font set on the painter; Text sets its own before it draws.
    qreal TextHeight(qreal w, const QFont &font, const QString &text) const
    {
        p.setFont(font);
        return p.boundingRect(Box(0, 0, w, kSheetHeight), Qt::TextWordWrap, text).height() / m_mm;
    }

    QPainter &p;

private:
    qreal m_mm;
};

void DrawJumper(QPainter &p, const QRectF &target, const DrawnJumper &j)
{
    // The popups' own pictures, drawn finely enough for paper, on the page's white.
    TJumperPainter::Look look;
    look.background = clWhite;
    // j.size is the size of the turned jumper, so it is first converted back to the upright size,
    // drawn that way and then turned; target decides the final size on the page.
    const QImage upright = TJumperPainter::Upright(
        TJumperPainter::UprightSize(j.size, j.orientation), j.closed, look, 6.0);
    p.drawImage(target, TJumperPainter::Turned(upright, j.orientation));
}

// If the picture cannot be opened or decoded, a plain frame of the same size takes its place, and
// the rings and badges are still drawn where they belong.
void DrawPhotograph(SheetPainter &s, const QRectF &photoMm, const QFont &badgeFont)
{
    QPainter &p = s.p;
    const QRectF photo = s.Box(photoMm.x(), photoMm.y(), photoMm.width(), photoMm.height());
    QFile file(QStringLiteral(":/card.jpg"));
    bool drawn = false;
    if (file.open(QIODevice::ReadOnly)) {
        try {
            // Decoding may throw. drawn is set after the picture is on the page, so a failure in
            // any step before that leads to the frame below.
            const TJPEGImage jpeg(file.readAll());
            p.drawImage(photo, jpeg.Decode(QSize(800, 800)));
            drawn = true;
        } catch (const std::exception &) {
        }
    }
    if (!drawn) {
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(photo);
    }

    // Rings and badges in the photograph's 400 x 400 units.
    const QList<TSheetBadge> badges = SheetBadges();
    // Page units per photograph unit: with a side of 95 mm one unit is 0.2375 mm, so a badge of 17
    // comes out about 4 mm wide.
    const qreal k = photo.width() / 400.0;
    const auto onPage = [&](const QRectF &r) {
        return QRectF(photo.left() + r.x() * k, photo.top() + r.y() * k, r.width() * k,
                      r.height() * k);
    };
    // The pens, brushes, font and antialiasing set from here on are undone by the restore at the
    // end and do not reach the caller's drawing.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal line = photo.width() / kPhotoSide; // one millimetre
    for (const TSheetBadge &b : badges) {
        p.setPen(QPen(Qt::yellow, 0.5 * line));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(onPage(b.Ring));
    }
    p.setFont(badgeFont);
    // A second pass after the rings, so that a badge covers the part of a ring it overlaps and its
    // number stays readable.
    for (const TSheetBadge &badge : badges) {
        const QRectF b = onPage(badge.Badge);
        p.setPen(QPen(Qt::black, 0.2 * line));
        p.setBrush(Qt::white);
        p.drawEllipse(b);
        p.drawText(b, Qt::AlignCenter, QString::number(badge.Row));
    }
    p.restore();
}

} // namespace

// Rings, places and kCircles share one index, because BadgePlaces returns one place per ring in
// the same order. Row is the option's value plus one, as the tables count from 1: the option with
// value 0 gets badge 1. The options' values and the order of SummaryRows therefore have to stay in
// step.
QList<TSheetBadge> SheetBadges()
{
    QList<QRectF> rings;
    for (const CircleSpec &c : kCircles)
        rings.append(QRectF(c.bounds));
    const QList<QRectF> places = BadgePlaces(rings, kBadgeSide, QRectF(0, 0, 400, 400));
    QList<TSheetBadge> badges;
    // The summary has one row per option in the options' order.
    for (qsizetype i = 0; i < rings.size(); ++i)
        badges.append({rings[i], places[i], int(kCircles[i].option) + 1});
    return badges;
}

TSheetContent SheetContent(const TCardSettings &settings, const QString &cardName,
                           const TResourceCheckResult &check)
{
    TSheetContent c;
    c.CardName = cardName;
    c.Settings = settings;
    c.Host = QSysInfo::machineHostName();
    c.CheckedAt = check.Time;
    c.Version = QCoreApplication::applicationVersion();
    // Unless Done is set, Checks stays empty and the outputs have no check lines to loop over. The
    // order here, Io before Irq, is the order in which they are shown.
    if (check.Done)
        c.Checks = {check.Io, check.Irq};
    c.Limits = check.Limits;
    return c;
}

// Runs CheckSettings on the spot and passes its result on, so both overloads fill the content in
// the same way.
TSheetContent SheetContent(const TCardSettings &settings, const QString &cardName,
                           const hostcheck::HostReport &report)
{
    return SheetContent(settings, cardName, CheckSettings(settings, report));
}

QString SlotRemark(const TCardSettings &settings)
{
    // The jumper pattern is turned into an item and the item into a level, which may be missing;
    // that is tested before *level is read. Level 9 gives an empty string, level 10 the sentence.
    const std::optional<int> level = IrqLevelOfItem(IrqItemOfJumpers(settings.Irq));
    if (!settings.IsChosen(TOption::Irq) || !level || *level < 10)
        return QString();
    return QStringLiteral("IRQ %1 is carried only by the bus's 16-bit connector: the card must "
                          "sit in a 16-bit slot.")
        .arg(*level);
}

// The slot's sentence comes first, then the limits in their given order. RenderSettingsSheet does
// not use this list: it takes SlotRemark and Limits separately, to set them in different fonts.
QStringList SheetRemarks(const TSheetContent &content)
{
    QStringList remarks;
    if (const QString slot = SlotRemark(content.Settings); !slot.isEmpty())
        remarks << slot;
    return remarks + content.Limits;
}

QString SheetPlainText(const TSheetContent &content)
{
    QStringList lines{QStringLiteral("%1 settings").arg(content.CardName)};
    const QList<TSummaryRow> rows = SummaryRows(content.Settings);
    for (int i = 0; i < rows.size(); ++i) {
        // One arg call with both texts replaces both marks in a single pass, so a "%3" inside the
        // option's text would not be filled with the setting.
        QString line = QStringLiteral("%1. %2: %3").arg(i + 1).arg(rows[i].Option, rows[i].Setting);
        if (!rows[i].Jumpers.isEmpty())
            line += QStringLiteral("; jumpers: ") + rows[i].Jumpers;
        lines << line;
    }
    lines << QString() << QStringLiteral("Resource check on %1").arg(content.Host);
    for (const hostcheck::CheckLine &check : content.Checks) {
        lines << check.verdict;
        for (const QString &detail : {check.basis, check.note})
            if (!detail.isEmpty())
                lines << QStringLiteral("  ") + detail;
    }
    for (const QString &remark : SheetRemarks(content))
        lines << remark;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Follows the order of SheetPlainText: the table, a paragraph per check with its details in
// italics, then the remarks. Each inserted text passes through esc while the fixed markup does
// not, and a new field has to do the same.
QString SheetHtml(const TSheetContent &content)
{
    QString h = QStringLiteral("<html><body><h3>%1 settings</h3>").arg(esc(content.CardName));
    h += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"3\" border=\"1\" width=\"100%\">"
                        "<tr><th>No.</th><th>Option</th><th>Setting</th><th>Jumpers</th></tr>");
    const QList<TSummaryRow> rows = SummaryRows(content.Settings);
    for (int i = 0; i < rows.size(); ++i)
        h += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                 .arg(i + 1)
                 .arg(esc(rows[i].Option), esc(rows[i].Setting), esc(rows[i].Jumpers));
    h += QStringLiteral("</table><p><b>Resource check on %1</b></p>").arg(esc(content.Host));
    for (const hostcheck::CheckLine &check : content.Checks) {
        h += QStringLiteral("<p>%1").arg(esc(check.verdict));
        for (const QString &detail : {check.basis, check.note})
            if (!detail.isEmpty())
                h += QStringLiteral("<br/><i>%1</i>").arg(esc(detail));
        h += QStringLiteral("</p>");
    }
    for (const QString &remark : SheetRemarks(content))
        h += QStringLiteral("<p>%1</p>").arg(esc(remark));
    return h + QStringLiteral("</body></html>");
}

// Rings are served in order and a placed badge is not moved again, so the order of the rings
// affects the result. Rings count as their bounding rectangles, not as ellipses. The bounds must
// be at least one badge wide and high, or the clamps below get a lower limit above the upper one.
QList<QRectF> BadgePlaces(const QList<QRectF> &rings, qreal badge, const QRectF &bounds)
{
    const qreal gap = 1;
    QList<QRectF> placed;
    for (const QRectF &r : rings) {
        const QPointF c = r.center();
        // Top left corners of the candidates, the preferred ones first. For a ring from (100, 100)
        // to (160, 140) and a badge of 17 the first is (154.33, 88.67), which overlaps the ring's
        // corner by 5.67 x 5.67.
        const QList<QPointF> corners = {
            {r.right() - badge / 3, r.top() - badge + badge / 3}, // above right, as a tag
            {r.left() - badge + badge / 3, r.top() - badge + badge / 3},
            {c.x() - badge / 2, r.top() - badge - gap},
            {r.right() + gap, c.y() - badge / 2},
            {r.left() - badge - gap, c.y() - badge / 2},
            {c.x() - badge / 2, r.bottom() + gap},
            {r.right() - badge / 3, r.bottom() - badge / 3},
            {r.left() - badge + badge / 3, r.bottom() - badge / 3},
            {r.right() + gap, r.top() - badge - gap},
            {r.left() - badge - gap, r.top() - badge - gap},
        };
        // The first place that covers nothing, else the one that covers least.
        QRectF best;
        // Negative means that no candidate has been judged yet; a real cover is 0 or more.
        qreal bestCover = -1;
        for (const QPointF &at : corners) {
            QRectF b(at, QSizeF(badge, badge));
            // Moving a badge back inside can push it onto its ring. With a ring ending at 395 and
            // bounds at 400, the first candidate moves from 389.33 to 383 and overlaps the ring by
            // 12 instead of 5.67 in width, which then counts as cover.
            b.moveLeft(std::clamp(b.left(), bounds.left(), bounds.right() - badge));
            b.moveTop(std::clamp(b.top(), bounds.top(), bounds.bottom() - badge));
            qreal cover = 0;
            for (const QRectF &o : rings) {
                // For a badge of 17 the overlap allowed on its own ring is 5.67 x 5.67, about
                // 32.1; the tiny addition absorbs rounding. The own ring is recognised by its
                // rectangle, so an identical second ring is treated alike.
                const QRectF i = b.intersected(o);
                // Its own ring only where the badge sits on more than its edge.
                if (o == r && i.width() * i.height() <= (badge / 3) * (badge / 3) + 1e-9)
                    continue;
                cover += i.width() * i.height();
            }
            for (const QRectF &o : placed) {
                // Widening the candidate by the gap keeps neighbouring badges one unit apart.
                const QRectF i = b.adjusted(-gap, -gap, gap, gap).intersected(o);
                cover += i.width() * i.height();
            }
            // Strictly less, so that of two equal covers the earlier, preferred place stays.
            if (bestCover < 0 || cover < bestCover) {
                best = b;
                bestCover = cover;
            }
            if (cover == 0)
                break;
        }
        placed.append(best);
    }
    return placed;
}

// Draws the left column downwards, then returns to the same height for the table. The device must
// not have another painter active on it, and error may be null.
bool RenderSettingsSheet(QPagedPaintDevice &device, const TSheetContent &content, QString *error)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("The page could not be drawn on");
        return false;
    }
    // Device units per millimetre, 300 / 25.4 = 11.81 at 300 dpi; the horizontal resolution serves
    // both directions.
    const qreal mm = device.logicalDpiX() / 25.4;
    // Shrinks but does not enlarge. US Letter on its side with 10 mm margins leaves 259.4 mm of
    // width, so the factor is 259.4 / 277 = 0.94. Being set on the painter, it applies to text,
    // lines and pictures alike, and the layout below keeps its fixed millimetres.
    const qreal fit =
        std::min({1.0, device.width() / (kSheetWidth * mm), device.height() / (kSheetHeight * mm)});
    painter.scale(fit, fit);
    SheetPainter s(painter, mm);
    painter.setPen(Qt::black);

    const QFont base;
    const QFont title = SheetFont(base, 15, true);
    const QFont body = SheetFont(base, 8.5);
    const QFont bold = SheetFont(base, 8.5, true);
    const QFont small = SheetFont(base, 7.5);
    const QFont note = SheetFont(base, 7.5, false, true);
    const QFont pins = SheetFont(base, 7);

    s.Text(0, 0, kSheetWidth, title, QStringLiteral("%1 settings").arg(content.CardName));
    QString stamp =
        QStringLiteral("Checked on %1, %2")
            .arg(content.Host.isEmpty() ? QStringLiteral("this computer") : content.Host,
                 QLocale().toString(content.CheckedAt, QLocale::LongFormat));
    if (!content.Version.isEmpty())
        stamp += QStringLiteral(", by Card Setup %1").arg(content.Version);
    s.Text(0, 1.5, kSheetWidth, small, stamp, Qt::AlignRight | Qt::AlignTop);

    // Left: where the blocks are, and what the computer says.
    const QList<TSummaryRow> rows = SummaryRows(content.Settings);
    const qreal top = 11;
    DrawPhotograph(s, QRectF(0, top, kPhotoSide, kPhotoSide), SheetFont(base, 7, true));
    qreal y = top + kPhotoSide + 1.5;
    // From here y is the running bottom of the left column: Text returns the height after
    // wrapping, so a longer text pushes down what follows.
    y += s.Text(0, y, kPhotoSide, note,
                QStringLiteral("The photograph shows where each jumper block is; the numbers "
                               "are the rows of the table. Its caps are not your settings: set "
                               "every block as drawn in its row.")) +
         3;
    y += s.Text(0, y, kPhotoSide, bold,
                QStringLiteral("Resource check on %1")
                    .arg(content.Host.isEmpty() ? QStringLiteral("this computer") : content.Host)) +
         1;
    for (const hostcheck::CheckLine &check : content.Checks) {
        y += s.Text(0, y, kPhotoSide, body, check.verdict);
        for (const QString &detail : {check.basis, check.note})
            if (!detail.isEmpty())
                y += s.Text(2, y, kPhotoSide - 2, note, detail);
        y += 1;
    }
    // The text starts at y + 1 and y grows by its height plus 2, which leaves one millimetre above
    // the sentence and one below.
    if (const QString slot = SlotRemark(content.Settings); !slot.isEmpty())
        y += s.Text(0, y + 1, kPhotoSide, bold, slot) + 2;
    if (!content.Limits.isEmpty()) {
        y += 1;
        y += s.Text(0, y, kPhotoSide, bold, QStringLiteral("What the check could not see"));
        for (const QString &limit : content.Limits)
            y += s.Text(0, y, kPhotoSide, small, QStringLiteral("- ") + limit) + 0.5;
    }

    // Right: one row per option with its block drawn as it must be set.
    const qreal colNo = kTableLeft, colOption = colNo + 8, colSetting = colOption + 30,
                colBlock = colSetting + 48, right = kSheetWidth;
    y = top;
    // The heading has no padding above it, so y later moves on by the text's height and one kPad,
    // not two, before the line is drawn.
    const qreal headHeight = s.Text(colNo, y, 8, bold, QStringLiteral("No.")) + 2 * kPad;
    s.Text(colOption, y, 30, bold, QStringLiteral("Option"));
    s.Text(colSetting, y, 48, bold, QStringLiteral("Setting"));
    s.Text(colBlock, y, right - colBlock, bold, QStringLiteral("Set the jumpers like this"));
    y += headHeight - kPad;
    painter.setPen(QPen(Qt::black, 0.3 * mm));
    painter.drawLine(s.Box(kTableLeft, y, 0, 0).topLeft(), s.Box(right, y, 0, 0).topLeft());

    const qreal wordGap = 1.5;
    for (int i = 0; i < rows.size(); ++i) {
        // The row's index serves as the option's value, which relies on SummaryRows listing the
        // options in their order.
        const TOption option = TOption(i);
        // An option that is not chosen gets an empty block: its row keeps number and text but
        // shows no caps to copy.
        const bool chosen = content.Settings.IsChosen(option);
        const QList<DrawnJumper> block =
            chosen ? BlockOf(content.Settings, option) : QList<DrawnJumper>();
        // Measured at the widths used for drawing below. 28 and 46 are 2 mm less than their
        // columns, which keeps the texts apart. A width changed in one place has to change in the
        // other, or wrapped text could run over the row's line.
        const qreal textHeight = std::max({s.TextHeight(8, body, QString::number(i + 1)),
                                           s.TextHeight(28, bold, rows[i].Option),
                                           s.TextHeight(46, body, rows[i].Setting)});
        const qreal rowHeight = std::max(textHeight, BlockHeight(block)) + 2 * kPad;
        const qreal ty = y + kPad;
        // Text takes the pen's colour, and the line under the previous row left the pen gray.
        painter.setPen(Qt::black);
        s.Text(colNo, ty, 8, body, QString::number(i + 1));
        s.Text(colOption, ty, 28, bold, rows[i].Option);
        s.Text(colSetting, ty, 46, body, rows[i].Setting);

        // Names left of the IRQ column as in its popup, right of the other jumpers.
        const bool namesLeft = Row(option).block.jumpers[0].label != nullptr;
        const qreal nameWidth = namesLeft ? 5 : 0;
        for (const DrawnJumper &j : block) {
            // From popup pixels to millimetres: a jumper of 34 x 18 becomes 8.5 x 4.5 mm.
            const QRectF at(colBlock + nameWidth + j.at.x() * kPinPixel, ty + j.at.y() * kPinPixel,
                            j.size.width() * kPinPixel, j.size.height() * kPinPixel);
            DrawJumper(painter, s.Box(at.x(), at.y(), at.width(), at.height()), j);
            painter.setPen(Qt::black);
            // Text starts at the top of its box, so the box begins above the jumper's centre by
            // roughly half a line of the 7-point font.
            const qreal middle = at.center().y() - 1.6;
            if (namesLeft) {
                s.Text(colBlock, middle, nameWidth - 0.8, pins, j.name, Qt::AlignRight);
                s.Text(at.right() + wordGap, middle, 30, pins, position(j.closed));
            } else {
                s.Text(at.right() + wordGap, middle, 40, pins,
                       j.name + QLatin1Char(' ') + position(j.closed));
            }
        }
        y += rowHeight;
        painter.setPen(QPen(Qt::gray, 0.15 * mm));
        painter.drawLine(s.Box(kTableLeft, y, 0, 0).topLeft(), s.Box(right, y, 0, 0).topLeft());
    }
    return painter.end();
}

namespace {

// The locale's measurement system picks the paper. A4 fits the sheet's size; Letter is narrower,
// and RenderSettingsSheet scales the drawing down for it.
QPageLayout DefaultSheetLayout()
{
    const QPageSize size(QLocale().measurementSystem() == QLocale::ImperialUSSystem
                             ? QPageSize::Letter
                             : QPageSize::A4);
    return QPageLayout(size, QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

// The whole document in memory first: the PDF engine does not look at what its writes
// return, so a write that fails halfway would go unnoticed.
bool RenderPdf(QByteArray *pdf, const TSheetContent &content, const QPageLayout &layout,
               QString *error)
{
    // The buffer writes into the caller's array. The writer is declared after the buffer and so
    // destroyed before it, and painter.end() in RenderSettingsSheet finishes the document.
    QBuffer out(pdf);
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setTitle(QStringLiteral("%1 settings").arg(content.CardName));
    // trimmed removes the space left at the end when Version is empty.
    writer.setCreator(QStringLiteral("Card Setup %1").arg(content.Version).trimmed());
    // Resolution and layout have to be set before the drawing starts, because RenderSettingsSheet
    // reads the device's dpi and size to compute its scale.
    writer.setResolution(300);
    writer.setPageLayout(layout);
    return RenderSettingsSheet(writer, content, error);
}

} // namespace

bool WriteSheetPdf(const QString &path, const TSheetContent &content, QString *error)
{
    return WriteSheetPdf(path, content, DefaultSheetLayout(), error);
}

bool WriteSheetPdf(const QString &path, const TSheetContent &content, const QPageLayout &layout,
                   QString *error)
{
    // Returns false in every case, so a failure can be reported and returned in one expression. On
    // success error is not touched.
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(card::ShownFileName(path), reason);
        return false;
    };
    QByteArray pdf;
    QString drawError;
    // A failed drawing ends here, before anything is done with path.
    if (!RenderPdf(&pdf, content, layout, &drawError))
        return fail(drawError);
    QString reason;
    return card::SaveFile(path, pdf, &reason) || fail(reason);
}
