#pragma once

// A small file system of its own (tmpfs), to fill up or make read-only; mounting needs
// root, so a test asks Mounted() and skips without it.

#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>

class SmallMount
{
public:
    // Nothing is mounted for empty options.
    explicit SmallMount(const QString &options)
    {
        if (!m_dir.isValid() || options.isEmpty())
            return;
        m_mounted =
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               options, QStringLiteral("tmpfs"), m_dir.path()}) == 0;
    }
    ~SmallMount()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }
    Q_DISABLE_COPY_MOVE(SmallMount)
    bool Mounted() const { return m_mounted; }
    // Takes all but a few kilobytes, far less than a sheet needs.
    void Fill()
    {
        const qint64 free = QStorageInfo(m_dir.path()).bytesAvailable();
        QFile filler(m_dir.filePath(QStringLiteral("filler")));
        if (filler.open(QIODevice::WriteOnly) && free > 8192)
            filler.write(QByteArray(free - 8192, 'x'));
    }
    // Takes every byte: even a few hundred are too many.
    void FillUp()
    {
        QFile filler(m_dir.filePath(QStringLiteral("filler-last")));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        QFile one(m_dir.filePath(QStringLiteral("filler-byte")));
        if (one.open(QIODevice::WriteOnly)) {
            while (one.write("x", 1) == 1 && one.flush()) {
            }
        }
    }
    QString Path() const { return m_dir.path(); }
    void Remount(const QString &options)
    {
        QProcess::execute(
            QStringLiteral("mount"),
            {QStringLiteral("-o"), QStringLiteral("remount,") + options, m_dir.path()});
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
