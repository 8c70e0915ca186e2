#pragma once

#include <QObject>
#include <QStringList>

class QMenu;

// The File menu's Open Recent: the settings files last opened or saved here, most recent
// first, kept in the user's settings (QSettings) from one run to the next. A file that is
// gone when the menu opens leaves the list; Clear List empties it.
class TRecentFiles final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxFiles = 8;

    // Fills `menu`, which the caller owns, each time it opens.
    explicit TRecentFiles(QMenu *menu, QObject *parent = nullptr);

    QStringList Files() const;
    // Puts the file first; the oldest leaves a full list.
    void Add(const QString &path);
    void Clear();

signals:
    void fileChosen(const QString &path);

private:
    void Store(const QStringList &files);
    void Fill();

    QMenu *m_menu;
};
