// Where the program shows its windows: the platform chosen from the environment and the
// command line before the application object exists, the displays asked on the way, and
// the one line said when none answers.
#include <app/displaychoice.h>

#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

// QTest stores the values of a data column as QVariant, so the enumeration has to be known to the
// meta-type system before addColumn and QFETCH use it. The macro belongs outside any namespace.
Q_DECLARE_METATYPE(TDisplayChoice)

namespace {

const QString X0 = QStringLiteral("/tmp/.X11-unix/X0");
const QString Runtime = QStringLiteral("/run/user/1000");
// Built from Runtime, which must stay defined above it: objects in one source file are initialised
// from top to bottom.
const QString Wayland0 = Runtime + QStringLiteral("/wayland-0");

// A listening local socket at a path, or the file a listener left behind once closed.
class TListener
{
public:
    // Binding creates the socket's file at the path. The address starts out zeroed, so the bytes
    // after the copied path are zero.
    explicit TListener(const QString &path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = path.toLocal8Bit();
        std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
        // The steps run in this order and stop at the first failure, which Ok then reports.
        // Nothing here accepts connections: a caller's connect succeeds as soon as the kernel
        // queues it, so listening is enough to count as answering.
        m_ok = m_fd >= 0 &&
               ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0 &&
               ::listen(m_fd, 4) == 0;
    }
    ~TListener() { Close(); }
    // The object owns its descriptor, and a copy would close the same number a second time.
    TListener(const TListener &) = delete;
    TListener &operator=(const TListener &) = delete;

    bool Ok() const { return m_ok; }
    // Closing ends the listening but leaves the file in place, because nothing unlinks it;
    // localSocket builds its stale socket this way. The descriptor is reset to -1 so that the
    // destructor's own call does nothing afterwards.
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
    bool m_ok = false;
};

} // namespace

