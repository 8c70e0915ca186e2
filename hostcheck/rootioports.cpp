/*
 * Runs the reader through pkexec as a child process and turns its output, or the way it failed,
 * into one Result. Start() returns without waiting for the answer; the child's signals or the
 * timer later lead to Finish(), which stores the result and emits finished(). A non-null m_process
 * marks a running reading, so the paths that end one clear it before Finish(), and a slot sees
 * Running() as false. Apply() then merges the last granted ranges into a report.
 */
#include <hostcheck/rootioports.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace hostcheck {

namespace {

constexpr char kReaderName[] = "card-setup-read-ioports";
// The time to find the authentication dialog and type a password.
constexpr int kDefaultTimeoutMs = 120 * 1000;
// As much as the check reads of /proc/ioports itself.
constexpr qsizetype kOutputLimit = 1 << 20;
constexpr qsizetype kErrorLimit = 4096;

// pkexec's own exit codes.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecRefused = 127;

// The first line pkexec wrote to its standard error, for the reason: the later ones only
// add that the refusal was logged.
QString firstLine(const QByteArray &errors)
{
    // Splitting an empty array still gives one empty element, so constFirst() is valid when pkexec
    // wrote nothing.
    return QString::fromLocal8Bit(errors.trimmed().split('\n').constFirst()).trimmed();
}

} // namespace

RootIoPortsRead::RootIoPortsRead(QObject *parent)
    : RootIoPortsRead(InstalledReader(), parent)
{}

RootIoPortsRead::RootIoPortsRead(const QString &reader, QObject *parent)
    : QObject(parent)
    , m_reader(reader)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kDefaultTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, &RootIoPortsRead::TimedOut);
}

RootIoPortsRead::~RootIoPortsRead()
{
    // A reader still running as root cannot be signalled by the user: it ends on its own.
    if (m_process) {
        // Disconnected before the kill, so that no handler runs on an object already being
        // destroyed.
        m_process->disconnect(this);
        m_process->kill();
    }
}

QString RootIoPortsRead::InstalledReader()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString installed =
        QStringLiteral("%1/%2/card-setup/%3")
            .arg(dir, QLatin1String(CARDSETUP_LIBEXEC_FROM_BIN), QLatin1String(kReaderName));
    // Tested first because canonicalFilePath() returns an empty string for a file that does not
    // exist.
    if (QFileInfo(installed).isExecutable())
        return QFileInfo(installed).canonicalFilePath();
    return dir + QLatin1Char('/') + QLatin1String(kReaderName);
}

void RootIoPortsRead::Start()
{
    if (m_process)
        return;
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    // Here finished() is emitted before Start() returns, so a caller has to be connected
    // beforehand.
    if (pkexec.isEmpty()) {
        emit started();
        Finish(NoPkexec, QStringLiteral("pkexec is not installed"));
        return;
    }
    // Both buffers grow over a whole reading; bytes left from the one before would be parsed with
    // the new ones.
    m_output.clear();
    m_errors.clear();
    auto *process = new QProcess(this);
    m_process = process;
    process->setProgram(pkexec);
    // Without a desktop agent pkexec would ask on a terminal the window does not have.
    process->setArguments({QStringLiteral("--disable-internal-agent"), m_reader});
    process->setStandardInputFile(QProcess::nullDevice());
    connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        m_output += process->readAllStandardOutput();
        // Exactly 1048576 bytes still pass. Past that, the disconnect keeps the later finished
        // signal from reaching Ended() and reporting a second result, and the process object
        // deletes itself once it has ended.
        if (m_output.size() > kOutputLimit) {
            process->disconnect(this);
            process->kill();
            connect(process, &QProcess::finished, process, &QObject::deleteLater);
            m_process = nullptr;
            Finish(Unparsable, QStringLiteral("the reader printed more than /proc/ioports holds"));
        }
    });
    connect(process, &QProcess::readyReadStandardError, this, [this, process] {
        m_errors = (m_errors + process->readAllStandardError()).right(kErrorLimit);
    });
    connect(process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        Ended(code, status == QProcess::CrashExit);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError e) {
        // The other errors are left to the finished handler or the timer. A failed start emits no
        // finished signal, so this is the one place that can clean up after it.
        if (e != QProcess::FailedToStart)
            return;
        process->deleteLater();
        m_process = nullptr;
        Finish(Failed,
               QStringLiteral("pkexec could not be started: %1").arg(process->errorString()));
    });
    // Started before the process: a failed start may call Finish() from inside start(), and
    // Finish() stops the timer. In the other order the timer would be left running with no
    // reading.
    m_timeout.start();
    process->start();
    // A pkexec that could not start at all has finished already.
    if (m_process)
        emit started();
}

