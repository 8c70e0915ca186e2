#include <app/appresources.h>
#include <app/mainform.h>
#include <app/settingsdocument.h>
#include <app/startup.h>
#include <controls/accessibility.h>
#include <platform/application.h>

#include <QTimer>

std::unique_ptr<TMainForm> StartMainWindow(TApplication &app)
{
    // Before the first drawn control exists, so every one of them gets its interface.
    InstallAccessibleInterfaces();
    auto form = std::make_unique<TMainForm>();
    TScreen::SetMainForm(form.get());
    // The window is aligned to the desktop's work area and maximized.
    form->AlignToWorkArea();
    form->showMaximized();
    // Reading the icon (the icon theme, the image readers) is work the first frame need
    // not wait for; the windows the supporter builds at the same moment get it from the
    // start.
    app.runWhenIdle([&app] { app.setWindowIcon(AppIcon()); });
    return form;
}

void OpenAtStart(TMainForm &form, const QString &path)
{
    QTimer::singleShot(0, &form, [&form, path] { form.Document()->Open(path); });
}
