#include <app/appinfo.h>
#include <app/appresources.h>
#include <app/commandline.h>
#include <app/mainform.h>
#include <platform/application.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTextStream>

#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("card-setup"));
    QCoreApplication::setApplicationVersion(QLatin1String(kAppVersion));
    QCoreApplication::setOrganizationDomain(QStringLiteral("cardsetup.github.io"));
    QGuiApplication::setDesktopFileName(QLatin1String(kAppDesktopId));
    // Help, the version and errors are answered before any window system is reached.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        QTextStream out(stdout);
        QTextStream err(stderr);
        if (const std::optional<int> exitCode = HandleCommandLine(arguments, out, err))
            return *exitCode;
    }

    TApplication app(argc, argv);
    app.setWindowIcon(AppIcon());
    auto form = std::make_unique<TMainForm>();
    TScreen::SetMainForm(form.get());
    // The window is aligned to the desktop's work area and maximized.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        form->setGeometry(s->availableGeometry());
    form->showMaximized();
    return app.exec();
}
