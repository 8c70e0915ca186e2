#include <app/mainform.h>
#include <platform/application.h>

#include <QGuiApplication>
#include <QScreen>

#include <memory>

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("card-setup"));
    auto form = std::make_unique<TMainForm>();
    TScreen::SetMainForm(form.get());
    // The window is aligned to the desktop's work area and maximized.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        form->setGeometry(s->availableGeometry());
    form->showMaximized();
    return app.exec();
}