// The decision is tested apart from real sockets. choice and asked hand ChooseDisplay a function
// that plays the part of the socket check, so the outcome does not depend on the displays of the
// computer running the test. Only localSocket opens real sockets, in a temporary folder.
class TestDisplay : public QObject
{
    Q_OBJECT
private slots:
    void choice_data()
    {
        QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM
        QTest::addColumn<QString>("x11");      // DISPLAY
        QTest::addColumn<QString>("wayland");  // WAYLAND_DISPLAY
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("answering"); // the sockets something listens on
        QTest::addColumn<TDisplayChoice>("choice");
        QTest::addColumn<QString>("problem");

        const auto asGiven = TDisplayChoice::AsGiven;
        const auto x11 = TDisplayChoice::X11;
        const auto onWayland = TDisplayChoice::Wayland;
        const auto none = TDisplayChoice::NoDisplay;
        const QStringList noArgs;
        const QStringList both{X0, Wayland0};
        const QStringList nothing;
        // An empty text in the problem column means that the plan must carry no message.
        const QString fine;
        QTest::newRow("X11 session") << ""
                                     << ":0"
                                     << "" << noArgs << both << asGiven << fine;
        // With both displays answering, X11 is picked and the plan says so explicitly, unlike the
        // rows with a single kind of display, which are left as given.
        QTest::newRow("Wayland session with X11 too: X11")
            << ""
            << ":0"
            << "wayland-0" << noArgs << both << x11 << fine;
        QTest::newRow("Wayland session alone") << ""
                                               << ""
                                               << "wayland-0" << noArgs << both << asGiven << fine;
        QTest::newRow("no display at all")
            << ""
            << ""
            << "" << noArgs << both << none
            << "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        QTest::newRow("user's platform variable wins")
            << "wayland"
            << ":0"
            << "wayland-0" << noArgs << both << asGiven << fine;
        QTest::newRow("user's list of platforms wins")
            << "wayland;xcb"
            << ":0"
            << "wayland-0" << noArgs << both << asGiven << fine;
        QTest::newRow("user's -platform wins")
            << ""
            << ":0"
            << "wayland-0" << QStringList{"-platform", "wayland"} << both << asGiven << fine;
        QTest::newRow("user's --platform wins")
            << ""
            << ":0"
            << "wayland-0" << QStringList{"--platform", "wayland"} << both << asGiven << fine;
        QTest::newRow("user's -platform= wins")
            << ""
            << ":0"
            << "wayland-0" << QStringList{"-platform=wayland"} << both << asGiven << fine;
        // The command line outranks the variable: xcb would fail here, as DISPLAY is empty, while
        // the platform given as an argument finds its socket.
        QTest::newRow("-platform over the variable")
            << "xcb"
            << ""
            << "wayland-0" << QStringList{"-platform", "wayland"} << both << asGiven << fine;
        // Nothing answers in this row, so it would end without a display if the platform were
        // checked against any socket.
        QTest::newRow("offscreen needs no display") << "offscreen"
                                                    << ""
                                                    << "" << noArgs << nothing << asGiven << fine;
        QTest::newRow("-platform offscreen needs no display")
            << ""
            << ""
            << "" << QStringList{"-platform", "offscreen"} << nothing << asGiven << fine;
        QTest::newRow("X11 display given on the command line")
            << ""
            << ""
            << "" << QStringList{"-display", ":3"} << QStringList{"/tmp/.X11-unix/X3"} << asGiven
            << fine;
        // The display named on the command line counts as DISPLAY would, so the session has both
        // kinds and X11 is chosen. Only the socket X3 answers, which shows that the number was
        // taken from the argument.
        QTest::newRow("X11 display on the command line in a Wayland session")
            << ""
            << ""
            << "wayland-0" << QStringList{"-display", ":3"} << QStringList{"/tmp/.X11-unix/X3"}
            << x11 << fine;
        // Only an argument that is itself the option counts. Here the word "platform" is the value
        // of -style, so the usual preference for X11 still applies.
        QTest::newRow("another option's value is no platform")
            << ""
            << ":0"
            << "wayland-0" << QStringList{"-style", "platform"} << both << x11 << fine;

        // Displays that are named but do not answer.
        QTest::newRow("X11 display not there")
            << ""
            << ":99"
            << "" << noArgs << both << none
            << "no display found (DISPLAY=:99: nothing answers at /tmp/.X11-unix/X99; "
               "WAYLAND_DISPLAY is not set)";
        // The host name "unix" means the local machine, and the screen after the dot plays no part
        // in the socket's name: unix:7.1 is looked for at X7. The message still quotes the name as
        // the user wrote it.
        QTest::newRow("X11 display of a screen not there")
            << ""
            << "unix:7.1"
            << "" << noArgs << both << none
            << "no display found (DISPLAY=unix:7.1: nothing answers at /tmp/.X11-unix/X7; "
               "WAYLAND_DISPLAY is not set)";
        QTest::newRow("Wayland display not there")
            << ""
            << ""
            << "wayland-5" << noArgs << both << none
            << "no display found (DISPLAY is not set; WAYLAND_DISPLAY=wayland-5: nothing "
               "answers at /run/user/1000/wayland-5)";
        // A name that is already an absolute path is used as it stands and is not put behind the
        // runtime folder.
        QTest::newRow("Wayland display at its own path, not there")
            << ""
            << ""
            << "/srv/w" << noArgs << both << none
            << "no display found (DISPLAY is not set; WAYLAND_DISPLAY=/srv/w: nothing answers "
               "at /srv/w)";
        QTest::newRow("neither display there")
            << ""
            << ":1"
            << "wayland-1" << noArgs << both << none
            << "no display found (DISPLAY=:1: nothing answers at /tmp/.X11-unix/X1; "
               "WAYLAND_DISPLAY=wayland-1: nothing answers at /run/user/1000/wayland-1)";
        // The only row that expects the explicit Wayland choice: DISPLAY is set but nothing
        // answers at X1, so leaving the session as given would not do.
        QTest::newRow("X11 of a Wayland session not there: Wayland")
            << ""
            << ":1"
            << "wayland-0" << noArgs << both << onWayland << fine;
        // DISPLAY=:0 would answer, but -display replaces it, so the row must fail and the message
        // must name the option instead of the variable.
        QTest::newRow("-display not there")
            << ""
            << ":0"
            << "" << QStringList{"-display", ":4"} << both << none
            << "no display found (-display :4: nothing answers at /tmp/.X11-unix/X4; "
               "WAYLAND_DISPLAY is not set)";
        // Over the network, or a name that is none: Qt asks, and a failure still ends in
        // one line.
        QTest::newRow("X11 over the network is not asked")
            << ""
            << "10.0.0.2:0"
            << "" << noArgs << nothing << asGiven << fine;
        // The host part before the colon is neither empty nor "unix", so there is no local socket
        // to ask, even though the name means this machine.
        QTest::newRow("X11 forwarded by ssh is not asked")
            << ""
            << "localhost:10.0"
            << "" << noArgs << nothing << asGiven << fine;

        // A platform the user chose that cannot start.
        QTest::newRow("X11 chosen without a display")
            << "xcb"
            << ""
            << "" << noArgs << both << none
            << "no display found for the platform xcb, chosen by QT_QPA_PLATFORM (DISPLAY is "
               "not set; WAYLAND_DISPLAY is not set)";
        // The part after the colon belongs to the platform's options: the choice is still
        // recognised as xcb, and the message quotes it whole. WAYLAND_DISPLAY is listed without a
        // verdict, because a display the chosen platform does not use is not asked.
        QTest::newRow("X11 chosen in a Wayland session without DISPLAY")
            << "xcb:nocompositor"
            << ""
            << "wayland-0" << noArgs << both << none
            << "no display found for the platform xcb:nocompositor, chosen by QT_QPA_PLATFORM "
               "(DISPLAY is not set; WAYLAND_DISPLAY=wayland-0)";
        QTest::newRow("X11 chosen, display not there")
            << ""
            << ":2"
            << "wayland-0" << QStringList{"-platform", "xcb"} << both << none
            << "no display found for the platform xcb, chosen by -platform (DISPLAY=:2: "
               "nothing answers at /tmp/.X11-unix/X2; WAYLAND_DISPLAY=wayland-0)";
        QTest::newRow("Wayland chosen without WAYLAND_DISPLAY: its default name")
            << "wayland"
            << ":0"
            << "" << noArgs << both << asGiven << fine;
        // The X11 socket answers, but the user asked for Wayland alone, so there is no falling
        // back to it. The path in the message shows the default name, wayland-0, in the runtime
        // folder.
        QTest::newRow("Wayland chosen, default name not there")
            << "wayland"
            << ":0"
            << "" << noArgs << QStringList{X0} << none
            << "no display found for the platform wayland, chosen by QT_QPA_PLATFORM "
               "(DISPLAY=:0; WAYLAND_DISPLAY is not set: nothing answers at "
               "/run/user/1000/wayland-0)";
        // One usable platform is enough for a list. Nothing answers at wayland-3, but X0 does, and
        // the list is passed on untouched.
        QTest::newRow("a list of platforms: the second answers")
            << "wayland;xcb"
            << ":0"
            << "wayland-3" << noArgs << both << asGiven << fine;
        QTest::newRow("a list of platforms: none answers")
            << "wayland;xcb"
            << ":5"
            << "wayland-3" << noArgs << both << none
            << "no display found for the platform wayland;xcb, chosen by QT_QPA_PLATFORM "
               "(DISPLAY=:5: nothing answers at /tmp/.X11-unix/X5; WAYLAND_DISPLAY=wayland-3: "
               "nothing answers at /run/user/1000/wayland-3)";
        // The last entry can start without a display, so the list is accepted although xcb has
        // none.
        QTest::newRow("a list of platforms ending in one that needs no display")
            << "xcb;offscreen"
            << ""
            << "" << noArgs << nothing << asGiven << fine;
    }
    void choice()
    {
        QFETCH(QString, platform);
        QFETCH(QString, x11);
        QFETCH(QString, wayland);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, answering);
        QFETCH(TDisplayChoice, choice);
        QFETCH(QString, problem);
        // The fields are the platform, DISPLAY, WAYLAND_DISPLAY, the runtime folder and whether a
        // Wayland connection was handed over, which is never so in these rows.
        const TDisplayEnvironment env{platform, x11, wayland, Runtime, false};
        // The first argument takes the place of the program's name, so the row's own arguments
        // start at the second position, as on a real command line.
        const TDisplayPlan plan =
            ChooseDisplay(env, QStringList{QStringLiteral("card-setup")} + arguments,
                          [&](const QString &path) { return answering.contains(path); });
        QCOMPARE(plan.Choice, choice);
        QCOMPARE(plan.Problem, problem);
    }

    // Which socket each display name is asked at; names reached over the network or that
    // are no display's are left to Qt.
    void asked_data()
    {
        QTest::addColumn<QString>("x11");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<bool>("handedOver"); // WAYLAND_SOCKET
        QTest::addColumn<QStringList>("asked");

        QTest::newRow(":1") << ":1"
                            << "" << Runtime << false << QStringList{"/tmp/.X11-unix/X1"};
        QTest::newRow(":12.3") << ":12.3"
                               << "" << Runtime << false << QStringList{"/tmp/.X11-unix/X12"};
        QTest::newRow("unix/unix:2") << "unix/unix:2"
                                     << "" << Runtime << false << QStringList{"/tmp/.X11-unix/X2"};
        // When the part before the colon is a path, that path is the socket, and the display
        // number adds nothing to it.
        QTest::newRow("a socket's own path")
            << "/tmp/launch-x/org.x:0"
            << "" << Runtime << false << QStringList{"/tmp/launch-x/org.x"};
        QTest::newRow("tcp/host:0") << "tcp/host:0"
                                    << "" << Runtime << false << QStringList{};
        QTest::newRow("[::1]:0 over IPv6") << "[::1]:0"
                                           << "" << Runtime << false << QStringList{};
        QTest::newRow("no display number") << ":x"
                                           << "" << Runtime << false << QStringList{};
        QTest::newRow("no colon") << "garbage"
                                  << "" << Runtime << false << QStringList{};
        QTest::newRow("Wayland by name")
            << ""
            << "w-1" << Runtime << false << QStringList{Runtime + "/w-1"};
        // A plain name means something only inside the runtime folder. Without the folder no path
        // can be formed, so nothing is asked.
        QTest::newRow("Wayland by name without a runtime folder") << ""
                                                                  << "w-1"
                                                                  << "" << false << QStringList{};
        // The connection is already open in this case, so the name in WAYLAND_DISPLAY is not
        // looked up.
        QTest::newRow("Wayland connection handed over")
            << ""
            << "w-1" << Runtime << true << QStringList{};
    }
    void asked()
    {
        QFETCH(QString, x11);
        QFETCH(QString, wayland);
        QFETCH(QString, runtime);
        QFETCH(bool, handedOver);
        QFETCH(QStringList, asked);
        const TDisplayEnvironment env{QString(), x11, wayland, runtime, handedOver};
        QStringList seen;
        // The function notes each path and answers no, so the search is not cut short by a first
        // success. Comparing the whole list also pins the order and catches a path asked twice.
        ChooseDisplay(env, QStringList{QStringLiteral("card-setup")}, [&](const QString &path) {
            seen << path;
            return false;
        });
        QCOMPARE(seen, asked);
    }

    // The real sockets: one that listens answers; a missing one, the file a listener left
    // behind and a plain file do not.
    void localSocket()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString live = dir.filePath(QStringLiteral("live"));
        TListener listener(live);
        QVERIFY(listener.Ok());
        QVERIFY(LocalSocketAnswers(live));

        const QString stale = dir.filePath(QStringLiteral("stale"));
        // A socket file can outlive its listener, so the file's existence proves nothing; only an
        // attempt to connect tells the two apart.
        TListener gone(stale);
        QVERIFY(gone.Ok());
        gone.Close();
        QVERIFY(QFile::exists(stale));
        QVERIFY(!LocalSocketAnswers(stale));

        QVERIFY(!LocalSocketAnswers(dir.filePath(QStringLiteral("missing"))));
        QFile plain(dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QVERIFY(!LocalSocketAnswers(plain.fileName()));
        // At 201 characters the path is longer than a Unix socket address can hold, 108 bytes on
        // Linux. It has to be turned down as not answering.
        QVERIFY(!LocalSocketAnswers(QLatin1Char('/') + QString(200, QLatin1Char('x'))));
    }
};

// Runs on a core application without a GUI, so the test itself needs no display.
QTEST_GUILESS_MAIN(TestDisplay)
#include "tst_display.moc"
