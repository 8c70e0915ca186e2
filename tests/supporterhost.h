#pragma once

// A small main window for the supporter's tests: a form with an optional menu bar,
// registered as the application's main window, owning a supporter with the card's names.

#include <platform/application.h>
#include <platform/forms.h>
#include <platform/platformtesting.h>
#include <supporter/setupsupporter.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTimer>

#include <memory>

struct TTestHost
{
    // Top-level menus by caption; each gets one "&Exit" entry. No captions at all
    // (withMenuBar false) gives a window without a main menu.
    explicit TTestHost(const QStringList &menus = {QStringLiteral("&File"),
                                                   QStringLiteral("&Help")},
                       bool withMenuBar = true)
        : form(std::make_unique<TForm>())
    {
        form->setObjectName(QStringLiteral("MainForm"));
        form->setGeometry(100, 100, 800, 600);
        if (withMenuBar) {
            auto *bar = new QMenuBar(form.get());
            form->setMenuBar(bar);
            for (const QString &caption : menus)
                bar->addMenu(caption)->addAction(QStringLiteral("&Exit"));
        }
        sup = new TSetupSupporter(form.get());
        sup->SetCompanyName(QStringLiteral("KORVA"));
        sup->SetCardNameA(QStringLiteral("KV-DUO-A"));
        sup->SetCardNameB(QStringLiteral("KV-DUO-B"));
        sup->SetCallHow(QStringLiteral("between 8 am and 5 pm Pacific Time at 1-800-555-0142"));
        TScreen::SetMainForm(form.get());
    }

    ~TTestHost() { TScreen::SetMainForm(nullptr); }

    QMenuBar *menuBar() const { return qobject_cast<QMenuBar *>(form->menuWidget()); }

    std::unique_ptr<TForm> form;
    TSetupSupporter *sup = nullptr;
};

// Collects what would be shown in the standard error box.
struct TErrorLog
{
    TErrorLog()
    {
        SetErrorReporter([this](const QString &m) { messages.append(m); });
    }
    ~TErrorLog() { SetErrorReporter({}); }
    QStringList messages;
};

// Runs the application's own loop for a while, so the loop waits for events and the
// idle handler gets its turn, as in the running program.
inline void RunLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the application's loop until the condition holds; false if it never did.
template <typename Condition> bool WaitUntil(Condition condition, int milliseconds = 2000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        RunLoop(20);
    }
    return true;
}
