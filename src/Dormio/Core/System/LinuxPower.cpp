/*
 * Builds the two Linux texts, the power log and the assertion listing, from one Machine's paths.
 * Machine::under moves every default path under a recorded root, and machine() keeps that choice
 * for the whole process. powerLog reads a week of the journal and gives up with only the access
 * when there is no journal or it is damaged. An unreadable journal still yields a log written from
 * the app's own watched stretches. The rest of the work, merging UPower's history and describing
 * wake sources, is shared by both paths.
 */
#include "Dormio/Core/System/LinuxPower.h"

#include "Dormio/Core/System/BusCall.h"
#include "Dormio/Core/System/Inhibitors.h"
#include "Dormio/Core/System/PowerLogWriter.h"
#include "Dormio/Core/System/SystemJournal.h"
#include "Dormio/Core/System/UPowerHistory.h"
#include "Dormio/Core/System/WakeAlarms.h"
#include "Dormio/Core/System/WakeSources.h"

#include <QDBusConnection>

namespace dormio::LinuxPower {

Machine Machine::under(const QString& root) {
    Machine where;
    // An empty root keeps every default, and journalFolder stays none so the system journal is
    // read.
    if (root.isEmpty()) return where;
    where.journalFolder = (root + QStringLiteral("/var/log/journal")).toStdString();
    // Each default starts with "/", so "/rec" + "/sys/class/rtc" gives "/rec/sys/class/rtc";
    // useBus is left as it is.
    for (QString* folder :
         {&where.upowerFolder, &where.powerSupplyFolder, &where.pciFolder, &where.usbFolder, &where.rtcFolder,
          &where.interruptsFile, &where.drmFolder, &where.wakeupFolder, &where.powerFolder})
        *folder = root + *folder;
    return where;
}

Machine& machine() {
    // A function-local static: the variable is read on the first call only, and later changes to
    // it go unseen.
    static Machine machine = Machine::under(qEnvironmentVariable("DORMIO_SYSTEM_ROOT"));
    return machine;
}

LogText powerLog(JournalSource& journal, const Machine& where, const std::vector<WakeAlarm>& alarms,
                 const std::vector<WakeTimer>& timers, int64_t now, HeldAwake heldAwake,
                 AutoSuspend autoSuspend) {
    // logSpan is in seconds and the journal takes microseconds: now = 1,000,000,000 reads from
    // 999,395,200,000,000.
    const JournalRead read = journal.read((now - logSpan) * 1'000'000);
    const bool watchedOnly = read.access == JournalAccess::unreadable;
    // For none and damaged, the caller gets no text, only why.
    if (read.access != JournalAccess::read && !watchedOnly) return {read.access, {}};
    // UPower writes a reading only when something changes: what the batteries say now is the last one.
    ChargeHistory charges = UPowerHistory::read(where.upowerFolder, where.powerSupplyFolder);
    if (const auto present = UPowerHistory::present(where.powerSupplyFolder, now)) charges.add(*present);
    const PowerLogWriter::Inputs inputs{
        std::move(charges),
        alarms,
        timers,
        WakeSources::described(read, {where.pciFolder, where.usbFolder, where.interruptsFile}),
        std::move(heldAwake),
        std::move(autoSuspend)};
    // Only the watched log returns the stretches it covers.
    if (!watchedOnly) return {JournalAccess::read, PowerLogWriter::write(read, inputs)};
    PowerLogWriter::Watched watched = PowerLogWriter::writeWatched(inputs);
    return {read.access, std::move(watched.text), std::move(watched.spans)};
}

LogText systemPowerLog(int64_t now, const QString& heldAwakePath) {
    const Machine where = machine();
    SystemJournal journal(where.journalFolder);
    const std::vector<WakeTimer> timers =
        where.useBus ? WakeAlarms::timers(BusCall::system()) : std::vector<WakeTimer>{};
    return powerLog(journal, where, WakeAlarms::rtc(where.rtcFolder), timers, now,
                    heldAwakePath.isEmpty() ? HeldAwake() : HeldAwake::read(heldAwakePath),
                    AutoSuspend::ofThisUser());
}

std::string systemAssertions(int64_t now) {
    if (!machine().useBus) return {};
    const QDBusConnection system = BusCall::system();
    if (!system.isConnected()) return {};
    BusInhibitors source(system, BusCall::session(), now);
    return AssertionListing::write(source.inhibitors(), now);
}

} // namespace dormio::LinuxPower
