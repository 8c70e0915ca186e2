#pragma once

// Reads /proc/ioports with administrator rights: runs the package's small reader through
// pkexec, which asks the desktop's authentication agent, without blocking the event loop.

#include <hostcheck/hostcheck.h>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace hostcheck {

class RootIoPortsRead final : public QObject
{
    Q_OBJECT
public:
    enum Outcome {
        Granted,    // the ranges were read
        Refused,    // not authorised (pkexec's 127)
        Dismissed,  // the user dismissed the authentication (pkexec's 126)
        Failed,     // pkexec or the reader failed otherwise
        NoPkexec,   // pkexec is not installed
        Hung,       // no answer within the timeout: ended
        Unparsable, // what the reader printed is not /proc/ioports
    };
    struct Result
    {
        Outcome outcome = Failed;
        QString reason; // one line, for an outcome but Granted
        QList<IoRange> ranges;
        QDateTime at;
    };

    // The reader the package installs beside the program (libexec/card-setup), or in a
    // build folder the one beside the program.
    explicit RootIoPortsRead(QObject *parent = nullptr);
    RootIoPortsRead(const QString &reader, QObject *parent);
    ~RootIoPortsRead() override;

    static QString InstalledReader();

    // Starts a reading unless one runs; finished() follows, also for pkexec missing.
    void Start();
    bool Running() const { return m_process != nullptr; }
    const Result &Last() const { return m_last; }
    bool HasResult() const { return m_last.at.isValid(); }

    // Puts what was read into a report whose own /proc/ioports hid its addresses or could
    // not be read, or a failed reading's reason beside the hidden addresses. The ranges
    // last read stay for the run: a later reading that fails does not take them back.
    // Returns when the ranges were read, or an invalid time when the report keeps its own.
    QDateTime Apply(HostReport &report) const;

    // How long a reading may take, the authentication included.
    void SetTimeoutMs(int ms) { m_timeout.setInterval(ms); }
    int TimeoutMs() const { return m_timeout.interval(); }

    Q_DISABLE_COPY_MOVE(RootIoPortsRead)

signals:
    void started();
    void finished();

private:
    void Finish(Outcome outcome, const QString &reason, const QList<IoRange> &ranges = {});
    void Ended(int code, bool crashed);
    void TimedOut();

    QString m_reader;
    QPointer<QProcess> m_process;
    QByteArray m_output;
    QByteArray m_errors;
    QTimer m_timeout;
    Result m_last;
    Result m_granted; // the last reading that was granted, if any
};

} // namespace hostcheck
