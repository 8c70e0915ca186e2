// Draws the program's icon, one jumper header on a piece of the card, with the same
// header drawing as the card photograph, and writes it for the hicolor icon theme.
//
//   makeicons <folder> <name>
//
// writes <folder>/<N>x<N>/<name>.png for every size the desktop asks for and
// <folder>/scalable/<name>.svg. Every size is drawn from the shapes, not scaled down
// from a larger picture, so small icons stay sharp.

#include <tools/jumperart.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>

#include <cstdio>

namespace {

// The icon is drawn in a square of this many photograph pixels.
constexpr double kScene = 100;
const int kSizes[] = {16, 22, 32, 48, 64, 128, 256};

// Two jumpers side by side: the upper one closed with a red shunt, the lower one open.
const Header kIconHeader = {QPointF(50, 52), 2, 2, 0b01, true};

void drawIcon(QPainter &p, double size)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / kScene, size / kScene);

    // A square of the card: the laminate's cut edge below and right, then the mask.
    const QRectF board(4, 4, 90, 90);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(118, 124, 86));
    p.drawRoundedRect(board.translated(2, 2.5), 12, 12);
    QLinearGradient mask(board.topLeft(), board.bottomRight());
    mask.setColorAt(0, QColor(34, 120, 66));
    mask.setColorAt(1, QColor(16, 76, 40));
    p.setBrush(mask);
    p.drawRoundedRect(board, 12, 12);

    // Traces run from the posts to the edges, with the mask's lit and shaded edges.
    QPainterPath traces;
    const QPointF a = pinAt(kIconHeader, 0, 1);
    const QPointF b = pinAt(kIconHeader, 1, 1);
    traces.moveTo(a);
    traces.lineTo(a.x(), 76);
    traces.lineTo(4.8, 76);
    traces.moveTo(b);
    traces.lineTo(b.x(), 76);
    traces.lineTo(b.x() + 13, 93);
    traces.moveTo(pinAt(kIconHeader, 1, 0));
    traces.lineTo(80, pinAt(kIconHeader, 1, 0).y() - 16);
    traces.lineTo(93.2, pinAt(kIconHeader, 1, 0).y() - 16);
    p.setBrush(Qt::NoBrush);
    const struct
    {
        QPointF offset;
        QColor colour;
    } edges[] = {{{0.8, 1}, QColor(12, 66, 34)},
                 {{-0.7, -0.8}, QColor(86, 168, 100)},
                 {{0, 0}, QColor(40, 121, 58)}};
    for (const auto &e : edges) {
        p.setPen(QPen(e.colour, 5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.drawPath(traces.translated(e.offset));
    }

    // The header and its shunt cast a soft shadow toward the lower right.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(headerBody(kIconHeader).translated(3, 4), 3, 3);
    p.drawRoundedRect(shuntRect(kIconHeader, 0).translated(4, 5), 4, 4);
    drawHeader(p, kIconHeader);
}

bool writePng(const QString &path, int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    drawIcon(p, size);
    p.end();
    return img.save(path, "PNG");
}

bool writeSvg(const QString &path, const QString &title)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setTitle(title);
    svg.setSize(QSize(256, 256));
    svg.setViewBox(QRectF(0, 0, 256, 256));
    QPainter p;
    if (!p.begin(&svg))
        return false;
    drawIcon(p, 256);
    return p.end();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: makeicons <folder> <name>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);

    for (int size : kSizes) {
        const QString sub = QStringLiteral("%1x%1").arg(size);
        const QString path = folder.filePath(sub + QLatin1Char('/') + name + ".png");
        if (!folder.mkpath(sub) || !writePng(path, size)) {
            std::fprintf(stderr, "makeicons: cannot write %s\n", qPrintable(path));
            return 1;
        }
        std::printf("%s\n", qPrintable(path));
    }
    const QString svg = folder.filePath(QStringLiteral("scalable/") + name + ".svg");
    if (!folder.mkpath(QStringLiteral("scalable")) || !writeSvg(svg, name)) {
        std::fprintf(stderr, "makeicons: cannot write %s\n", qPrintable(svg));
        return 1;
    }
    std::printf("%s\n", qPrintable(svg));
    return 0;
}
