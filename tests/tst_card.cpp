// The card library's files: names that are not UTF-8, and the one write path.
#include "smallmount.h"
#include <card/filename.h>
#include <card/filestate.h>
#include <card/savefile.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace card;

namespace {

// Opens by the raw bytes, since a QString cannot be relied on to carry a name that is not UTF-8.
// QFile gets the finished descriptor and closes it when `f` goes out of scope. On failure the
// result is a marker text and not an empty array, so a comparison with the expected content fails
// with readable words.
QByteArray bytesOf(const QByteArray &name)
{
    QFile f(QFile::decodeName(name));
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return QByteArray("<cannot read>");
    return f.readAll();
}

// O_TRUNC makes this serve both for creating and for overwriting. An existing file keeps its
// inode, owner and mode. A failed check returns from this helper only, so the calling test goes on
// but is already marked as failed.
void put(const QByteArray &name, const QByteArray &bytes)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

// What a folder holds, every name as bytes.
QList<QByteArray> listing(const QString &folder)
{
    QList<QByteArray> names;
    QProcess ls;
    // The external `ls` writes names as plain bytes, one to a line, when its output is not a
    // terminal. `-A` includes hidden names, so a dot file left behind shows too, and leaves out
    // "." and "..".
    ls.start(QStringLiteral("ls"), {QStringLiteral("-A"), folder});
    ls.waitForFinished();
    // The output ends in a newline, so the split gives an empty last piece that has to be dropped.
    for (const QByteArray &line : ls.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            names << line;
    return names;
}

} // namespace

// Checks the card library against the real file system. Where a slot has a partner ending in
// `_data`, Qt Test runs it once for each row the partner adds, so a new case is normally just a
// new row. The helpers above work on raw bytes and apart from the library, so that an error in its
// name handling cannot hide itself.
class TestCard : public QObject
{
    Q_OBJECT
private slots:
    // Rows marked false are byte strings a strict UTF-8 decoder refuses; they must survive the
    // round trip all the same.
    void fileNameRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("valid");
        QTest::addRow("ASCII") << QByteArray("card.cardsetup") << true;
        QTest::addRow("UTF-8 e-acute") << QByteArray("caf\xc3\xa9.cardsetup") << true;
        // This is U+1F0CF, above U+FFFF, so a QString holds it as two surrogates.
        QTest::addRow("UTF-8 four bytes") << QByteArray("\xf0\x9f\x83\x8f.pdf") << true;
        QTest::addRow("Latin-1 e-acute") << QByteArray("caf\xe9.cardsetup") << false;
        QTest::addRow("two Latin-1 bytes in a row") << QByteArray("\xe9\xe8") << false;
        QTest::addRow("cut-off sequence at the end") << QByteArray("a\xc3") << false;
        // C0 AF would spell "/" (2F) in two bytes where one is enough. UTF-8 forbids such long
        // forms, so the bytes must not turn into a path separator.
        QTest::addRow("overlong slash") << QByteArray("a\xc0\xaf") << false;
        // ED A0 80 would be U+D800, half of a surrogate pair, which UTF-8 may not encode. The "x"
        // after it checks that plain text following bad bytes is kept.
        QTest::addRow("encoded surrogate") << QByteArray("\xed\xa0\x80x") << false;
        // F4 90 80 80 would be U+110000, one past the last code point, U+10FFFF.
        QTest::addRow("past Unicode") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::addRow("0xFF") << QByteArray("\xff/b\xc3\xa9") << false;
    }
    void fileNameRoundTrip()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, valid);
        const QString decoded = DecodeFileName(name);
        // This must hold for valid and invalid names alike: the bytes that come out are the ones
        // that went in.
        QCOMPARE(EncodeFileName(decoded), name);
        if (valid)
            QCOMPARE(decoded, QFile::decodeName(name));
        // The replacement character is expected exactly when the name is invalid, so the shown
        // form is for reading only and cannot be turned back into the file's name.
        QCOMPARE(ShownFileName(decoded).contains(QChar::ReplacementCharacter), !valid);
        // A real character made of a surrogate pair is not taken for an escape.
        const QString pair = QString::fromUtf8("\xf0\x9f\x83\x8f") + decoded;
        QCOMPARE(EncodeFileName(pair), QByteArray("\xf0\x9f\x83\x8f") + name);
    }

    // Each kind of target: what it holds afterwards and what is left beside it.
    void saveFile_data()
    {
        // `kind` selects the setup in saveFile(), `saved` is the result expected from SaveFile,
        // and `reason` is its full message. The reason is compared on success as well, where it
        // must be empty.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("reason");
        QTest::addRow("new file") << "new" << true << "";
        QTest::addRow("existing file") << "existing" << true << "";
        QTest::addRow("name not UTF-8") << "latin1" << true << "";
        QTest::addRow("symbolic link, written through") << "symlink" << true << "";
        QTest::addRow("link to a file not there yet") << "dangling" << true << "";
        QTest::addRow("folder") << "folder" << false << "it is a folder";
        QTest::addRow("pipe nobody reads")
            << "fifo" << false << "it is a pipe that no program reads";
        QTest::addRow("pipe with a reader") << "fifo-read" << true << "";
        // These words are the C library's English text for ENOSPC, so the comparison depends on
        // the language of system messages.
        QTest::addRow("/dev/full") << "devfull" << false << "No space left on device";
        QTest::addRow("/dev/null") << "devnull" << true << "";
        QTest::addRow("missing folder") << "nofolder" << false << "No such file or directory";
        QTest::addRow("full file system (root)") << "full" << false << "No space left on device";
        QTest::addRow("read-only file system (root)")
            << "readonly" << false << "Read-only file system";
        QTest::addRow("another user's file (root)") << "owner" << true << "";
    }
    // Builds the target for the row's kind, records what is there, saves once, and compares the
    // result with the record. `name` is the path handed to SaveFile and `holder` the path whose
    // bytes are checked; they differ for links, and for the missing folder, where neither exists.
    void saveFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, saved);
        QFETCH(QString, reason);
        const QByteArray old = "the good file that was here\n";
        const QByteArray fresh = "the new content\n";
        // The mount is tried for every row, not only for those that need it. Where it succeeds all
        // the folder-based rows run on it, otherwise they use the temporary folder.
        SmallMount mount(QStringLiteral("size=64k"));
        const bool needsMount = kind == QLatin1String("full") || kind == QLatin1String("readonly");
        // Without the mount these two rows would write to an ordinary folder, where the save is
        // not expected to fail, so they are skipped.
        if (needsMount && !mount.Mounted())
            QSKIP("a small file system cannot be mounted here (needs root)");
        if (kind == QLatin1String("owner") && ::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QTemporaryDir tmp;
        const QString folder = mount.Mounted() ? mount.Path() : tmp.path();
        QByteArray name = QFile::encodeName(folder) + "/target";
        QByteArray holder = name; // the file that takes the bytes
        if (kind == QLatin1String("latin1")) {
            name = holder = QFile::encodeName(folder) + "/caf\xe9.cardsetup";
        } else if (kind == QLatin1String("existing") || kind == QLatin1String("full") ||
                   kind == QLatin1String("readonly")) {
            // The old file has to be written before the file system is filled or made read-only;
            // afterwards this setup step could not be relied on to work.
            put(name, old);
            if (kind == QLatin1String("full"))
                mount.FillUp();
            if (kind == QLatin1String("readonly"))
                mount.Remount(QStringLiteral("ro"));
        } else if (kind == QLatin1String("symlink") || kind == QLatin1String("dangling")) {
            // The link text "real" is relative, so it resolves in the link's own folder to this
            // path. For "dangling" the file is not created, which leaves `existed` false further
            // down.
            holder = QFile::encodeName(folder) + "/real";
            if (kind == QLatin1String("symlink"))
                put(holder, old);
            QCOMPARE(::symlink("real", name.constData()), 0);
        } else if (kind == QLatin1String("folder")) {
            QCOMPARE(::mkdir(name.constData(), 0755), 0);
        } else if (kind.startsWith(QLatin1String("fifo"))) {
            // Serves both pipe rows. Whether somebody reads is decided later, where `reader` is
            // opened.
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == QLatin1String("devfull")) {
            name = holder = "/dev/full";
        } else if (kind == QLatin1String("devnull")) {
            name = holder = "/dev/null";
        } else if (kind == QLatin1String("nofolder")) {
            // The folder "gone" is not created. `holder` stays at "target" in the existing folder,
            // which is absent too, so the checks for this row come down to the message and the
            // unchanged listing.
            name = QFile::encodeName(folder) + "/gone/target";
        } else if (kind == QLatin1String("owner")) {
            put(name, old);
            const passwd *nobody = ::getpwnam("nobody");
            QVERIFY(nobody);
            QCOMPARE(::chown(name.constData(), nobody->pw_uid, nobody->pw_gid), 0);
            // 0640 differs from the 0644 that put() asks for, so a save that recreated the file
            // with common permissions would show.
            QCOMPARE(::chmod(name.constData(), 0640), 0);
        }
        struct stat before;
        // Failure is an expected answer here: it means the file is not there yet, and then
        // `before` holds nothing usable.
        const bool existed = ::lstat(holder.constData(), &before) == 0;
        // Taken after the setup and before the save, so the target, the link and any filling are
        // part of the record.
        const QList<QByteArray> listed = listing(folder);

        // A reader on the other end of the pipe, as a shell's pipeline has; what is written
        // fits the pipe's buffer.
        const int reader = kind == QLatin1String("fifo-read")
                               ? ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                               : -1;

        QString why;
        QCOMPARE(SaveFile(DecodeFileName(name), fresh, &why), saved);
        // A null QString equals an empty one, so a success passes whether or not `why` was
        // assigned.
        QCOMPARE(why, reason);
        if (reader >= 0) {
            char buffer[256];
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            ::close(reader);
            // A failed read gives -1, and QByteArray takes a negative length to mean text ending
            // in a zero byte, which `buffer` need not be. Clamping to 0 gives an empty array and a
            // plain mismatch instead.
            QCOMPARE(QByteArray(buffer, int(qMax<ssize_t>(n, 0))), fresh);
        }

        struct stat after;
        const bool exists = ::lstat(holder.constData(), &after) == 0;
        // Devices and pipes are left out because a successful save must not turn them into regular
        // files; they fall to the branch below, which checks that their type is unchanged.
        if (saved && !kind.startsWith(QLatin1String("dev")) && !kind.startsWith("fifo")) {
            QVERIFY(exists && S_ISREG(after.st_mode));
            QCOMPARE(bytesOf(holder), fresh);
        } else if (existed) {
            // Whatever was there is there still, of the same kind and with the same bytes.
            QVERIFY(exists);
            QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
            // Only a regular file is read back. Opening a pipe would wait for a writer, and
            // /dev/full gives zero bytes without end.
            if (S_ISREG(before.st_mode))
                QCOMPARE(bytesOf(holder), old);
        }
        if (kind == QLatin1String("symlink") || kind == QLatin1String("dangling")) {
            // A save that renamed a new file onto `name` would have replaced the link by a regular
            // file. This reuses `after`, which is harmless since the checks below are for other
            // kinds.
            QVERIFY(::lstat(name.constData(), &after) == 0 && S_ISLNK(after.st_mode));
        }
        if (kind == QLatin1String("existing") || kind == QLatin1String("owner")) {
            // A replacement file would normally belong to the user running the test, here root in
            // the "owner" row, so these comparisons show whether the ownership was carried over.
            QCOMPARE(after.st_uid, before.st_uid);
            QCOMPARE(after.st_gid, before.st_gid);
            QCOMPARE(after.st_mode, before.st_mode);
        }
        if (kind == QLatin1String("new")) {
            // The mask can only be read by setting one, so it is set to a passing value and put
            // back at once.
            const mode_t mask = ::umask(022);
            ::umask(mask);
            // With a mask of 022 this expects 0666 & ~022 = 0644, what a plain open() would give.
            // A temporary file's private 0600 would fail.
            QCOMPARE(after.st_mode & 0777, 0666 & ~mask);
        }
        // No temporary file beside it, whatever happened.
        QList<QByteArray> now = listing(folder);
        // A target that was created is the one permitted addition, so its last path part is taken
        // out before comparing; for ".../real" that is "real".
        if (saved && !existed)
            now.removeAll(holder.mid(holder.lastIndexOf('/') + 1));
        QCOMPARE(now, listed);
        // QDir does not list a name that is not UTF-8, so QTemporaryDir could not remove it.
        if (kind == QLatin1String("latin1"))
            ::unlink(holder.constData());
    }

    // Another program's change shows, one that writes the same bytes again does not.
    void fileState()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("f"));
        put(QFile::encodeName(path), "one");
        // The reference state, taken once; each later step compares a fresh state with this one.
        const TFileState opened = TFileState::Of(path, 1024);
        QVERIFY(opened.Exists());
        QVERIFY(opened.SameAs(TFileState::Of(path, 1024)));
        // The pause lets the rewritten file get a later modification time, so the next check shows
        // that time alone does not count as a change.
        QThread::msleep(20);
        put(QFile::encodeName(path), "one");
        QVERIFY(opened.SameAs(TFileState::Of(path, 1024)));
        // "two" is as long as "one", so the size cannot give the change away; the content has to.
        put(QFile::encodeName(path), "two");
        QVERIFY(!opened.SameAs(TFileState::Of(path, 1024)));
        QVERIFY(QFile::remove(path));
        // A file that has gone is a change too, not a state without an answer.
        QVERIFY(!opened.SameAs(TFileState::Of(path, 1024)));
        QVERIFY(!TFileState::Of(path, 1024).Exists());
    }
};

// Starts a QCoreApplication without a GUI, so the tests run where there is no display.
QTEST_GUILESS_MAIN(TestCard)
#include "tst_card.moc"
