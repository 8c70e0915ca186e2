/*
 * Reads the arguments, rejects combinations that make no sense, and then either runs a command
 * that ends the program or lets the window open. The options are declared first, Qt's own among
 * them, so that parsing accepts everything the application object will later take. One chain of
 * checks then yields at most one error, and the branches after it rely on what that chain has
 * ruled out. A returned number is the exit code; no value means that the program should go on. The
 * argc/argv overload only decodes the arguments and supplies the standard streams.
 */
#include <app/commandline.h>
#include <app/resourcecommand.h>
#include <app/settingscommand.h>
#include <card/filename.h>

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

// Every exit code the program gives, for the help.
const char kExitCodes[] =
    "Exit status:\n"
    "  0  the window was closed; after --help or --version; --check-resources: every\n"
    "     resource checked is free\n"
    "  1  no display was found; --check-resources: a resource is in use\n"
    "  2  an unknown or repeated option, an unexpected argument, an address or IRQ\n"
    "     that the card cannot be set to, or a settings file that cannot be read\n"
    "  3  --check-resources: none is in use, but one is unknown or only possibly in use\n"
    "  4  the output could not be written (the terminal's, or the --pdf file)\n";

// The parser names the executable from the application object, which does not exist yet;
// the usage line names the program instead.
QString helpText(const QCommandLineParser &parser)
{
    // The first line of the parser's text is its usage line. It is cut off with section and
    // replaced, so the "[options] [file]" written here has to be kept in step with the positional
    // argument declared below.
    const QString text = parser.helpText();
    return QStringLiteral("Usage: %1 [options] [file]\n").arg(QCoreApplication::applicationName()) +
           text.section(QLatin1Char('\n'), 1) + QLatin1Char('\n') + QLatin1String(kExitCodes);
}

// The first of the options that the command line names twice: a second value would
// silently win over the first.
QString repeatedOption(const QCommandLineParser &parser, const QList<QCommandLineOption> &options)
{
    // optionNames() lists an option once for each time it was given, under the name that was
    // typed. Comparing the first name alone is enough for the options passed in here, as each has
    // a single name; help and version, which have two, are not passed.
    const QStringList given = parser.optionNames();
    for (const QCommandLineOption &o : options) {
        const QString name = o.names().constFirst();
        if (given.count(name) > 1)
            return name;
    }
    return QString();
}

} // namespace

