// Two walks through the main window for a call trace, each in a function of its own so
// that a tracer can collect just it:
//   valgrind --tool=callgrind --toggle-collect='WalkTypeAddress*' trace_walk type
//   valgrind --tool=callgrind --toggle-collect='WalkOpenFile*' trace_walk open FILE
// "type" types 2E0 into the Base Address popup; "open" opens a settings file and then the
// Base Address and IRQ popups. The window is built and shown before the walk begins.
#include <app/mainform.h>
#include <app/settingsdocument.h>
#include <controls/boardhighlight.h>
#include <platform/application.h>
#include <platform/platformtesting.h>

#include <QLineEdit>
#include <QTest>

#include <cstdio>

extern "C" {
__attribute__((noinline)) void WalkTypeAddress(TMainForm &form)
{
    form.ui().BaseEdit->selectAll();
    QTest::keyClicks(form.ui().BaseEdit, QStringLiteral("2E0"));
}

__attribute__((noinline)) void WalkOpenFile(TMainForm &form, const QString &path)
{
    form.Document()->Open(path);
    form.ui().BaseHighlight->Click();
    form.ui().IRQHighlight->Click();
}
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2 || (args[1] == QLatin1String("open") && args.size() < 3)) {
        std::fprintf(stderr, "usage: trace_walk type | open FILE\n");
        return 2;
    }
    SetCursorPosOverride(QPoint(-30000, -30000));
    TMainForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    if (args[1] == QLatin1String("type")) {
        form.ui().BaseHighlight->Click();
        QCoreApplication::processEvents();
        WalkTypeAddress(form);
    } else {
        WalkOpenFile(form, args[2]);
    }
    QCoreApplication::processEvents();
    std::printf("%s\n", qPrintable(form.ui().BaseEdit->text()));
    return 0;
}
