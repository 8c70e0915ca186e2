/*
 * Shows a modal message box described by Windows-style flags and returns the ID of the chosen
 * button. The lowest hex digit of the flags picks the buttons, the next the icon, the third the
 * default button. One list from buttonsFor serves both ways: it fills the box, then turns the
 * clicked button back into its ID. A hook, when set, answers in place of the box.
 */
#include <platform/msgbox.h>
#include <platform/platformtesting.h>

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
MessageBoxHook &hook()
{
    static MessageBoxHook h;
    return h;
}

struct ButtonSpec
{
    QMessageBox::StandardButton button;
    int id;
};

QVector<ButtonSpec> buttonsFor(unsigned flags)
{
    // Button sets are numbers, not separate bits, so the whole digit is compared. MB_OK (0) and
    // unlisted values get a lone OK.
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT},
                {QMessageBox::Retry, IDRETRY},
                {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon iconFor(unsigned flags)
{
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

void SetMessageBoxHook(MessageBoxHook h)
{
    hook() = std::move(h);
}

int MessageBox(const QString &text, const QString &caption, unsigned flags)
{
    if (hook())
        return hook()(text, caption, flags);

    const QVector<ButtonSpec> buttons = buttonsFor(flags);
    QMessageBox box(iconFor(flags), caption, text);
    for (const ButtonSpec &b : buttons)
        box.addButton(b.button);
    // MB_DEFBUTTON2 (0x100) gives index 1, the second button. An index past the list sets no
    // default here.
    const int def = int((flags >> 8) & 0xF);
    if (def < buttons.size())
        box.setDefaultButton(buttons[def].button);
    // Escape or the close box answers Cancel where there is one, else the only button.
    for (const ButtonSpec &b : buttons)
        if (b.id == IDCANCEL)
            box.setEscapeButton(b.button);
    if (buttons.size() == 1)
        box.setEscapeButton(buttons[0].button);
    if (flags & MB_TOPMOST)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowModality(Qt::ApplicationModal);
    if (flags & MB_SETFOREGROUND) {
        // Shown before exec() so that raise and activateWindow act on a visible window.
        box.show();
        box.raise();
        box.activateWindow();
    }
    box.exec();
    const auto chosen = box.standardButton(box.clickedButton());
    for (const ButtonSpec &b : buttons)
        if (b.button == chosen)
            return b.id;
    return IDCANCEL;
}
