#include <app/commandline.h>
#include <app/resourcecommand.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

struct QtOption
{
    const char *name;
    const char *valueName; // nullptr: a switch
};

// The options QGuiApplication and QApplication read themselves.
const QtOption kQtOptions[] = {
    {"platform", "name"},       {"platformpluginpath", "path"},
    {"platformtheme", "theme"}, {"plugin", "plugin"},
    {"qmljsdebugger", "port"},  {"qwindowgeometry", "geometry"},
    {"qwindowicon", "icon"},    {"qwindowtitle", "title"},
    {"session", "session"},     {"display", "display"},
    {"geometry", "geometry"},   {"style", "style"},
    {"stylesheet", "file"},     {"fontengine", "engine"},
    {"dialogs", "dialogs"},     {"reverse", nullptr},
    {"widgetcount", nullptr},   {"nograb", nullptr},
    {"dograb", nullptr},        {"sync", nullptr},
};

// The parser names the executable from the application object, which does not exist yet;
// the usage line names the program instead.
QString helpText(const QCommandLineParser &parser)
{
    const QString text = parser.helpText();
    return QStringLiteral("Usage: %1 [options]\n").arg(QCoreApplication::applicationName()) +
           text.section(QLatin1Char('\n'), 1);
}

} // namespace

std::optional<int> HandleCommandLine(const QStringList &arguments, QTextStream &out,
                                     QTextStream &err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows how to set the jumpers of a two-port RS-422/485 serial card."));
    // Qt's options come with one dash and a whole word: -platform xcb.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the program's version."));
    const QCommandLineOption check(
        QStringLiteral("check-resources"),
        QStringLiteral("Checks the card's I/O window (the base address and the 31 addresses "
                       "after it) and IRQ against what this computer reports, prints a "
                       "verdict line for each and exits: 0 when all are free, 1 when one is "
                       "in use, 3 when one is unknown. Opens no window and no device."));
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("The card's base address, in hexadecimal "
                                                    "(with --check-resources)."),
                                     QStringLiteral("hex"));
    const QCommandLineOption irq(QStringLiteral("irq"),
                                 QStringLiteral("The card's IRQ level (with --check-resources)."),
                                 QStringLiteral("n"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(check);
    parser.addOption(address);
    parser.addOption(irq);
    for (const QtOption &o : kQtOptions) {
        QCommandLineOption option(QLatin1String(o.name));
        if (o.valueName)
            option.setValueName(QLatin1String(o.valueName));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    QString error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        error = QStringLiteral("Unexpected argument '%1'.")
                    .arg(parser.positionalArguments().constFirst());
    else if (parser.isSet(check) && !parser.isSet(address))
        error = QStringLiteral("--check-resources needs --address.");
    else if (!parser.isSet(check) && (parser.isSet(address) || parser.isSet(irq)))
        error = QStringLiteral("--address and --irq belong to --check-resources.");
    if (!error.isEmpty()) {
        err << QCoreApplication::applicationName() << ": " << error << '\n' << helpText(parser);
        err.flush();
        return 2;
    }
    if (parser.isSet(help)) {
        out << helpText(parser);
        out.flush();
        return 0;
    }
    if (parser.isSet(version)) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
            << '\n';
        out.flush();
        return 0;
    }
    if (parser.isSet(check))
        return RunResourceCheck(
            parser.value(address),
            parser.isSet(irq) ? std::optional<QString>(parser.value(irq)) : std::nullopt, out, err);
    return std::nullopt;
}

std::optional<int> HandleCommandLine(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return HandleCommandLine(arguments, out, err);
}
