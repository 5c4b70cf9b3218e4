#include "Dormio/Core/System/LogSources.h"

#include "Dormio/Core/SupportDir.h"
#include "Dormio/Core/System/HeldAwake.h"
#include "Dormio/Core/System/LinuxPower.h"
#include "Dormio/Core/System/PowerLogFile.h"
#include "DormioKit/PowerLogParser.h"
#include "DormioKit/Utf8.h"

#include <QFile>
#include <QFileInfo>

namespace dormio {

using PowerLogParser::RunOutcome;

namespace {

bool hasPmset() {
    return QFileInfo::exists(QStringLiteral("/usr/bin/pmset"));
}

// Why the journal gave no log, or only what the app watched itself, what that means and what to do.
std::string failureSentence(JournalAccess access) {
    switch (access) {
    case JournalAccess::read:
        break;
    case JournalAccess::none:
        // journald keeps nothing (Storage=none, or none is running, as in most containers). Its settings
        // are the system's, which only an administrator changes.
        return "There’s no system journal: journald keeps no log on this machine. Ask an administrator to "
               "set Storage=persistent in journald.conf, then refresh.";
    case JournalAccess::unreadable:
        // Debian lets only root and the adm and systemd-journal groups read the journal, and only an
        // administrator adds a user to a group: Dormio itself still needs no admin password, and tells the
        // nights it watches itself without it.
        return "Dormio can’t read the system journal, so it tells only the nights it watches while it runs, "
               "from tonight on. For the nights before, ask an administrator to add you to the "
               "systemd-journal group, then log in again.";
    case JournalAccess::damaged:
        return "The system journal’s files are all damaged. Check them with journalctl --verify, then "
               "refresh.";
    }
    return {};
}

} // namespace

PowerLogParser::SystemLog FixturePowerLog::read(Date) {
    return readPowerLogFile(path_);
}

std::vector<LiveAssertion> FixtureAssertions::read(Date) {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!Utf8::isWellFormed(text)) return {};
    return AssertionReader::parse(text);
}

SystemPowerLog::SystemPowerLog(QString heldAwakePath)
    : pmset_(hasPmset()), heldAwakePath_(std::move(heldAwakePath)) {}

PowerLogParser::SystemLog SystemPowerLog::read(Date now) {
    if (pmset_) return PowerLogParser::loadSystemLog();
    return LogSources::fromJournal(LinuxPower::systemPowerLog(int64_t(now.unix()), heldAwakePath_));
}

SystemAssertions::SystemAssertions() : pmset_(hasPmset()) {}

std::vector<LiveAssertion> SystemAssertions::read(Date now) {
    if (pmset_) return AssertionReader::current().assertions;
    return AssertionReader::parse(LinuxPower::systemAssertions(int64_t(now.unix())));
}

PowerLogParser::SystemLog LogSources::fromJournal(const LinuxPower::LogText& read) {
    if (read.access == JournalAccess::read) return {PowerLogParser::parse(read.text), RunOutcome::completed};
    if (!read.watched) return {PowerLog(), RunOutcome::completed, failureSentence(read.access)};
    std::vector<std::pair<Date, Date>> watched;
    for (const auto& [from, to] : *read.watched)
        watched.emplace_back(Date::fromUnix(double(from)), Date::fromUnix(double(to)));
    return {PowerLogParser::parse(read.text),
            RunOutcome::completed,
            {},
            failureSentence(read.access),
            std::move(watched)};
}

std::shared_ptr<PowerLogSource> LogSources::powerLog() {
    if (qEnvironmentVariableIsSet("DORMIO_LOG_FIXTURE"))
        return std::make_shared<FixturePowerLog>(qEnvironmentVariable("DORMIO_LOG_FIXTURE"));
    return std::make_shared<SystemPowerLog>(SupportDir::path() + QLatin1Char('/') +
                                            QLatin1String(HeldAwake::fileName));
}

std::shared_ptr<AssertionSource> LogSources::assertions() {
    if (qEnvironmentVariableIsSet("DORMIO_ASSERTIONS_FIXTURE"))
        return std::make_shared<FixtureAssertions>(qEnvironmentVariable("DORMIO_ASSERTIONS_FIXTURE"));
    return std::make_shared<SystemAssertions>();
}

} // namespace dormio
