#pragma once

// The program's main window, shown, with the simulated pointer parked off every window,
// so that nothing is hovered by chance; the tests open popups by messages and clicks.

#include <app/mainform.h>
#include <platform/platformtesting.h>

#include <QTest>

// Null when the window never became visible.
inline TMainForm *ShowMainForm()
{
    SetCursorPosOverride(QPoint(-30000, -30000));
    auto *form = new TMainForm;
    form->show();
    if (QTest::qWaitForWindowExposed(form))
        return form;
    delete form;
    return nullptr;
}

inline void CloseMainForm(TMainForm *form)
{
    delete form;
    SetCursorPosOverride(std::nullopt);
}
