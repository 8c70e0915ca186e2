/*
 * Carries out the terminal commands on a settings file. Both first read the file through one
 * helper, which reports a problem itself, and end with reBadArguments when that fails. The summary
 * is then printed as text or written as a PDF, for which a temporary application object is made;
 * the check passes the file's address and IRQ level on to CheckResources().
 */
#include <app/resourcecommand.h>
#include <app/settingscommand.h>
#include <app/settingssheet.h>
#include <card/filename.h>
#include <card/resourcecheck.h>
#include <card/settingsfile.h>
#include <hostcheck/hostreader.h>

#include <QGuiApplication>
#include <QTextStream>

using namespace cardsettings;

namespace {

// An empty result means the message is already on err and flushed; the caller only has to return
// its exit code.
std::optional<TCardSettings> readOrSay(const QString &file, QTextStream &err)
{
    QString error;
    std::optional<TCardSettings> s = settingsfile::Read(file, &error);
    if (!s) {
        err << QCoreApplication::applicationName() << ": " << error << '\n';
        err.flush();
    }
    return s;
}

// The handler that was in place before writeSheet() put in its own; all messages but the filtered
// one are passed on to it.
QtMessageHandler g_qtMessages = nullptr;

// The offscreen platform asks for a runtime folder that a terminal session may not have,
// and says so; the sheet needs none, so the note would only puzzle.
void withoutRuntimeNote(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    if (g_qtMessages)
        g_qtMessages(type, context, text);
}

// The sheet as Save as PDF writes it, on a platform that needs no window system: the
// fonts and the photograph still need an application object.
bool writeSheet(const TCardSettings &s, const QString &pdf, QString *error)
{
    // Installed before the application object is made, so that a note given during its
    // construction is filtered too.
    g_qtMessages = qInstallMessageHandler(withoutRuntimeNote);
    QByteArray name = QCoreApplication::applicationName().toLocal8Bit();
    // Given as an argument, the platform wins over one named in the environment.
    QByteArray platformOption("-platform");
    QByteArray platform("offscreen");
    char *argv[] = {name.data(), platformOption.data(), platform.data(), nullptr};
    int argc = 3;
    // Qt allows one application object at a time, so none may exist yet when this runs. It keeps
    // references to argc and argv, which therefore are locals declared before it and destroyed
    // after it.
    QGuiApplication app(argc, argv);
    return WriteSheetPdf(
        pdf, SheetContent(s, QLatin1String(settingsfile::kCardName), hostcheck::ReadHostReport()),
        error);
}

} // namespace

int RunSummaryCommand(const QString &file, const std::optional<QString> &pdf, QTextStream &out,
                      QTextStream &err)
{
    const std::optional<TCardSettings> s = readOrSay(file, err);
    if (!s)
        return reBadArguments;
    if (pdf) {
        QString error;
        if (!writeSheet(*s, *pdf, &error)) {
            err << QCoreApplication::applicationName() << ": " << error << '\n';
            err.flush();
            return reNoOutput;
        }
        return reFree;
    }
    out << SheetPlainText(
        SheetContent(*s, QLatin1String(settingsfile::kCardName), hostcheck::ReadHostReport()));
    return FinishOutput(reFree, out, err);
}

int RunSettingsCheck(const QString &file, QTextStream &out, QTextStream &err, bool json)
{
    const std::optional<TCardSettings> s = readOrSay(file, err);
    if (!s)
        return reBadArguments;
    // A file may hold null here, and the field then has a value that nobody chose; checking it
    // would give a verdict on the wrong window.
    if (!s->IsChosen(TOption::BaseAddress)) {
        err << QCoreApplication::applicationName() << ": " << card::ShownFileName(file)
            << " holds no base address (it was never chosen); give it with --address.\n";
        err.flush();
        return reBadArguments;
    }
    // The braces follow the field order of TCheckOutput: Json, Asked, NoIrq.
    return CheckResources(s->BaseAddress, CheckedIrqLevel(*s), out, err,
                          {json, {QStringLiteral("--settings"), file}, IrqNotCheckedText(*s)});
}
