#include <app/mainform.h>
#include <app/resourcecommand.h>
#include <app/settingscommand.h>
#include <app/settingsfile.h>
#include <app/settingssummary.h>
#include <hostcheck/hostreader.h>
#include <platform/application.h>

#include <QSysInfo>
#include <QTextStream>

using namespace cardsettings;

namespace {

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

// The sheet as Save as PDF writes it, from a hidden main window that took the file's
// values, on a platform that needs no window system.
bool writeSheet(const TCardSettings &s, const QString &pdf, QString *error)
{
    QByteArray name = QCoreApplication::applicationName().toLocal8Bit();
    QByteArray platformOption("-platform");
    QByteArray platform("offscreen");
    char *argv[] = {name.data(), platformOption.data(), platform.data(), nullptr};
    int argc = 3;
    TApplication app(argc, argv);
    TMainForm form;
    form.ApplySettings(s);
    TSettingsSummaryForm summary(&form);
    return summary.SavePdf(pdf, error);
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
            return reBadArguments;
        }
        return 0;
    }
    out << SummaryPlainText(QLatin1String(settingsfile::kCardName), *s, QSysInfo::machineHostName(),
                            SummaryChecks(hostcheck::ReadHostReport(), *s));
    out.flush();
    return 0;
}

int RunSettingsCheck(const QString &file, QTextStream &out, QTextStream &err)
{
    const std::optional<TCardSettings> s = readOrSay(file, err);
    if (!s)
        return reBadArguments;
    if (!s->IsChosen(TOption::BaseAddress)) {
        err << QCoreApplication::applicationName() << ": " << file
            << " holds no base address (it was never chosen); give it with --address.\n";
        err.flush();
        return reBadArguments;
    }
    std::optional<QString> irq;
    if (s->IsChosen(TOption::Irq))
        if (const std::optional<int> level = IrqLevelOfItem(IrqItemOfJumpers(s->Irq)))
            irq = QString::number(*level);
    return RunResourceCheck(HexText(s->BaseAddress), irq, out, err);
}
