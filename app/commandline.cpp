#include <app/commandline.h>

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
    parser.addOption(help);
    parser.addOption(version);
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
