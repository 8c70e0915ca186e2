#pragma once

#include <card/cardsettings.h>
#include <card/filestate.h>

#include <QByteArray>
#include <QObject>
#include <QString>

class QAction;
class QWidget;

// The File menu's entries the document gives their keys; Save is shown only while a file
// belongs to the window.
struct TFileActions
{
    QAction *OpenSettings1 = nullptr;
    QAction *SaveSettings1 = nullptr;
    QAction *SaveSettingsAs1 = nullptr;
};

// The main window's settings file, as a desktop editor keeps its document: the file the
// settings came from or went to, and whether they changed since. A window without a
// file never asks to save.
class TSettingsDocument final : public QObject
{
    Q_OBJECT
public:
    // The window's settings as its controls show them; the document reads them, and the
    // window sets a file's values through its controls when settingsOpened() comes.
    TSettingsDocument(QWidget *window, const TFileActions &actions,
                      const cardsettings::TCardSettings &settings);

    // The file that belongs to the window; empty while none does.
    QString FilePath() const { return m_path; }
    // A file belongs to the window and the settings it would get now differ from it.
    bool IsModified() const;

    // Reads the file and has every option set to its value (settingsOpened()) before the
    // file belongs to the window. A bad file changes nothing and is reported in a message
    // box naming the file.
    bool Open(const QString &path);
    // Writes the settings into the window's file (Save As while there is none). When
    // another program changed or deleted the file since it was opened or last saved here,
    // asks first: Overwrite, Save As... or Cancel.
    bool Save();
    bool SaveAs(const QString &path);
    // When the settings changed since the file: asks whether to save them (Save, Discard,
    // Cancel). False when the user cancels or the save failed.
    bool MayDiscard();

    // The File menu's commands, which ask for the file.
    void OpenCommand();
    void SaveAsCommand();
    // Opens a file the user named another way (Open Recent, a drop), after the question
    // about unsaved changes.
    void OpenCommand(const QString &path);

    // The window's settings changed: whether they differ from the file is looked at again.
    void SettingsChanged();

signals:
    // Another file now belongs to the window.
    void filePathChanged();
    // The settings came to differ from the file, or to match it again.
    void modificationChanged(bool modified);
    // A file was read: the window sets these values through its controls, as the user's
    // input sets them. Connected directly: the settings are set when the emit returns.
    void settingsOpened(const cardsettings::TCardSettings &settings);

private:
    void SetFile(const QString &path);
    QString AskPath(bool save);
    // What to do about the window's file changed on disk: Save, SaveAll (Save As) or
    // Cancel.
    int AskAboutChangedFile(bool deleted);

    QWidget *m_form;
    const cardsettings::TCardSettings &m_settings;
    QString m_path;
    QByteArray m_saved;       // the document as the file holds it
    card::TFileState m_disk;  // the file as this window last read or wrote it
    bool m_wroteDisk = false; // last written here, not only read
    bool m_modified = false;
};
