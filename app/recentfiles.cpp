/*
 * Keeps a list of file paths in QSettings and offers it as a menu. No copy of the list is held in
 * memory: Files() reads the stored one at each call, and every change goes through Store(). Fill()
 * builds the menu at construction and again whenever it is about to show, so what Add() or Clear()
 * stores in between appears at the next opening.
 */
#include <app/recentfiles.h>
#include <card/filename.h>
#include <card/filestate.h>

#include <QAction>
#include <QMenu>
#include <QSettings>

#include <algorithm>

namespace {

const char kKey[] = "RecentFiles";

bool isThere(const QString &path)
{
    return card::TFileState::Of(path, 0).Exists();
}

} // namespace

TRecentFiles::TRecentFiles(QMenu *menu, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
{
    setObjectName(QStringLiteral("RecentFiles"));
    // Missing files are dropped before Fill() numbers the entries, and the settings are written
    // only if the list really changed.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        QStringList files = Files();
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [](const QString &f) { return !isThere(f); }),
                    files.end());
        if (files != Files())
            Store(files);
        Fill();
    });
    Fill();
}

// Kept as the system's bytes, so a name that is not UTF-8 comes back the same.
QStringList TRecentFiles::Files() const
{
    QStringList files;
    // With nothing stored the value is invalid and toList() gives an empty list.
    const QVariantList stored = QSettings().value(QLatin1String(kKey)).toList();
    for (const QVariant &v : stored)
        if (const QByteArray name = v.toByteArray(); !name.isEmpty() && files.size() < kMaxFiles)
            files << card::DecodeFileName(name);
    return files;
}

void TRecentFiles::Add(const QString &path)
{
    if (path.isEmpty())
        return;
    QStringList files = Files();
    // A path already listed moves to the front instead of appearing twice. With eight stored, a
    // new one makes nine and mid() cuts the last.
    files.removeAll(path);
    files.prepend(path);
    Store(files.mid(0, kMaxFiles));
}

void TRecentFiles::Clear()
{
    Store({});
}

void TRecentFiles::Store(const QStringList &files)
{
    QVariantList stored;
    for (const QString &f : files)
        stored << card::EncodeFileName(f);
    QSettings settings;
    if (stored.isEmpty())
        settings.remove(QLatin1String(kKey));
    else
        settings.setValue(QLatin1String(kKey), stored);
}

void TRecentFiles::Fill()
{
    m_menu->clear();
    const QStringList files = Files();
    // Numbers for keys: one each, and none the same as Clear List's.
    for (int i = 0; i < files.size(); ++i) {
        QString shown = card::ShownFileName(files[i]);
        // A single & in a menu text marks the shortcut key, so "a&b" must be passed as "a&&b" to
        // show as typed. The name is also inserted last, after the number, so a "%1" inside it is
        // left alone.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *a = m_menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        connect(a, &QAction::triggered, this, [this, f = files[i]] { emit fileChosen(f); });
    }
    if (files.isEmpty())
        m_menu->addAction(QStringLiteral("No Recent Files"))->setEnabled(false);
    m_menu->addSeparator();
    QAction *clear = m_menu->addAction(QStringLiteral("&Clear List"), this, &TRecentFiles::Clear);
    clear->setObjectName(QStringLiteral("ClearRecentFiles"));
    clear->setEnabled(!files.isEmpty());
}
