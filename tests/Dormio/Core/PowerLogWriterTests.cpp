// Recorded journals (tests/data/journal, export format, hand-made from the messages systemd-sleep,
// systemd-logind and the kernel write) written as the power log, and the nights the model builds from it.

#include "Dormio/Core/System/PowerLogWriter.h"
#include "DormioKit/Calendar.h"
#include "DormioKit/NightBuilder.h"
#include "DormioKit/NightWindow.h"
#include "DormioKit/PowerLogLine.h"
#include "DormioKit/PowerLogParser.h"
#include "JournalExport.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace dormio {
namespace {

// The journals' dates are on a wall clock of Berlin, which moves to summer time on 31 March 2024.
class BerlinTime : public testing::Test {
protected:
    // The writer formats dates on the local wall clock. Berlin gives +0100 in these journals, and
    // +0200 after 31 March in "clock-changes".
    void SetUp() override { zone("Europe/Berlin"); }
    // Resetting to UTC keeps Berlin from leaking into later tests in the same process.
    void TearDown() override { zone("UTC"); }
    // setenv's last argument, 1, overwrites any TZ already set. tzset must follow, because
    // local-time conversions otherwise may keep the zone they read before.
    static void zone(const char* name) {
        setenv("TZ", name, 1);
        tzset();
    }
};

// Loads DORMIO_TEST_DATA/journal/<name>.export and reads it, passing since on. Every call here
// uses the default of 0.
JournalRead recorded(const std::string& name, int64_t since = 0) {
    return JournalExport::fromFile(QStringLiteral(DORMIO_TEST_DATA "/journal/") +
                                   QString::fromStdString(name) + QStringLiteral(".export"))
        .read(since);
}

// A recording's UPower folder holds the machine's batteries too, in "power_supply".
ChargeHistory upower(const std::string& name) {
    // Each recording has a UPower folder named like its journal, and the batteries are read from
    // its "power_supply" subfolder.
    const QString folder = QStringLiteral(DORMIO_TEST_DATA "/upower/") + QString::fromStdString(name);
    return UPowerHistory::read(folder, folder + QStringLiteral("/power_supply"));
}

// The entry lines of a log text, without its header.
std::vector<std::string> entryLines(const std::string& text) {
    // Splits on '\n' and keeps only the lines PowerLogLine::mayBeEntry accepts. For "H\nA\n", "H"
    // is taken from 0 to 1 and "A" from 2 to 3, then at reaches 4 and the loop ends.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        if (PowerLogLine::mayBeEntry(line)) lines.push_back(line);
        // A last line with no '\n' makes find return npos. substr then takes the rest of the text,
        // and at jumps to the end so the loop stops.
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// A line without its line end.
std::string line(const std::string& date, const std::string& type, const std::string& message) {
    // PowerLogLine::entry ends the line with a single character, which pop_back drops. The result
    // then matches the lines entryLines returns.
    std::string text = PowerLogLine::entry(date, type, message);
    text.pop_back();
    return text;
}

// The kernel banner that the recorded boots carry, wrapped by start() inside the brackets of a
// "Start" message.
const std::string linuxVersion =
    "Linux version 6.1.0-18-amd64 (debian-kernel@lists.debian.org) (gcc-12 (Debian 12.2.0-14) 12.2.0, GNU ld "
    "(GNU Binutils for Debian) 2.40) #1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1 (2024-02-01)";

// The words that end the first line of a stretch awake that nobody saw the screen of.
const std::string unseen = " · Dormio wasn’t running to see the screen";

// more goes inside the brackets, after the banner. With unseen the message ends "… · Dormio wasn’t
// running to see the screen]".
std::string start(const std::string& date, const std::string& more = {}) {
    return line(date, "Start", "Start [" + linuxVersion + more + "]");
}

// The line at each whole hour of a stretch awake since a start-up that nobody saw the screen of, where a
// night may begin.
std::string unseenHour(const std::string& date, const std::string& charge = {}) {
    // charge goes after the closing bracket, as in " Using Batt (Charge:4%)" in "low-battery".
    return line(date, "Start", "Start [Dormio wasn’t running to see the screen]" + charge);
}

std::string screenOff(const std::string& date) {
    // In the recordings where nobody saw the screen, this line comes just before the start line
    // and carries the same timestamp.
    return line(date, "Notification", "Display is turned off");
}

std::string screenOn(const std::string& date) {
    return line(date, "Notification", "Display is turned on");
}

// The four NightEvent fields that are compared. The last two default to nullopt, so an expected
// moment can leave them out.
struct Moment {
    NightEvent::Kind kind;
    SharedText label;
    std::optional<SharedText> scheduledBy = std::nullopt;
    std::optional<int64_t> charge = std::nullopt;
};

// journal names both the journal export and the UPower folder. timers go to the writer. lines are
// the exact entry lines expected, in order. morning is the id of the night the expected moments
// belong to.
struct Recording {
    std::string journal;
    std::vector<WakeTimer> timers;
    std::vector<std::string> lines;
    std::string morning; // the night the moments are of
    std::vector<Moment> moments;
};

using Kind = NightEvent::Kind;

// In "lid-s3" the sleep's charge of 81 matches the UPower reading of 81% at 23:29:58. The wake's
// 77 comes from its own "Charge:77%". Recordings with no UPower readings expect no charge on any
// moment.
const std::vector<Recording> recordings{
    {"lid-s3",
     {},
     {start("2024-03-04 08:00:00 +0100"),
      // UPower's readings while awake, and the journal's newest entry.
      line("2024-03-04 22:40:12 +0100", "Wake", "Awake [UPower: 86%] Using Batt (Charge:86%)"),
      line("2024-03-04 23:05:40 +0100", "Wake", "Awake [UPower: 83%] Using Batt (Charge:83%)"),
      line("2024-03-04 23:29:58 +0100", "Wake", "Awake [UPower: 81%] Using Batt (Charge:81%)"),
      line("2024-03-04 23:31:11 +0100", "Sleep",
           "Entering Sleep state due to 'Clamshell Sleep': S3 (deep) [Lid closed. · Entering sleep state "
           "'suspend'... · PM: suspend entry (deep)] Using Batt (Charge:81%)"),
      line("2024-03-05 06:42:00 +0100", "Wake",
           "Wake from S3 (deep) [PM: suspend exit · System returned from sleep state.] : due to Lid opened. "
           "Using Batt (Charge:77%)"),
      line("2024-03-05 06:42:02 +0100", "Wake", "Awake [Lid opened.] Using Batt (Charge:77%)")},
     "2024-03-05",
     {{Kind::awakeAtStart, "You were still using your Mac"},
      {Kind::fellAsleep, "Lid closed — went to sleep", std::nullopt, 81},
      {Kind::screenOn, "You used your Mac", "Woken by: You opened the lid", 77}}},
    {"power-key-s2idle",
     {},
     {start("2024-03-05 18:00:00 +0100"),
      line("2024-03-05 22:58:01 +0100", "Sleep",
           "Entering Sleep state due to 'Power Button': s2idle [Power key pressed short. · Entering sleep "
           "state "
           "'suspend'... · PM: suspend entry (s2idle)]"),
      line("2024-03-06 06:15:30 +0100", "Wake",
           "Wake from s2idle [PM: suspend exit · System returned from sleep state.] : due to Power button: "
           "Power "
           "key pressed short."),
      line("2024-03-06 06:15:31 +0100", "Wake", "Awake [Power key pressed short.]")},
     "2024-03-06",
     {{Kind::fellAsleep, "Already asleep"},
      {Kind::screenOn, "You used your Mac", "Woken by: Power button pressed"}}},
    // Nobody saw the screen between a start-up and a sleep when idle, or after a wake that nothing names.
    {"idle",
     {},
     {screenOff("2024-03-06 19:00:00 +0100"), start("2024-03-06 19:00:00 +0100", unseen),
      unseenHour("2024-03-06 20:00:00 +0100"), unseenHour("2024-03-06 21:00:00 +0100"),
      unseenHour("2024-03-06 22:00:00 +0100"), unseenHour("2024-03-06 23:00:00 +0100"),
      unseenHour("2024-03-07 00:00:00 +0100"),
      line("2024-03-07 00:20:01 +0100", "Sleep",
           "Entering Sleep state due to 'Idle Sleep': S3 (deep) [System idle. Will suspend now. · Entering "
           "sleep "
           "state 'suspend'... · PM: suspend entry (deep)]"),
      // Nothing names what woke it: the resume has no cause words.
      line("2024-03-07 07:05:00 +0100", "Wake",
           "Wake from S3 (deep) [PM: suspend exit · System returned from sleep state." + unseen + "]")},
     "2024-03-07",
     {{Kind::awakeAtStart, "Awake, screen off", "Woken by: Mac started up"},
      {Kind::fellAsleep, "Fell asleep after sitting idle"}}},
    // A sleep the user asked for six hours after the start-up: the menu, or the desktop's automatic suspend.
    {"request",
     {},
     {screenOff("2024-03-07 17:30:00 +0100"), start("2024-03-07 17:30:00 +0100", unseen),
      unseenHour("2024-03-07 18:00:00 +0100"), unseenHour("2024-03-07 19:00:00 +0100"),
      unseenHour("2024-03-07 20:00:00 +0100"), unseenHour("2024-03-07 21:00:00 +0100"),
      unseenHour("2024-03-07 22:00:00 +0100"), unseenHour("2024-03-07 23:00:00 +0100"),
      line("2024-03-07 23:45:03 +0100", "Sleep",
           "Entering Sleep state: s2idle [The system will suspend now! · Entering sleep state 'suspend'... · "
           "PM: "
           "suspend entry (s2idle)]"),
      screenOn("2024-03-08 06:30:00 +0100"),
      line("2024-03-08 06:30:00 +0100", "Wake",
           "Wake from s2idle [PM: suspend exit · System returned from sleep state.] : due to Lid opened."),
      line("2024-03-08 06:30:01 +0100", "Wake", "Awake [Lid opened.]")},
     "2024-03-08",
     {{Kind::awakeAtStart, "Awake, screen off", "Woken by: Mac started up"},
      {Kind::fellAsleep, "Went to sleep"},
      {Kind::screenOn, "You used your Mac", "Woken by: You opened the lid"}}},
    {"rtc-dark-wake",
     {{"apt-daily-upgrade.timer", "apt-daily-upgrade.service", "Daily apt upgrade and clean activities"}},
     {start("2024-03-08 07:50:00 +0100"),
      line("2024-03-08 23:40:00 +0100", "Sleep",
           "Entering Sleep state due to 'Clamshell Sleep': S3 (deep) [Lid closed. · Entering sleep state "
           "'suspend'... · PM: suspend entry (deep)]"),
      line("2024-03-09 03:00:02 +0100", "Wake Requests",
           "[*process=apt-daily-upgrade.timer request=WakeSystem wakeAt=2024-03-09 03:00:02 info=\"Daily apt "
           "upgrade and clean activities\"]"),
      line(
          "2024-03-09 03:00:02 +0100", "DarkWake",
          "DarkWake from S3 (deep) [PM: suspend exit · System returned from sleep state.] : due to RTC alarm "
          "(apt-daily-upgrade.timer)"),
      line("2024-03-09 03:01:10 +0100", "Sleep",
           "Entering Sleep state: S3 (deep) [The system will suspend now! · Entering sleep state "
           "'suspend'... · PM: "
           "suspend entry (deep)]"),
      line("2024-03-09 06:55:00 +0100", "Wake",
           "Wake from S3 (deep) [PM: suspend exit · System returned from sleep state.] : due to Lid opened."),
      line("2024-03-09 06:55:02 +0100", "Wake", "Awake [Lid opened.]")},
     "2024-03-09",
     {{Kind::awakeAtStart, "You were still using your Mac"},
      {Kind::fellAsleep, "Lid closed — went to sleep"},
      {Kind::darkWake, "Scheduled timer", "apt-daily-upgrade.timer · Daily apt upgrade and clean activities"},
      {Kind::screenOn, "You used your Mac", "Woken by: You opened the lid"}}},
    {"back-to-back",
     {},
     {start("2024-03-09 09:00:00 +0100"),
      line("2024-03-10 00:05:00 +0100", "Sleep",
           "Entering Sleep state due to 'Clamshell Sleep': s2idle [Lid closed. · Entering sleep state "
           "'suspend'... · PM: suspend entry (s2idle)]"),
      line("2024-03-10 01:30:00 +0100", "DarkWake",
           "DarkWake from s2idle [PM: Triggering wakeup from IRQ 9 · PM: suspend exit · System returned from "
           "sleep state.] : due to IRQ 9"),
      line("2024-03-10 01:30:25 +0100", "Sleep",
           "Entering Sleep state: s2idle [The system will suspend now! · Entering sleep state 'suspend'... · "
           "PM: "
           "suspend entry (s2idle)]"),
      line(
          "2024-03-10 02:10:00 +0100", "DarkWake",
          "DarkWake from s2idle [PM: Triggering wakeup from IRQ 1 · PM: last active wakeup source: 1-3 · PM: "
          "suspend exit · System returned from sleep state.] : due to USB device (1-3)"),
      line("2024-03-10 02:10:12 +0100", "Sleep",
           "Entering Sleep state: s2idle [The system will suspend now! · Entering sleep state 'suspend'... · "
           "PM: "
           "suspend entry (s2idle)]"),
      line("2024-03-10 06:40:00 +0100", "Wake",
           "Wake from s2idle [PM: suspend exit · System returned from sleep state.] : due to Lid opened."),
      line("2024-03-10 06:40:01 +0100", "Wake", "Awake [Lid opened.]")},
     "2024-03-10",
     {{Kind::awakeAtStart, "You were still using your Mac"},
      {Kind::fellAsleep, "Lid closed — went to sleep"},
      {Kind::darkWake, "Other (IRQ 9)"},
      {Kind::darkWake, "USB device"},
      {Kind::screenOn, "You used your Mac", "Woken by: You opened the lid"}}},
    {"boot-in-the-night",
     {},
     {start("2024-03-10 10:00:00 +0100"),
      line("2024-03-10 23:50:00 +0100", "Sleep",
           "Entering Sleep state due to 'Clamshell Sleep': S3 (deep) [Lid closed. · Entering sleep state "
           "'suspend'... · PM: suspend entry (deep)]"),
      // Nothing in the journal says who started it, and it slept when idle.
      screenOff("2024-03-11 03:12:05 +0100"), start("2024-03-11 03:12:05 +0100", unseen),
      line("2024-03-11 03:45:01 +0100", "Sleep",
           "Entering Sleep state due to 'Idle Sleep': S3 (deep) [System idle. Will suspend now. · Entering "
           "sleep "
           "state 'suspend'... · PM: suspend entry (deep)]"),
      screenOn("2024-03-11 07:20:00 +0100"),
      line("2024-03-11 07:20:00 +0100", "Wake",
           "Wake from S3 (deep) [PM: suspend exit · System returned from sleep state.] : due to Lid opened."),
      line("2024-03-11 07:20:02 +0100", "Wake", "Awake [Lid opened.]")},
     "2024-03-11",
     {{Kind::awakeAtStart, "You were still using your Mac"},
      {Kind::fellAsleep, "Lid closed — went to sleep"},
      {Kind::stayedAwake, "Stayed awake with the screen off", "Woken by: Mac started up"},
      {Kind::fellAsleep, "Fell asleep after sitting idle"}}},
    // The boot's first minute was stamped an hour early, until the clock was synchronised; the night
    // crosses the change to summer time.
    {"clock-changes",
     {},
     {start("2024-03-30 08:00:00 +0100"),
      line("2024-03-30 23:30:00 +0100", "Sleep",
           "Entering Sleep state due to 'Clamshell Sleep': S3 (deep) [Lid closed. · Entering sleep state "
           "'suspend'... · PM: suspend entry (deep)]"),
      line("2024-03-31 07:10:00 +0200", "Wake",
           "Wake from S3 (deep) [PM: suspend exit · System returned from sleep state.] : due to Lid opened."),
      line("2024-03-31 07:10:02 +0200", "Wake", "Awake [Lid opened.]")},
     "2024-03-31",
     {{Kind::awakeAtStart, "You were still using your Mac"},
      {Kind::fellAsleep, "Lid closed — went to sleep"}}},
    // A laptop left on until its battery ran low, with nobody to see its screen.
    {"low-battery",
     {},
     {screenOff("2024-03-11 12:00:00 +0100"), start("2024-03-11 12:00:00 +0100", unseen),
      unseenHour("2024-03-11 13:00:00 +0100"), unseenHour("2024-03-11 14:00:00 +0100"),
      unseenHour("2024-03-11 15:00:00 +0100"), unseenHour("2024-03-11 16:00:00 +0100"),
      unseenHour("2024-03-11 17:00:00 +0100"), unseenHour("2024-03-11 18:00:00 +0100"),
      unseenHour("2024-03-11 19:00:00 +0100"), unseenHour("2024-03-11 20:00:00 +0100"),
      unseenHour("2024-03-11 21:00:00 +0100"), unseenHour("2024-03-11 22:00:00 +0100"),
      unseenHour("2024-03-11 23:00:00 +0100"), unseenHour("2024-03-12 00:00:00 +0100"),
      line("2024-03-12 00:20:00 +0100", "Wake", "Awake [UPower: 11%] Using Batt (Charge:11%)"),
      line("2024-03-12 00:50:00 +0100", "Wake", "Awake [UPower: 7%] Using Batt (Charge:7%)"),
      // The charge of the reading within ten minutes.
      unseenHour("2024-03-12 01:00:00 +0100", " Using Batt (Charge:4%)"),
      line("2024-03-12 01:08:20 +0100", "Wake", "Awake [UPower: 4%] Using Batt (Charge:4%)"),
      line("2024-03-12 01:10:30 +0100", "Sleep",
           "Entering Sleep state due to 'Low Power Sleep': hibernation [The system will hibernate now! · "
           "Entering sleep state 'hibernate'... "
           "· PM: "
           "hibernation: hibernation entry] Using Batt (Charge:4%)"),
      screenOn("2024-03-12 08:02:00 +0100"),
      line("2024-03-12 08:02:00 +0100", "Wake",
           "Wake from hibernation [PM: hibernation: hibernation exit · System returned from sleep state.] : "
           "due "
           "to Power button: Power key pressed short. Using Batt (Charge:3%)"),
      line("2024-03-12 08:02:01 +0100", "Wake", "Awake [Power key pressed short.] Using Batt (Charge:3%)")},
     "2024-03-12",
     {{Kind::awakeAtStart, "Awake, screen off", "Woken by: Mac started up"},
      {Kind::fellAsleep, "Battery low — went to sleep", std::nullopt, 4}}},
};

// Combines the Berlin clock fixture with a Recording parameter.
class RecordedJournal : public BerlinTime, public testing::WithParamInterface<Recording> {};

TEST_P(RecordedJournal, WritesTheLogAndTheModelBuildsTheNight) {
    const Recording& recording = GetParam();
    // The inputs list the recording's UPower history, an empty second member and the recording's
    // timers.
    const std::string text =
        PowerLogWriter::write(recorded(recording.journal), {upower(recording.journal), {}, recording.timers});
    // The header must open the text, because entryLines below drops it without checking it.
    ASSERT_TRUE(text.starts_with(PowerLogLine::header));
    EXPECT_EQ(entryLines(text), recording.lines);

    const PowerLog log = PowerLogParser::parse(text);
    // Zero skipped lines means the parser accepted every line the writer made.
    EXPECT_EQ(log.skippedLines, 0);
    // One hour after the last event. back() needs at least one event, and every recording has one.
    const Date now = log.events.back().date + 3600;
    // The Calendar is in Europe/Berlin, the same zone SetUp set, so night ids and the dates of the
    // log fall on the same clock.
    const std::vector<Night> nights =
        NightBuilder::build(log, NightWindow{23, 7}, now, Calendar("Europe/Berlin"));
    const auto night =
        std::find_if(nights.begin(), nights.end(), [&](const Night& n) { return n.id == recording.morning; });
    ASSERT_NE(night, nights.end()) << recording.morning;
    std::vector<Moment> moments;
    for (const NightEvent& event : night->events)
        moments.push_back({event.kind, event.label, event.scheduledBy, event.charge});
    // The sizes are checked before the loop so the index never goes past the expected list.
    ASSERT_EQ(moments.size(), recording.moments.size());
    for (std::size_t i = 0; i < moments.size(); ++i) {
        // Tags each failure with the moment's index in the night.
        SCOPED_TRACE(i);
        EXPECT_EQ(moments[i].kind, recording.moments[i].kind);
        EXPECT_EQ(moments[i].label, recording.moments[i].label);
        EXPECT_EQ(moments[i].scheduledBy, recording.moments[i].scheduledBy);
        EXPECT_EQ(moments[i].charge, recording.moments[i].charge);
    }
}

// gtest needs parameter names without '-', so hyphens are erased: "power-key-s2idle" becomes
// "powerkeys2idle". All the names stay distinct.
INSTANTIATE_TEST_SUITE_P(Journals, RecordedJournal, testing::ValuesIn(recordings),
                         [](const testing::TestParamInfo<Recording>& info) {
                             std::string name = info.param.journal;
                             std::erase(name, '-');
                             return name;
                         });

// In "lid-s3" the events are start, three UPower awake lines, then the sleep, the wake and the
// last awake line. That makes 7, with the sleep at 4 and the wake at 5.
TEST_F(BerlinTime, TheRawRecordShowsTheJournalsWordsAndTheReaderStillFindsItsFields) {
    const std::string text = PowerLogWriter::write(recorded("lid-s3"), {upower("lid-s3"), {}, {}});
    const PowerLog log = PowerLogParser::parse(text);
    ASSERT_EQ(log.events.size(), 7u);
    EXPECT_EQ(log.events[0].kind, PowerEventKind::boot);
    EXPECT_EQ(log.events[4].cause, "Clamshell Sleep");
    EXPECT_EQ(log.events[4].onBattery, true);
    // raw keeps the journal's own words from the brackets, and the reader still finds cause,
    // source and charge outside them.
    EXPECT_NE(log.events[4].raw.find("PM: suspend entry (deep)"), std::string::npos);
    EXPECT_EQ(log.events[5].kind, PowerEventKind::wake);
    EXPECT_EQ(log.events[5].cause, "Lid opened.");
    EXPECT_EQ(log.events[5].charge, 77);
}

TEST_F(BerlinTime, AnEmptyJournalGivesTheHeaderAlone) {
    // With no journal entries and default inputs, the output is exactly the header, and the header
    // parses to no events.
    EXPECT_EQ(PowerLogWriter::write({}, {}), PowerLogLine::header);
    EXPECT_TRUE(PowerLogParser::parse(PowerLogLine::header).events.empty());
}

// A damaged holders.json may hold a battery read at either end of time. One that began in the evening and
// says it went on to the end of time holds its charge from where it began, as the record says, and never
// stopped; one at the very beginning of time holds nothing; the read before them keeps its lines.
TEST_F(BerlinTime, BatteryReadsAtTheEndsOfTimeKeepTheOtherReads) {
    constexpr int64_t evening = 1709586000; // 2024-03-04 22:00 +0100
    // Only the held-awake charges are set, so there is no UPower history, and the 86%, 83% and 81%
    // lines of "lid-s3" are absent.
    PowerLogWriter::Inputs inputs;
    // The 90 read runs from the least int64 to the least int64 and yields no line. The 75 read
    // runs to the greatest int64.
    inputs.heldAwake.charges = {
        {90, false, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min()},
        {80, false, evening, evening + 1800},
        {75, false, evening + 3600, std::numeric_limits<int64_t>::max()}};
    // The 75% read never ends, so its suffix is carried on the sleep, the wake and the final awake
    // line.
    const std::string batteryOf75 = " Using Batt (Charge:75%)";
    // The expected lines put the 80% read at 21:59:55, five seconds before evening. A stop line
    // follows at 22:31:31, after evening + 1800. The 75% read sits at 22:59:55, five seconds
    // before evening + 3600.
    EXPECT_EQ(entryLines(PowerLogWriter::write(recorded("lid-s3"), inputs)),
              (std::vector<std::string>{
                  start("2024-03-04 08:00:00 +0100"),
                  line("2024-03-04 21:59:55 +0100", "Wake", "Awake [Dormio: 80%] Using Batt (Charge:80%)"),
                  line("2024-03-04 22:31:31 +0100", "Wake", "Awake [Dormio stopped reading the battery]"),
                  line("2024-03-04 22:59:55 +0100", "Wake", "Awake [Dormio: 75%]" + batteryOf75),
                  line("2024-03-04 23:31:11 +0100", "Sleep",
                       "Entering Sleep state due to 'Clamshell Sleep': S3 (deep) [Lid closed. · Entering "
                       "sleep state "
                       "'suspend'... · PM: suspend entry (deep)]" +
                           batteryOf75),
                  line("2024-03-05 06:42:00 +0100", "Wake",
                       "Wake from S3 (deep) [PM: suspend exit · System returned from sleep state.] : due to "
                       "Lid opened." +
                           batteryOf75),
                  line("2024-03-05 06:42:02 +0100", "Wake", "Awake [Lid opened.]" + batteryOf75)}));
}

} // namespace
} // namespace dormio
