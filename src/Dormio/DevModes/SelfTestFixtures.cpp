/*
 * Builds the self-test's fake power log and the listing used as assertion data, and saves and
 * restores the night-hour settings around a run. `fixtureNights` picks `count` nights, oldest
 * first, ending with the latest morning already past; each starts at 22:00 the day before.
 * `logText` writes a header line, then every line of `nightLines` for each night, stamped with the
 * calendar's wall time. `writeLog` runs both for the current date and writes the text with
 * `writeFixture`. `SavedNightHours` takes the two night-hour settings, and whether each was set at
 * all, so `restore` can put back exactly what was there.
 */
#include "Dormio/DevModes/SelfTestFixtures.h"

#include "Dormio/Core/Clock.h"
#include "Dormio/Core/Settings.h"
#include "DormioKit/NightWindow.h"
#include "DormioKit/PowerLogLine.h"

#include <QSaveFile>
#include <QSettings>
#include <cmath>
#include <ctime>

namespace dormio::SelfTest {

namespace {

// The morning is the default window's end, which the run sets: a night counts as over once it has passed.
constexpr int morningHour = int(NightWindow{}.endHour);
// Night fixtures start at 22:00 on the day before their morning.
constexpr int eveningHour = 22;
// From the evening to the morning on a night without a clock change.
constexpr int nightSeconds = (24 - eveningHour + morningHour) * 3600;

struct FixtureLine {
    int offset; // seconds after the evening
    // Passed with the time stamp to PowerLogLine::beforeMessage as the line's type column.
    const char* type;
    const char* message; // and the columns after it, each after its TAB
};

// One night: up at 22:30, asleep at 00:10 after a player held the machine awake for 40 minutes, two dark
// wakes, up again at 07:45.
const FixtureLine nightLines[] = {
    {1800, "Notification", "Display is turned on\t"},
    {1800, "Wake", "Wake from Deep Idle [CDNVA] : due to EC.LidOpen/Lid Open Using Batt (Charge:95%) \t"},
    {6000, "Notification", "Display is turned off\t"},
    {7800, "Assertions",
     "PID 99991(FakePlayer) Released PreventUserIdleSystemSleep \"Playing\" 00:40:00  id:0x1 [System: "
     "PrevIdle]\t"},
    {7800, "Sleep",
     "Entering Sleep state due to 'Idle Sleep':TCPKeepAlive=active Using Batt (Charge:93%) \t"},
    {12600, "DarkWake",
     "DarkWake from Deep Idle [CDNP] : due to NUB.SPMISw3IRQ nub-spmi0.0x02 rtc/Maintenance Using Batt "
     "(Charge:92%) \t45 secs"},
    {12660, "Sleep",
     "Entering Sleep state due to 'Maintenance Sleep':TCPKeepAlive=active Using Batt (Charge:92%) \t"},
    {18000, "DarkWake",
     "DarkWake from Deep Idle [CDNP] : due to smc.sysState.Wake wifibt SMC.OutboxNotEmpty E_RX_IP_PACKET "
     "ARPT/ Using Batt (Charge:91%) \t45 secs"},
    {18060, "Sleep",
     "Entering Sleep state due to 'Maintenance Sleep':TCPKeepAlive=active Using Batt (Charge:91%) \t"},
    {35100, "Notification", "Display is turned on\t"},
    {35100, "Wake", "Wake from Deep Idle [CDNVA] : due to EC.LidOpen/Lid Open Using Batt (Charge:89%) \t"},
    {36000, "Notification", "Display is turned off\t"},
    {36120, "Sleep",
     "Entering Sleep state due to 'Clamshell Sleep':TCPKeepAlive=active Using Batt (Charge:89%) \t"},
};

// A line's date on the calendar's wall clock, e.g. "2026-03-02 22:30:00 +0100".
std::string timeStamp(Date date, const Calendar& calendar) {
    // Adding the zone offset and then reading the result as UTC gives the local wall-clock fields
    // for that date.
    const int offset = calendar.offsetSeconds(date);
    // Fractional seconds are floored, so every stamp falls on a whole second.
    const std::time_t wall = std::time_t(std::floor(date.unix())) + offset;
    std::tm fields{};
    gmtime_r(&wall, &fields);
    return PowerLogLine::dateText(fields, offset);
}

std::string lineAt(Date date, const FixtureLine& line, const Calendar& calendar) {
    // The stamp-and-type prefix comes from PowerLogLine; the message, with its TAB-separated
    // columns, is appended as written.
    return PowerLogLine::beforeMessage(timeStamp(date, calendar), line.type) + line.message;
}

// Keeps "not set" apart from any stored value, including an empty one.
std::optional<QVariant> stored(const QSettings& settings, const QString& key) {
    if (!settings.contains(key)) return std::nullopt;
    return settings.value(key);
}

// A key that was absent is removed again rather than written, so it reads as unset after the
// restore.
void putBack(QSettings& settings, const QString& key, const std::optional<QVariant>& value) {
    if (value)
        settings.setValue(key, *value);
    else
        settings.remove(key);
}

} // namespace

// A fixed assertion listing: four processes, each holding one assertion, followed by a kernel
// assertion line.
const char* const assertionListing =
    "Assertion status system-wide:\n"
    "   PreventUserIdleSystemSleep     1\n"
    "Listed by owning process:\n"
    "   pid 99991(FakePlayer): [0x01] 00:45:00 PreventUserIdleSystemSleep named: \"Playing\"\n"
    "   pid 99992(FakeBrowser): [0x02] 00:11:00 PreventUserIdleDisplaySleep named: \"Video Wake Lock\"\n"
    "   pid 99993(caffeinate): [0x03] 01:00:00 PreventSystemSleep named: \"caffeinate command-line tool\"\n"
    "   pid 99994(powerd): [0x04] 02:00:00 PreventUserIdleSystemSleep named: \"Powerd - Prevent sleep while "
    "display is on\"\n"
    "Kernel Assertions: 0x4=USB";

// All three variables must be set and non-empty; one missing or empty one gives no paths at all.
std::optional<FixturePaths> fixturePaths(const EnvLookup& env) {
    const auto log = env("DORMIO_LOG_FIXTURE");
    const auto assertions = env("DORMIO_ASSERTIONS_FIXTURE");
    const auto support = env("DORMIO_SUPPORT_DIR");
    for (const auto* value : {&log, &assertions, &support})
        if (!*value || (*value)->empty()) return std::nullopt;
    return FixturePaths{QString::fromStdString(*log), QString::fromStdString(*assertions),
                        QString::fromStdString(*support)};
}

std::vector<FixtureNight> fixtureNights(Date now, int count, const Calendar& calendar) {
    // Today's morning at the morning hour; none if the calendar cannot form that date, which gives
    // no nights.
    std::optional<Date> latest = calendar.date(now, morningHour);
    // Only a morning still to come today belongs to a night not yet over: it moves back a day.
    if (latest && *latest > now) latest = calendar.addingDays(*latest, -1);
    if (!latest) return {};
    std::vector<FixtureNight> nights;
    // Counts `back` down from `count − 1` to 0, so the vector runs oldest first; a zero or
    // negative `count` gives none.
    for (int back = count - 1; back >= 0; --back) {
        const std::optional<Date> morning = calendar.addingDays(*latest, -back);
        // Days the calendar cannot form are skipped, so fewer than `count` nights can come back.
        if (!morning) continue;
        const std::optional<Date> dayBefore = calendar.addingDays(*morning, -1);
        const std::optional<Date> evening = dayBefore ? calendar.date(*dayBefore, eveningHour) : std::nullopt;
        if (evening) nights.push_back({*evening, *morning});
    }
    return nights;
}

std::string logText(const std::vector<FixtureNight>& nights, const Calendar& calendar) {
    std::string text = "PM ASL data store: /var/log/powermanagement";
    for (const FixtureNight& night : nights)
        for (const FixtureLine& line : nightLines) {
            // Offsets inside the night are counted from the evening and later ones from the
            // morning. A line after the morning therefore keeps its time of day even when a clock
            // change makes the night longer or shorter. E.g. with nightSeconds 36000, offset 36120
            // lands at morning plus 120 seconds.
            const Date at = line.offset < nightSeconds ? night.evening + line.offset
                                                       : night.morning + (line.offset - nightSeconds);
            // A newline goes before each line, so the text has no trailing newline after the last
            // one.
            text += '\n';
            text += lineAt(at, line, calendar);
        }
    return text;
}

std::vector<Date> writeLog(const QString& path, int nights) {
    // One calendar both chooses the nights and stamps their lines, so the two agree.
    const Calendar calendar = Calendar::current();
    const std::vector<FixtureNight> fixture = fixtureNights(currentDate(), nights, calendar);
    writeFixture(path, logText(fixture, calendar));
    std::vector<Date> mornings;
    for (const FixtureNight& night : fixture)
        mornings.push_back(night.morning);
    return mornings;
}

void writeFixture(const QString& path, const std::string& text) {
    QSaveFile file(path);
    // If the file cannot be opened, nothing is written and the call returns silently.
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(text.data(), qint64(text.size()));
    // QSaveFile writes to a temporary file and puts it in place at `path` only on commit, so a
    // reader never sees half a log.
    file.commit();
}

SavedNightHours SavedNightHours::take() {
    // Uses the application's default settings, the same store `restore` writes back to.
    const QSettings settings;
    SavedNightHours saved;
    saved.start_ = stored(settings, Settings::nightStartHour.key());
    saved.end_ = stored(settings, Settings::nightEndHour.key());
    return saved;
}

void SavedNightHours::restore() const {
    QSettings settings;
    putBack(settings, Settings::nightStartHour.key(), start_);
    putBack(settings, Settings::nightEndHour.key(), end_);
    // Writes the restored values to storage now rather than at some later point.
    settings.sync();
}

} // namespace dormio::SelfTest
