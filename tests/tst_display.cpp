// Where the program shows its windows: the platform chosen from the environment and the
// command line before the application object exists.
#include <app/displaychoice.h>

#include <QTest>

Q_DECLARE_METATYPE(TDisplayChoice)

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
        QTest::addColumn<TDisplayChoice>("choice");

        const auto asGiven = TDisplayChoice::AsGiven;
        const auto x11 = TDisplayChoice::X11;
        const auto none = TDisplayChoice::NoDisplay;
        const QStringList noArgs;
        QTest::newRow("X11 session") << ""
                                     << ":0"
                                     << "" << noArgs << asGiven;
        QTest::newRow("Wayland session with X11 too: X11") << ""
                                                           << ":0"
                                                           << "wayland-0" << noArgs << x11;
        QTest::newRow("Wayland session alone") << ""
                                               << ""
                                               << "wayland-0" << noArgs << asGiven;
        QTest::newRow("no display at all") << ""
                                           << ""
                                           << "" << noArgs << none;
        QTest::newRow("user's platform variable wins") << "wayland"
                                                       << ":0"
                                                       << "wayland-0" << noArgs << asGiven;
        QTest::newRow("user's list of platforms wins") << "wayland;xcb"
                                                       << ":0"
                                                       << "wayland-0" << noArgs << asGiven;
        QTest::newRow("user's -platform wins")
            << ""
            << ":0"
            << "wayland-0" << QStringList{"-platform", "wayland"} << asGiven;
        QTest::newRow("user's --platform wins")
            << ""
            << ":0"
            << "wayland-0" << QStringList{"--platform", "wayland"} << asGiven;
        QTest::newRow("user's -platform= wins")
            << ""
            << ":0"
            << "wayland-0" << QStringList{"-platform=wayland"} << asGiven;
        QTest::newRow("-platform over the variable")
            << "xcb"
            << ""
            << "wayland-0" << QStringList{"-platform", "wayland"} << asGiven;
        QTest::newRow("offscreen needs no display") << "offscreen"
                                                    << ""
                                                    << "" << noArgs << asGiven;
        QTest::newRow("-platform offscreen needs no display")
            << ""
            << ""
            << "" << QStringList{"-platform", "offscreen"} << asGiven;
        QTest::newRow("X11 chosen without a display") << "xcb"
                                                      << ""
                                                      << "" << noArgs << none;
        QTest::newRow("X11 chosen with options, without a display")
            << "xcb:nocompositor"
            << ""
            << "wayland-0" << noArgs << none;
        QTest::newRow("X11 display given on the command line")
            << ""
            << ""
            << "" << QStringList{"-display", ":3"} << asGiven;
        QTest::newRow("X11 display on the command line in a Wayland session")
            << ""
            << ""
            << "wayland-0" << QStringList{"-display", ":3"} << x11;
        QTest::newRow("another option's value is no platform")
            << ""
            << ":0"
            << "wayland-0" << QStringList{"-style", "platform"} << x11;
    }
    void choice()
    {
        QFETCH(QString, platform);
        QFETCH(QString, x11);
        QFETCH(QString, wayland);
        QFETCH(QStringList, arguments);
        QFETCH(TDisplayChoice, choice);
        const TDisplayEnvironment env{platform, x11, wayland};
        QCOMPARE(ChooseDisplay(env, QStringList{QStringLiteral("card-setup")} + arguments), choice);
    }
};

QTEST_GUILESS_MAIN(TestDisplay)
#include "tst_display.moc"