// Errors come first, then help, version, the summary, the two forms of the resource check, and
// last the window. Because the checks run before help is looked at, "--help --json" ends with 2
// and an error, not with 0.
std::optional<int> HandleCommandLine(const QStringList &arguments, QTextStream &out,
                                     QTextStream &err, QString *file)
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
                       "in use, 3 when none is but one is unknown or only possibly in use. "
                       "Opens no window and no device."));
    // The value is handed on as text. This function checks that the option is present where it is
    // needed, not that the number fits the card; the same goes for --irq.
    const QCommandLineOption address(
        QStringLiteral("address"),
        QStringLiteral("The card's base address, in hexadecimal from 100 to 3E0 (with "
                       "--check-resources); a value between steps of 20 is taken as the step "
                       "below it, as the jumpers express it (3F8 as 3E0)."),
        QStringLiteral("hex"));
    const QCommandLineOption irq(QStringLiteral("irq"),
                                 QStringLiteral("The card's IRQ level: 3, 4, 5, 6, 7, 9, 10, 11, "
                                                "12, 14 or 15, or 2, which the bus carries as "
                                                "9 (with --check-resources)."),
                                 QStringLiteral("n"));
    const QCommandLineOption settings(
        QStringLiteral("settings"),
        QStringLiteral("A settings file whose address and IRQ to check (with --check-resources, "
                       "instead of --address and --irq)."),
        QStringLiteral("file"));
    const QCommandLineOption json(
        QStringLiteral("json"),
        QStringLiteral("Prints the check as one JSON object instead (with --check-resources): "
                       "what was asked, each verdict with its users and reason, the sources "
                       "read and not read, the host, the time and the version."));
    const QCommandLineOption summary(
        QStringLiteral("summary"),
        QStringLiteral("Prints the settings summary of a settings file, as the summary "
                       "window's Copy gives it, and exits. Opens no window."),
        QStringLiteral("file"));
    const QCommandLineOption pdf(
        QStringLiteral("pdf"),
        QStringLiteral("Writes the summary's sheet into a PDF file instead (with --summary)."),
        QStringLiteral("out.pdf"));
    // This only describes the argument for the help text. The parser does not limit how many are
    // given, so the number is checked after parsing.
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A settings file (.cardsetup) to open."),
                                 QStringLiteral("[file]"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(check);
    parser.addOption(address);
    parser.addOption(irq);
    parser.addOption(settings);
    parser.addOption(json);
    parser.addOption(summary);
    parser.addOption(pdf);
    // Qt's options are declared so that parse() does not reject them as unknown. They are hidden
    // from the help and their values are not read here.
    for (const QtOption &o : kQtOptions) {
        QCommandLineOption option(QLatin1String(o.name));
        // The value name makes the parser take the next argument as the option's value. Without
        // it, the "xcb" of "-platform xcb" would count as a settings file to open.
        if (o.valueName)
            option.setValueName(QLatin1String(o.valueName));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    // The first check that fails decides the message, and later ones may build on earlier ones. A
    // file may be named only when the window is to open: with --check-resources or --summary even
    // one is too many. For two files without a command, the message names the last. parse()
    // reports a failure by its result, where process() would print and exit by itself.
    QString error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (const QStringList files = parser.positionalArguments();
             files.size() > ((parser.isSet(check) || parser.isSet(summary)) ? 0 : 1))
        error = QStringLiteral("Unexpected argument '%1'.").arg(files.constLast());
    else if (const QString repeated =
                 repeatedOption(parser, {check, address, irq, settings, json, summary, pdf});
             !repeated.isEmpty())
        error = QStringLiteral("--%1 is given more than once.").arg(repeated);
    else if (parser.isSet(check) && parser.isSet(summary))
        error = QStringLiteral("--check-resources and --summary are separate commands.");
    else if (parser.isSet(check) && parser.isSet(settings) &&
             (parser.isSet(address) || parser.isSet(irq)))
        error = QStringLiteral("--settings takes the address and IRQ from the file; leave out "
                               "--address and --irq.");
    else if (parser.isSet(check) && !parser.isSet(address) && !parser.isSet(settings))
        error = QStringLiteral("--check-resources needs --address or --settings.");
    else if (!parser.isSet(check) && (parser.isSet(address) || parser.isSet(irq) ||
                                      parser.isSet(settings) || parser.isSet(json)))
        error = QStringLiteral("--address, --irq, --settings and --json belong to "
                               "--check-resources.");
    else if (parser.isSet(pdf) && !parser.isSet(summary))
        error = QStringLiteral("--pdf belongs to --summary.");
    // The error and the usage go to the error stream, which leaves standard output empty for a
    // script that reads it.
    if (!error.isEmpty()) {
        err << QCoreApplication::applicationName() << ": " << error << '\n' << helpText(parser);
        err.flush();
        return 2;
    }
    if (parser.isSet(help)) {
        out << helpText(parser);
        return FinishOutput(0, out, err);
    }
    if (parser.isSet(version)) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
            << '\n';
        return FinishOutput(0, out, err);
    }
    // An optional keeps "--pdf not given" apart from a --pdf with an empty value, so the command
    // can tell the two cases from each other. --irq is passed on in the same way below.
    if (parser.isSet(summary))
        return RunSummaryCommand(
            parser.value(summary),
            parser.isSet(pdf) ? std::optional<QString>(parser.value(pdf)) : std::nullopt, out, err);
    // This form has to be tested before the plain check, which would otherwise also match and read
    // an address that was not given.
    if (parser.isSet(check) && parser.isSet(settings))
        return RunSettingsCheck(parser.value(settings), out, err, parser.isSet(json));
    // The address is known to be given at this point: the chain above refuses a check that has
    // neither --address nor --settings, and the --settings case has already returned.
    if (parser.isSet(check))
        return RunResourceCheck(parser.value(address),
                                parser.isSet(irq) ? std::optional<QString>(parser.value(irq))
                                                  : std::nullopt,
                                out, err, parser.isSet(json));
    // value(0) gives an empty string when no file was named, so whatever the caller had in its
    // variable is replaced either way. A null pointer means that the caller does not want the
    // name.
    if (file)
        *file = parser.positionalArguments().value(0);
    return std::nullopt;
}

std::optional<int> HandleCommandLine(int argc, char **argv, QString *file)
{
    // As the system's bytes: a file name that is not UTF-8 reaches the file it names
    // (QCoreApplication::arguments() would turn its bytes into U+FFFD).
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << card::DecodeFileName(QByteArray(argv[i]));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return HandleCommandLine(arguments, out, err, file);
}
