// The side threads of the start-up: the font configuration read aside, then the
// photograph decoded ahead of its first paint; joined at every exit. Also the program the
// thread sanitizer stage of the test command runs.
#include "testsdir.h"
#include <app/sidequeue.h>
#include <app/sidethread.h>
#include <app/startupthreads.h>
#include <platform/application.h>
#include <platform/picture.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

extern char **environ;

namespace {

const char kExitArgument[] = "--exit-beside-side-thread";

QByteArray photograph()
{
    QFile f(TestsDir() + QStringLiteral("/../resources/card.jpg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The processors the calling thread may run on; 0 where that cannot be told.
int allowedProcessors()
{
#ifdef Q_OS_LINUX
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
#else
    return 0;
#endif
}

// A process whose side thread outlives every owner: exit() must still wait for its work,
// as when the window system's connection breaks and the toolkit exits.
[[noreturn]] void exitBesideSideThread()
{
    new TSideThread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::fputs("work done\n", stdout);
        std::fflush(stdout);
    });
    std::exit(0);
}

} // namespace

class TestStartupThreads : public QObject
{
    Q_OBJECT
private slots:
    void exitWaitsForSideThreads()
    {
        // Started without QProcess, whose way of starting a child the thread sanitizer
        // does not follow.
        int out[2];
        QCOMPARE(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
        char *args[] = {const_cast<char *>(self.constData()), const_cast<char *>(kExitArgument),
                        nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, self.constData(), &actions, nullptr, args, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        QByteArray output;
        char buf[64];
        for (ssize_t n; spawned == 0 && (n = ::read(out[0], buf, sizeof buf)) > 0;)
            output.append(buf, n);
        ::close(out[0]);
        QCOMPARE(spawned, 0);
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(output, QByteArray("work done\n"));
    }

    // A thread the side work starts (a thread pool's worker) may run wherever the
    // starting thread may: the side thread's own start away from its caller is not
    // handed on.
    void threadsOfSideWorkRunEverywhere()
    {
        const int callers = allowedProcessors();
        if (callers == 0)
            QSKIP("The processors a thread may use cannot be told here");
        std::atomic<int> grandchild{-1};
        {
            TSideThread side([&grandchild] {
                std::thread([&grandchild] { grandchild = allowedProcessors(); }).join();
            });
        }
        QCOMPARE(grandchild.load(), callers);
    }

    // Work handed to the queue runs in turn, away from the caller, in the order handed
    // in; each handle waits for its own work. The rows hand work in while the thread is
    // still taking it, and after it has run out and ended.
    void queueRunsWorkInTurn_data()
    {
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("handed in at once") << 0;
        QTest::newRow("handed in after the thread has ended") << 50;
    }
    void queueRunsWorkInTurn()
    {
        QFETCH(int, pauseMs);
        TSideQueue queue;
        std::vector<int> order;
        std::vector<std::thread::id> where;
        for (int i = 0; i < 4; ++i) {
            std::shared_ptr<void> handle = queue.Run([&order, &where, i] {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                order.push_back(i);
                where.push_back(std::this_thread::get_id());
            });
            QVERIFY(handle);
            if (pauseMs > 0) {
                handle.reset(); // waits
                QCOMPARE(int(order.size()), i + 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            }
        }
        std::shared_ptr<void> last = queue.Run([] {});
        last.reset();
        QCOMPARE(order, (std::vector<int>{0, 1, 2, 3}));
        for (std::thread::id id : where)
            QVERIFY(id != std::this_thread::get_id());
    }

    // The queue's end waits for the work handed in so far, as the program's end does.
    void queueEndWaitsForItsWork()
    {
        std::atomic<int> done{0};
        {
            TSideQueue queue;
            for (int i = 0; i < 3; ++i)
                QVERIFY(queue.Post([&done] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                    ++done;
                }));
        }
        QCOMPARE(done.load(), 3);
    }

    // The font configuration read aside at the start serves the toolkit's font database,
    // whichever thread comes to it first.
    void fontsReadAsideServeTheToolkit()
    {
        QVERIFY(!QFontDatabase::families().isEmpty());
        QVERIFY(QFontMetrics(QGuiApplication::font()).height() > 0);
    }

    void decodeAhead_data()
    {
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<bool>("fromCopy");
        QTest::newRow("taken at once") << 0 << false;
        QTest::newRow("taken once the side thread is done") << 300 << false;
        QTest::newRow("taken by a copy") << 0 << true;
    }

    void decodeAhead()
    {
        QFETCH(int, waitMs);
        QFETCH(bool, fromCopy);
        const QByteArray data = photograph();
        QVERIFY(!data.isEmpty());
        const QSize size(400, 400);
        TJPEGImage plain(data);
        const QImage expected = plain.Scaled(size);

        TJPEGImage ahead(data);
        ahead.Prepare(size);
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        if (fromCopy) {
            std::unique_ptr<TGraphic> copy = ahead.Clone();
            QCOMPARE(static_cast<TJPEGImage &>(*copy).Scaled(size), expected);
        }
        QCOMPARE(ahead.Scaled(size), expected);
    }
};

int main(int argc, char **argv)
{
    if (argc == 2 && qstrcmp(argv[1], kExitArgument) == 0)
        exitBesideSideThread();
    // Reads the font configuration aside and lets graphics decode ahead, as the program
    // does.
    const TStartupThreads aside;
    TApplication app(argc, argv);
    TestStartupThreads tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_startupthreads.moc"
