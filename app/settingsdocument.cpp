// Settings files in the main window: the File menu's commands and the question before
// settings are lost.
#include <app/settingsdocument.h>
#include <card/filename.h>
#include <card/settingsfile.h>

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

using namespace cardsettings;

namespace {

// For messages only; the file itself is reached through m_path.
QString shownPath(const QString &path)
{
    return card::ShownFileName(path);
}

} // namespace

// The settings are held by reference, not copied, so each comparison and each save sees the
// window's present values; they must stay valid while the document is in use. The window is also
// the QObject parent and deletes the document.
TSettingsDocument::TSettingsDocument(QWidget *window, const TFileActions &actions,
                                     const TCardSettings &settings)
    : QObject(window)
    , m_form(window)
    , m_settings(settings)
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
    // No file belongs to the window yet, so Save starts hidden and appears with the first path.
    ui.SaveSettings1->setVisible(false);
    // The action is the connection's context, so the lambda is not called once the action is gone.
    // SetFile() stores the path before it emits, which is why m_path can be read here.
    connect(this, &TSettingsDocument::filePathChanged, ui.SaveSettings1,
            [this, a = ui.SaveSettings1] { a->setVisible(!m_path.isEmpty()); });
}

// Compares the whole text a save would write, not a flag set by edits: changing the address from
// 300 to 320 and back to 300 leaves the settings unmodified.
bool TSettingsDocument::IsModified() const
{
    return !m_path.isEmpty() && settingsfile::Document(m_settings) != m_saved;
}

// Call this only when the settings already match the file, after a read or a write, because the
// present settings become the saved state. That state is the text Document() gives, not the file's
// own bytes, so a file with other spacing does not count as modified once opened.
void TSettingsDocument::SetFile(const QString &path)
{
    m_saved = settingsfile::Document(m_settings);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The state Save() later compares with, to notice that another program touched the file.
    m_disk = card::TFileState::Of(absolute, settingsfile::kMaxFileSize);
    if (absolute != m_path) {
        m_path = absolute;
        emit filePathChanged();
    }
    // The saved text is new, so a document that was modified until now announces that it matches
    // again.
    SettingsChanged();
}

// Emits only when the answer turns, so it may be called after every edit.
void TSettingsDocument::SettingsChanged()
{
    const bool modified = IsModified();
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit modificationChanged(modified);
}

bool TSettingsDocument::Open(const QString &path)
{
    QString error;
    const std::optional<TCardSettings> s = settingsfile::Read(path, &error);
    if (!s) {
        QMessageBox::warning(m_form, QStringLiteral("Open Settings"), error);
        return false;
    }
    // This must come before SetFile(), which takes its snapshot from the window's settings; in the
    // other order the old values would be recorded as the file's. A SettingsChanged() during the
    // emit still compares with the previous file, and SetFile() settles the matter afterwards.
    emit settingsOpened(*s);
    m_wroteDisk = false;
    SetFile(path);
    return true;
}

bool TSettingsDocument::Save()
{
    if (m_path.isEmpty()) {
        // A cancelled dialog gives an empty path, which counts as not saved, so that MayDiscard()
        // stops its caller too.
        const QString path = AskPath(true);
        return !path.isEmpty() && SaveAs(path);
    }
    // Looked at just before writing, since the file may have changed at any time since SetFile().
    const card::TFileState now = card::TFileState::Of(m_path, settingsfile::kMaxFileSize);
    if (!m_disk.SameAs(now)) {
        switch (AskAboutChangedFile(!now.Exists())) {
        case QMessageBox::Save:
            break;
        // SaveAll is only the id of the button labelled Save As.
        case QMessageBox::SaveAll: {
            const QString path = AskPath(true);
            return !path.isEmpty() && SaveAs(path);
        }
        default:
            return false;
        }
    }
    // Writing to the same path refreshes the saved text and the disk state, but filePathChanged()
    // is not emitted.
    return SaveAs(m_path);
}

// Returns the id of the standard button pressed. The buttons get new labels but keep their ids, on
// which the switch in Save() depends.
int TSettingsDocument::AskAboutChangedFile(bool deleted)
{
    const QString text =
        (deleted ? QStringLiteral("%1 has been deleted or moved by another program since it was "
                                  "%2 here.")
                 : QStringLiteral("%1 has been changed by another program since it was %2 here."))
            .arg(shownPath(m_path),
                 m_wroteDisk ? QStringLiteral("last saved") : QStringLiteral("opened"));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Save Settings"), text,
                    QMessageBox::Save | QMessageBox::SaveAll | QMessageBox::Cancel, m_form);
    box.setInformativeText(deleted ? QStringLiteral("Save the settings under its name again, "
                                                    "or under another name?")
                                   : QStringLiteral("Overwrite its changes with the settings "
                                                    "shown here, or save them under another "
                                                    "name?"));
    box.button(QMessageBox::Save)
        ->setText(deleted ? QStringLiteral("&Save") : QStringLiteral("&Overwrite"));
    box.button(QMessageBox::SaveAll)->setText(QStringLiteral("Save &As..."));
    // Pressing Enter or Escape leaves the file on disk alone.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec();
}

// A failed write leaves the path, the saved text and the disk state as they were, so unsaved
// changes still count as unsaved.
bool TSettingsDocument::SaveAs(const QString &path)
{
    QString error;
    if (!settingsfile::Write(path, m_settings, &error)) {
        QMessageBox::warning(m_form, QStringLiteral("Save Settings"), error);
        return false;
    }
    m_wroteDisk = true;
    SetFile(path);
    return true;
}

// True means the caller may replace the settings: nothing had changed, the changes were saved, or
// the user gave them up. Without a file IsModified() is false, so no question comes.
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
        // Save() may ask a question of its own about a file changed on disk; cancelling that one
        // also keeps the settings.
        return Save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

// Empty when the user cancels.
QString TSettingsDocument::AskPath(bool save)
{
    QFileDialog dialog(m_form,
                       save ? QStringLiteral("Save Settings As") : QStringLiteral("Open Settings"));
    dialog.setObjectName(QStringLiteral("SettingsFileDialog"));
    // In save mode the dialog itself asks before an existing file is chosen, so SaveAs() does not.
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Card Setup settings (*.%1)").arg(QLatin1String(settingsfile::kSuffix)),
         QStringLiteral("All files (*)")});
    // Added when the typed name has no suffix.
    dialog.setDefaultSuffix(QLatin1String(settingsfile::kSuffix));
    // Starts from the window's file when there is one; a first save proposes a name made from the
    // card's.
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
    // Asked before the file dialog, so that a user who cancels has not picked a file for nothing.
    if (!MayDiscard())
        return;
    const QString path = AskPath(false);
    if (!path.isEmpty())
        Open(path);
}

void TSettingsDocument::OpenCommand(const QString &path)
{
    if (MayDiscard())
        Open(path);
}

// Nothing is lost by saving elsewhere, so MayDiscard() is not asked. SaveAs() makes the new file
// the window's own.
void TSettingsDocument::SaveAsCommand()
{
    const QString path = AskPath(true);
    if (!path.isEmpty())
        SaveAs(path);
}
