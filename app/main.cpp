/*
 * Starts the program in stages, any of which before the event loop can end it: the command line is
 * handled first, then the display is prepared, and an exit code returned by either becomes the
 * program's own.
 */
#include <app/appinfo.h>
#include <app/commandline.h>
#include <app/displaychoice.h>
#include <app/mainform.h>
#include <app/startup.h>
#include <app/startupthreads.h>
#include <platform/application.h>

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("card-setup"));
    QCoreApplication::setApplicationVersion(QLatin1String(kAppVersion));
    QCoreApplication::setOrganizationDomain(QStringLiteral("cardsetup.github.io"));
    QGuiApplication::setDesktopFileName(QLatin1String(kAppDesktopId));
    // Help, the version and errors are answered before any window system is reached.
    QString settingsFile;
    if (const std::optional<int> exitCode = HandleCommandLine(argc, argv, &settingsFile))
        return *exitCode;
    if (const std::optional<int> exitCode = PrepareDisplay(argc, argv))
        return *exitCode;

    // Locals go in reverse order when main returns: the form first, then the application, and this
    // object last.
    const TStartupThreads aside;
    TApplication app(argc, argv);
    NoteDisplayLimits();
    const std::unique_ptr<TMainForm> form = StartMainWindow(app);
    if (!settingsFile.isEmpty())
        OpenAtStart(*form, settingsFile);
    return app.exec();
}
