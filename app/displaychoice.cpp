/*
 * Decides before the application object exists whether a display can be reached, and which
 * platform Qt should start on. PrepareDisplay gathers the environment and arguments, ChooseDisplay
 * turns them into a plan by probing local sockets, and the plan is carried out by setting
 * QT_QPA_PLATFORM or by ending with exit code 1. A message handler then stays installed while Qt
 * starts, to replace its abort with one line. NoteDisplayLimits removes that handler, so it
 * belongs after the application object has been built. The probe is a parameter, so the choice
 * itself touches no socket.
 */
#include <app/displaychoice.h>

#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#endif

namespace {

// The value of one of Qt's own options (-platform xcb, --platform xcb, -platform=xcb), or
// a null string when the option is not given.
QString QtOption(const QStringList &arguments, const QString &name)
{
    // Starts at 1 to skip the program's name; the first match wins. Two dashes are cut to one so
    // that both spellings compare alike.
    for (int i = 1; i < arguments.size(); ++i) {
        QString a = arguments.at(i);
        if (a.startsWith(QLatin1String("--")))
            a.remove(0, 1);
        // An option that comes last without a value gives an empty string that is not null, so
        // callers can tell it from an option that is not given.
        if (a == QLatin1Char('-') + name)
            return i + 1 < arguments.size() ? arguments.at(i + 1) : QStringLiteral("");
        // The 2 covers the dash and the equals sign: for "-platform=xcb" the value starts at 8 + 2
        // = 10.
        if (a.startsWith(QLatin1Char('-') + name + QLatin1Char('=')))
            return a.mid(name.size() + 2);
    }
    return QString();
}

QString EnvironmentValue(const char *name)
{
    return qEnvironmentVariable(name);
}

// The local socket of an X display name (":1", ":1.0", "unix:1", "/path/socket:1"), or a
// null string when the display is reached over the network or the name is no display's.
QString X11SocketPath(const QString &display)
{
    // The last colon separates the display number, since a socket path may contain colons itself.
    // For ":1.0" the pattern captures 1 and ignores the screen, which gives /tmp/.X11-unix/X1.
    const int colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return QString();
    static const QRegularExpression number(QStringLiteral("^(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch match = number.match(QStringView(display).mid(colon + 1));
    if (!match.hasMatch())
        return QString();
    QString host = display.left(colon);
    if (host.startsWith(QLatin1Char('/')))
        return host;
    const int slash = host.indexOf(QLatin1Char('/'));
    // A protocol may stand before the host, as in "tcp/host:0". Only the local ones are kept;
    // another protocol, or a host name left over below, means a network display and gives a null
    // string.
    if (slash >= 0) {
        const QString protocol = host.left(slash);
        if (protocol != QLatin1String("unix") && protocol != QLatin1String("local"))
            return QString();
        host = host.mid(slash + 1);
    }
    if (!host.isEmpty() && host != QLatin1String("unix"))
        return QString();
    return QStringLiteral("/tmp/.X11-unix/X") + match.captured(1);
}

// How the X display and the Wayland display were named, and what asking them found.
class TDisplayAsk
{
public:
    // The environment and the probe are kept as references, so both must outlive this object. The
    // notes stay empty until a question fails, and Summary then prefers them to the plain names.
    TDisplayAsk(const TDisplayEnvironment &env, const QStringList &arguments,
                const TSocketProbe &answers)
        : m_env(env)
        , m_answers(answers)
    {
        const QString option = QtOption(arguments, QStringLiteral("display"));
        m_x11 = option.isEmpty() ? env.X11Display : option;
        m_x11Name = option.isEmpty() ? QStringLiteral("DISPLAY=") + m_x11
                                     : QStringLiteral("-display ") + m_x11;
    }

    bool X11Named() const { return !m_x11.isEmpty(); }
    bool WaylandNamed() const { return !m_env.WaylandDisplay.isEmpty() || m_env.WaylandSocket; }

    bool X11Answers()
    {
        if (m_x11.isEmpty())
            return false;
        // A null path means that there is no local socket to ask. The display then counts as
        // answering, and Qt finds out when it connects.
        const QString path = X11SocketPath(m_x11);
        if (path.isNull() || m_answers(path))
            return true;
        m_x11Note = m_x11Name + QStringLiteral(": nothing answers at ") + path;
        return false;
    }

    // Without WAYLAND_DISPLAY, Qt's Wayland platform asks for the display "wayland-0".
    bool WaylandAnswers()
    {
        // With WAYLAND_SOCKET the connection is already open and inherited, so there is no path to
        // try.
        if (m_env.WaylandSocket)
            return true;
        const QString name =
            m_env.WaylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : m_env.WaylandDisplay;
        QString path = name;
        // A relative name is looked up in the runtime directory: "wayland-0" with /run/user/1000
        // becomes /run/user/1000/wayland-0. An absolute name needs no such directory.
        if (!name.startsWith(QLatin1Char('/'))) {
            if (m_env.RuntimeDir.isEmpty()) {
                m_waylandNote = WaylandShown() + QStringLiteral(": XDG_RUNTIME_DIR is not set");
                return false;
            }
            path = m_env.RuntimeDir + QLatin1Char('/') + name;
        }
        if (m_answers(path))
            return true;
        m_waylandNote = WaylandShown() + QStringLiteral(": nothing answers at ") + path;
        return false;
    }

    // Both displays as they are named, with what asking one of them found.
    QString Summary() const
    {
        const QString x11 = !m_x11Note.isEmpty() ? m_x11Note
                            : m_x11.isEmpty()    ? QStringLiteral("DISPLAY is not set")
                                                 : m_x11Name;
        const QString wayland = !m_waylandNote.isEmpty() ? m_waylandNote : WaylandShown();
        return QLatin1Char('(') + x11 + QStringLiteral("; ") + wayland + QLatin1Char(')');
    }

private:
    QString WaylandShown() const
    {
        if (!m_env.WaylandDisplay.isEmpty())
            return QStringLiteral("WAYLAND_DISPLAY=") + m_env.WaylandDisplay;
        return m_env.WaylandSocket ? QStringLiteral("WAYLAND_SOCKET is set")
                                   : QStringLiteral("WAYLAND_DISPLAY is not set");
    }

    const TDisplayEnvironment &m_env;
    const TSocketProbe &m_answers;
    QString m_x11;
    QString m_x11Name;
    QString m_x11Note;
    QString m_waylandNote;
};

// The platform the user named, and where.
struct TForcedPlatform
{
    QString Platform;
    QString Source;
};

// The command line wins over the environment. isNull, not isEmpty, decides it, so an option given
// without a value still counts as given.
TForcedPlatform ForcedPlatform(const TDisplayEnvironment &env, const QStringList &arguments)
{
    const QString option = QtOption(arguments, QStringLiteral("platform"));
    if (!option.isNull())
        return {option, QStringLiteral("-platform")};
    return {env.QtPlatform, QStringLiteral("QT_QPA_PLATFORM")};
}

// Until the application object exists, a platform that Qt cannot start ends the program
// with one line instead of Qt's abort; the platform plugins' own warnings on the way are
// held back and shown only when the start succeeds.
class TStartGuard
{
public:
    static void Install(const QString &failure)
    {
        // The text is stored before the handler goes in, as the handler may need it from the first
        // message on.
        Instance().m_failure = failure.toLocal8Bit();
        Instance().m_previous = qInstallMessageHandler(&TStartGuard::Handle);
    }

    static void Remove()
    {
        TStartGuard &guard = Instance();
        // Without a handler installed, or on a second call, there is nothing to undo.
        if (!guard.m_previous)
            return;
        qInstallMessageHandler(guard.m_previous);
        std::vector<THeld> held;
        {
            // The list is swapped out under the lock and replayed after it is released, so the
            // earlier handler never runs while the mutex is held. The replayed messages carry
            // their category but no source position, as that was not kept.
            const std::lock_guard<std::mutex> lock(guard.m_mutex);
            held.swap(guard.m_held);
        }
        for (const THeld &message : held) {
            const QMessageLogContext context(nullptr, 0, nullptr, message.Category.constData());
            guard.m_previous(message.Type, context, message.Text);
        }
        guard.m_previous = nullptr;
    }

private:
    struct THeld
    {
        QtMsgType Type;
        QByteArray Category;
        QString Text;
    };

    static TStartGuard &Instance()
    {
        static TStartGuard guard;
        return guard;
    }

    static void Handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        TStartGuard &guard = Instance();
        // A fatal message would make Qt abort once the handler returns. _Exit ends the process
        // here without running destructors of a half-started application, and the held warnings
        // are dropped with it.
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", guard.m_failure.constData());
            std::_Exit(1);
        }
        // The prefix is seven characters long and covers the categories of the platform plugins.
        // The category is copied because the context's pointer need not outlive this call, and the
        // lock is there because messages can come from several threads.
        if (context.category && qstrncmp(context.category, "qt.qpa.", 7) == 0) {
            const std::lock_guard<std::mutex> lock(guard.m_mutex);
            guard.m_held.push_back({type, QByteArray(context.category), text});
            return;
        }
        guard.m_previous(type, context, text);
    }

    QtMessageHandler m_previous = nullptr;
    QByteArray m_failure;
    std::mutex m_mutex;
    std::vector<THeld> m_held;
};

#ifdef Q_OS_UNIX
bool Connects(const QByteArray &path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte, which the cleared structure already holds, so the
    // name is copied one place further on. The length must be exact, since all its bytes count:
    // the 17 characters of /tmp/.X11-unix/X1 make 18. A name that leaves no room for a closing
    // zero is refused.
    const std::size_t offset = abstract ? 1 : 0;
    if (path.isEmpty() || offset + std::size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path + offset, path.constData(), std::size_t(path.size()));
    const socklen_t length =
        socklen_t(offsetof(sockaddr_un, sun_path) + offset + std::size_t(path.size()));
    // Non-blocking, so that a busy server cannot hold up the start.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return true; // cannot ask: Qt will
    // errno is read before close(), which could change it.
    const int result = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length);
    // A listener whose queue is full is there all the same.
    const bool answered = result == 0 || errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return answered;
}
#endif

} // namespace

