/*
 * Builds the JSON form of a resource check from a host report. For the window, and for the IRQ
 * level when there is one, a hostcheck function gives the verdict and a second one its wording; a
 * helper merges the two into one object, and the keys special to that resource are added
 * afterwards. The report's sources are then sorted by state into lists, and the program, computer,
 * time and limits are put around it all. Nothing is printed here, and the exit code is taken as
 * given, not worked out from the verdicts.
 */
#include <app/resourcejson.h>
#include <hostcheck/hostcheck.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QSysInfo>

#include <unistd.h>

namespace {

// Language-neutral names of the verdicts: scripts compare them.
QString stateName(hostcheck::Verdict::State state)
{
    switch (state) {
    case hostcheck::Verdict::Free:
        return QStringLiteral("free");
    case hostcheck::Verdict::InUse:
        return QStringLiteral("in-use");
    case hostcheck::Verdict::PossiblyInUse:
        return QStringLiteral("possibly-in-use");
    // Leaves the switch for the return below, which also serves a value outside the enumerators.
    // Without a default label the compiler can still warn when a new state is not handled.
    case hostcheck::Verdict::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// The window and the IRQ share these keys, so a script can read both objects alike. The verdict
// supplies the state and the lists, the check line the sentences meant for people.
QJsonObject verdictJson(const hostcheck::Verdict &v, const hostcheck::CheckLine &line)
{
    return QJsonObject{
        {QStringLiteral("verdict"), stateName(v.state)},
        {QStringLiteral("line"), line.verdict},
        {QStringLiteral("users"), QJsonArray::fromStringList(v.users)},
        {QStringLiteral("firmware"), QJsonArray::fromStringList(v.firmware)},
        {QStringLiteral("possibly"), QJsonArray::fromStringList(v.possibly)},
        {QStringLiteral("reason"), v.reason},
        {QStringLiteral("basis"), v.basis},
        {QStringLiteral("note"), line.note},
        {QStringLiteral("root_can_read"), line.needsRoot},
    };
}

// No prefix and no padding: 0x3E0 becomes 3E0.
QString hex(quint32 v)
{
    return QString::number(v, 16).toUpper();
}

} // namespace

QJsonObject ResourceCheckJson(const hostcheck::HostReport &report, quint32 base,
                              std::optional<int> level, const QStringList &asked, int exitCode)
{
    // The end is inclusive, hence the minus one: a window of 0x20 addresses at 300 would end at
    // 31F.
    const quint32 last = base + hostcheck::kCardWindowSize - 1;
    QJsonObject io = verdictJson(hostcheck::CheckIoWindow(report, base, last),
                                 hostcheck::IoWindowLine(report, base));
    io.insert(QStringLiteral("base"), hex(base));
    io.insert(QStringLiteral("window"), hostcheck::RangeText(base, last));
    // Without a level the key stays in the result as null, so scripts find "irq" in either case.
    QJsonValue irq = QJsonValue::Null;
    if (level) {
        QJsonObject o =
            verdictJson(hostcheck::CheckIrq(report, *level), hostcheck::IrqLine(report, *level));
        o.insert(QStringLiteral("level"), *level);
        irq = o;
    }

    QJsonArray read, unread, absent;
    for (const hostcheck::SourceState &s : hostcheck::Sources(report)) {
        switch (s.state) {
        case hostcheck::SourceState::Read:
            read.append(s.source);
            break;
        case hostcheck::SourceState::Unread:
            unread.append(QJsonObject{{QStringLiteral("source"), s.source},
                                      {QStringLiteral("reason"), s.problem}});
            break;
        case hostcheck::SourceState::Absent:
            absent.append(s.source);
            break;
        // Such a source goes into none of the lists, so together they can hold fewer entries than
        // the report has sources.
        case hostcheck::SourceState::NotNeeded:
            break;
        }
    }
    // The time is in UTC, and "root" goes by the effective user, so a run through sudo says true.
    return QJsonObject{
        {QStringLiteral("program"), QCoreApplication::applicationName()},
        {QStringLiteral("version"), QCoreApplication::applicationVersion()},
        {QStringLiteral("host"), QSysInfo::machineHostName()},
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
        {QStringLiteral("root"), ::geteuid() == 0},
        {QStringLiteral("asked"), QJsonArray::fromStringList(asked)},
        {QStringLiteral("io"), io},
        {QStringLiteral("irq"), irq},
        {QStringLiteral("sources"), QJsonObject{{QStringLiteral("read"), read},
                                                {QStringLiteral("unread"), unread},
                                                {QStringLiteral("absent"), absent}}},
        {QStringLiteral("limits"), QJsonArray::fromStringList(hostcheck::CheckLimits(report))},
        {QStringLiteral("exit"), exitCode},
    };
}
