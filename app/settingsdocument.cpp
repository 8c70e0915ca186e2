// Settings files in the main window: the File menu's commands and the question before
// settings are lost.
#include <app/settingsdocument.h>
#include <card/settingsfile.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

using namespace cardsettings;

namespace {

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

TSettingsDocument::TSettingsDocument(QWidget *window, const TFileActions &actions,
                                     std::function<TCardSettings()> current,
                                     std::function<void(const TCardSettings &)> apply)
    : QObject(window)
    , m_form(window)
    , m_current(std::move(current))
    , m_apply(std::move(apply))
{
    setObjectName(QStringLiteral("SettingsDocument"));
    const TFileActions &ui = actions;
    // From the popups too, which are windows of their own.
    const auto shortcut = [](QAction *a, QKeySequence::StandardKey key) {
        a->setShortcuts(key);
        // Some platforms have no key for Save As; the desktops' own is free here.
        if (a->shortcuts().isEmpty() && key == QKeySequence::SaveAs)
            a->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        a->setShortcutContext(Qt::ApplicationShortcut);
    };
    shortcut(ui.OpenSettings1, QKeySequence::Open);
    shortcut(ui.SaveSettings1, QKeySequence::Save);
    shortcut(ui.SaveSettingsAs1, QKeySequence::SaveAs);
    ui.SaveSettings1->setVisible(false);
    connect(this, &TSettingsDocument::filePathChanged, ui.SaveSettings1,
            [this, a = ui.SaveSettings1] { a->setVisible(!m_path.isEmpty()); });
}

bool TSettingsDocument::IsModified() const
{
    return !m_path.isEmpty() && settingsfile::Document(m_current()) != m_saved;
}

void TSettingsDocument::SetFile(const QString &path)
{
    m_saved = settingsfile::Document(m_current());
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (absolute == m_path)
        return;
    m_path = absolute;
    emit filePathChanged();
}

bool TSettingsDocument::Open(const QString &path)
{
    QString error;
    const std::optional<TCardSettings> s = settingsfile::Read(path, &error);
    if (!s) {
        QMessageBox::warning(m_form, QStringLiteral("Open Settings"), error);
        return false;
    }
    m_apply(*s);
    SetFile(path);
    return true;
}

bool TSettingsDocument::Save()
{
    if (m_path.isEmpty()) {
        const QString path = AskPath(true);
        return !path.isEmpty() && SaveAs(path);
    }
    return SaveAs(m_path);
}

bool TSettingsDocument::SaveAs(const QString &path)
{
    QString error;
    if (!settingsfile::Write(path, m_current(), &error)) {
        QMessageBox::warning(m_form, QStringLiteral("Save Settings"), error);
        return false;
    }
    SetFile(path);
    return true;
}

bool TSettingsDocument::MayDiscard()
{
    if (!IsModified())
        return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Setup"),
                    QStringLiteral("The settings have changed since they were last saved in %1.")
                        .arg(shownPath(m_path)),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_form);
    box.setInformativeText(QStringLiteral("Do you want to save the changes?"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return Save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

QString TSettingsDocument::AskPath(bool save)
{
    QFileDialog dialog(m_form,
                       save ? QStringLiteral("Save Settings As") : QStringLiteral("Open Settings"));
    dialog.setObjectName(QStringLiteral("SettingsFileDialog"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Card Setup settings (*.%1)").arg(QLatin1String(settingsfile::kSuffix)),
         QStringLiteral("All files (*)")});
    dialog.setDefaultSuffix(QLatin1String(settingsfile::kSuffix));
    if (!m_path.isEmpty())
        dialog.selectFile(m_path);
    else if (save)
        dialog.selectFile(QStringLiteral("%1.%2").arg(QLatin1String(settingsfile::kCardName),
                                                      QLatin1String(settingsfile::kSuffix)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void TSettingsDocument::OpenCommand()
{
    if (!MayDiscard())
        return;
    const QString path = AskPath(false);
    if (!path.isEmpty())
        Open(path);
}

void TSettingsDocument::SaveAsCommand()
{
    const QString path = AskPath(true);
    if (!path.isEmpty())
        SaveAs(path);
}