void RootIoPortsRead::Ended(int code, bool crashed)
{
    QProcess *process = m_process;
    if (!process)
        return;
    // Takes what no ready-read handler has fetched yet, so that the parser gets the end of the
    // text too.
    m_output += process->readAllStandardOutput();
    m_errors += process->readAllStandardError();
    process->deleteLater();
    m_process = nullptr;
    const QString said = firstLine(m_errors);
    const QString because = said.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(said);
    // Tested before the codes, since an exit code means nothing after a crash.
    if (crashed) {
        Finish(Failed, QStringLiteral("pkexec or the reader ended abnormally") + because);
    } else if (code == kPkexecDismissed) {
        Finish(Dismissed, QStringLiteral("the request for administrator rights was dismissed"));
    } else if (code == kPkexecRefused) {
        Finish(Refused, QStringLiteral("administrator rights were refused") + because);
    } else if (code != 0) {
        // The reader's own codes 1 and 2 end here, with pkexec's or the reader's first error line
        // appended if there is one.
        Finish(Failed,
               QStringLiteral("the reader could not read /proc/ioports (exit code %1)").arg(code) +
                   because);
    } else {
        // Exit code 0 alone does not grant the reading: the text must also parse, or the outcome
        // is Unparsable and the ranges stay empty.
        const IoPortsText text = ParseRootIoPorts(m_output);
        if (!text.problem.isEmpty())
            Finish(Unparsable, QStringLiteral("what the reader printed is not /proc/ioports: %1")
                                   .arg(text.problem));
        else
            Finish(Granted, QString(), text.ranges);
    }
}

void RootIoPortsRead::TimedOut()
{
    QProcess *process = m_process;
    if (!process)
        return;
    // Ended for good: whatever it prints now is not waited for.
    process->disconnect(this);
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->kill();
    m_process = nullptr;
    // Three significant digits: 120000 ms reads as 120, 1500 ms as 1.5.
    Finish(Hung, QStringLiteral("the reader gave no answer within %1 seconds and was ended")
                     .arg(m_timeout.interval() / 1000.0, 0, 'g', 3));
}

QDateTime RootIoPortsRead::Apply(HostReport &report) const
{
    // A report that was read but lists no ranges does not count as hidden and is left alone.
    const bool hidden =
        report.ioports.read && !report.ioRanges.isEmpty() && AddressesHidden(report.ioRanges);
    if (!HasResult() || !(hidden || !report.ioports.read))
        return QDateTime();
    // Nothing was ever granted: hidden addresses get the latest failure's reason, while a report
    // that could not be read keeps its own problem.
    if (!m_granted.at.isValid()) {
        if (hidden)
            report.ioports.problem = m_last.reason;
        return QDateTime();
    }
    report.ioports = SourceStatus{true, QString(), false};
    report.ioRanges = m_granted.ranges;
    return m_granted.at;
}

// Stores the whole result before emitting, so that slots can use Last() and Apply(). The valid
// time set here is what makes HasResult() true, and m_granted changes only on success, so a later
// failure leaves it intact.
void RootIoPortsRead::Finish(Outcome outcome, const QString &reason, const QList<IoRange> &ranges)
{
    m_timeout.stop();
    m_last.outcome = outcome;
    m_last.reason = reason;
    m_last.ranges = ranges;
    m_last.at = QDateTime::currentDateTime();
    if (outcome == Granted)
        m_granted = m_last;
    emit finished();
}

} // namespace hostcheck
