#include <app/displaychoice.h>

#include <QGuiApplication>

#include <cstdio>

namespace {

// The value of one of Qt's own options (-platform xcb, --platform xcb, -platform=xcb), or
// a null string when the option is not given.
QString QtOption(const QStringList &arguments, const QString &name)
{
    for (int i = 1; i < arguments.size(); ++i) {
        QString a = arguments.at(i);
        if (a.startsWith(QLatin1String("--")))
            a.remove(0, 1);
        if (a == QLatin1Char('-') + name)
            return i + 1 < arguments.size() ? arguments.at(i + 1) : QStringLiteral("");
        if (a.startsWith(QLatin1Char('-') + name + QLatin1Char('=')))
            return a.mid(name.size() + 2);
    }
    return QString();
}

QString EnvironmentValue(const char *name)
{
    return qEnvironmentVariable(name);
}

} // namespace

TDisplayEnvironment TDisplayEnvironment::Current()
{
    return {EnvironmentValue("QT_QPA_PLATFORM"), EnvironmentValue("DISPLAY"),
            EnvironmentValue("WAYLAND_DISPLAY")};
}

TDisplayChoice ChooseDisplay(const TDisplayEnvironment &env, const QStringList &arguments)
{
    const QString option = QtOption(arguments, QStringLiteral("platform"));
    const QString chosen = !option.isNull() ? option : env.QtPlatform;
    const bool x11 =
        !env.X11Display.isEmpty() || !QtOption(arguments, QStringLiteral("display")).isEmpty();
    const bool wayland = !env.WaylandDisplay.isEmpty();
    if (!chosen.isEmpty()) {
        // Only X11 is sure to need a display named here; other platforms (offscreen, a
        // frame buffer, a Wayland socket of its default name) find their own.
        return chosen.section(QLatin1Char(':'), 0, 0) == QLatin1String("xcb") && !x11
                   ? TDisplayChoice::NoDisplay
                   : TDisplayChoice::AsGiven;
    }
    if (!x11 && !wayland)
        return TDisplayChoice::NoDisplay;
    return wayland && x11 ? TDisplayChoice::X11 : TDisplayChoice::AsGiven;
}

std::optional<int> PrepareDisplay(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    switch (ChooseDisplay(TDisplayEnvironment::Current(), arguments)) {
    case TDisplayChoice::NoDisplay:
        std::fprintf(stderr,
                     "%s: no display found (neither DISPLAY nor WAYLAND_DISPLAY is "
                     "set)\n",
                     qPrintable(QCoreApplication::applicationName()));
        return 1;
    case TDisplayChoice::X11:
        qputenv("QT_QPA_PLATFORM", "xcb");
        break;
    case TDisplayChoice::AsGiven:
        break;
    }
    return std::nullopt;
}

void NoteDisplayLimits()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        std::fprintf(stderr,
                     "%s: on this Wayland session the popups cannot be placed next to the "
                     "photograph; the compositor places them\n",
                     qPrintable(QCoreApplication::applicationName()));
}