TDisplayEnvironment TDisplayEnvironment::Current()
{
    // The values are matched to the members by position, so their order must follow the
    // structure's. An empty WAYLAND_SOCKET counts as not set.
    return {EnvironmentValue("QT_QPA_PLATFORM"), EnvironmentValue("DISPLAY"),
            EnvironmentValue("WAYLAND_DISPLAY"), EnvironmentValue("XDG_RUNTIME_DIR"),
            !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET")};
}

TDisplayPlan ChooseDisplay(const TDisplayEnvironment &env, const QStringList &arguments,
                           const TSocketProbe &answers)
{
    TDisplayAsk ask(env, arguments, answers);
    const TForcedPlatform forced = ForcedPlatform(env, arguments);
    if (!forced.Platform.isEmpty()) {
        // Qt tries the platforms of a list in turn. Only X11 and Wayland are asked here;
        // other platforms (offscreen, a frame buffer) find their own devices.
        const QStringList platforms = forced.Platform.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Stays false when the list holds nothing but separators, such as ";". No display was
        // asked then, so none can be reported as missing.
        bool tried = false;
        for (const QString &entry : platforms) {
            // What follows the colon are arguments for the plugin and not part of its name. For
            // "wayland;xcb" a silent Wayland display leads on to X11, and the first that answers
            // leaves the list as it is for Qt to work through.
            const QString name = entry.section(QLatin1Char(':'), 0, 0);
            if (name == QLatin1String("xcb")) {
                if (ask.X11Answers())
                    return {};
            } else if (name.startsWith(QLatin1String("wayland"))) {
                if (ask.WaylandAnswers())
                    return {};
            } else {
                return {};
            }
            tried = true;
        }
        if (!tried)
            return {};
        return {TDisplayChoice::NoDisplay, QStringLiteral("no display found for the platform ") +
                                               forced.Platform + QStringLiteral(", chosen by ") +
                                               forced.Source + QLatin1Char(' ') + ask.Summary()};
    }
    if (!ask.X11Named() && !ask.WaylandNamed())
        return {TDisplayChoice::NoDisplay,
                QStringLiteral("no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)")};
    // X11 comes first when both displays answer. A platform is imposed only if both are named, as
    // Qt might otherwise start on the other one; with a single display named, its own choice
    // stands.
    if (ask.X11Named() && ask.X11Answers())
        return {ask.WaylandNamed() ? TDisplayChoice::X11 : TDisplayChoice::AsGiven, {}};
    if (ask.WaylandNamed() && ask.WaylandAnswers())
        return {ask.X11Named() ? TDisplayChoice::Wayland : TDisplayChoice::AsGiven, {}};
    // Summary must come after the questions above, because they fill in the notes that it prints.
    return {TDisplayChoice::NoDisplay, QStringLiteral("no display found ") + ask.Summary()};
}

bool LocalSocketAnswers(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray bytes = QFile::encodeName(path);
#ifdef Q_OS_LINUX
    // X servers listen in the abstract namespace as well, where no file can go stale.
    if (Connects(bytes, true))
        return true;
#endif
    return Connects(bytes, false);
#else
    Q_UNUSED(path);
    return true;
#endif
}

// Has to run before the application object is built, which is when Qt reads QT_QPA_PLATFORM. A
// returned value is the exit code; no value means that the start can go on with the guard in
// place.
std::optional<int> PrepareDisplay(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TDisplayEnvironment env = TDisplayEnvironment::Current();
    const TDisplayPlan plan = ChooseDisplay(env, arguments, &LocalSocketAnswers);
    const QString program = QCoreApplication::applicationName();
    const TForcedPlatform forced = ForcedPlatform(env, arguments);
    QString platform = forced.Platform.isEmpty()
                           ? QString()
                           : forced.Platform + QStringLiteral(", chosen by ") + forced.Source;
    switch (plan.Choice) {
    case TDisplayChoice::NoDisplay:
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(plan.Problem));
        return 1;
    case TDisplayChoice::X11:
        qputenv("QT_QPA_PLATFORM", "xcb");
        platform = QStringLiteral("xcb");
        break;
    case TDisplayChoice::Wayland:
        qputenv("QT_QPA_PLATFORM", "wayland");
        platform = QStringLiteral("wayland");
        break;
    case TDisplayChoice::AsGiven:
        break;
    }
    // A named variable, not a temporary in the call, because the object below keeps a reference to
    // it. Nothing is asked through it, so Summary gives just the displays' names for the failure
    // line.
    const TSocketProbe unasked = [](const QString &) { return true; };
    TDisplayAsk named(env, arguments, unasked);
    TStartGuard::Install(program + QStringLiteral(": no display found: Qt could not start ") +
                         (platform.isEmpty() ? QStringLiteral("its default platform")
                                             : QStringLiteral("the platform ") + platform) +
                         QLatin1Char(' ') + named.Summary());
    return std::nullopt;
}

void NoteDisplayLimits()
{
    // Done first, so that warnings held during the start appear before the note below. The
    // platform's name is known only once the application object exists.
    TStartGuard::Remove();
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        std::fprintf(stderr,
                     "%s: on this Wayland session the popups cannot be placed next to the "
                     "photograph; the compositor places them\n",
                     qPrintable(QCoreApplication::applicationName()));
}
