/*
 * Checks how journal messages and their writers are classified, then builds small journals with
 * the Journal helper, writes them with PowerLogWriter and reads them back with PowerLogParser to
 * check the events, causes and charges that come out. Some tests go on through WakeReason,
 * WakeSources or NightBuilder, so a change in the writer shows up here as a wrong label or night.
 * The UPowerHistory tests parse history lines and pick a reading near a moment. They also average
 * several batteries, read the present charge from power_supply folders and match history file
 * names to a battery. Temporary directories hold the sysfs-like trees and history files that the
 * readers are pointed at.
 */
#include "Dormio/Core/System/JournalFacts.h"
#include "Dormio/Core/System/PowerLogWriter.h"
#include "Dormio/Core/System/UPowerHistory.h"
#include "Dormio/Core/System/WakeSources.h"
#include "DormioKit/Calendar.h"
#include "DormioKit/NightBuilder.h"
#include "DormioKit/NightWindow.h"
#include "DormioKit/PowerLogParser.h"
#include "DormioKit/Utf8.h"
#include "DormioKit/WakeReason.h"
#include "ZoneAndLocale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dormio {
namespace {

// One row of the classification table: the syslog identifier, the message, the kind expected
// (nullopt when the message must not be classified) and the detail expected. Rows with no fourth
// value expect an empty detail.
struct Message {
    std::string identifier;
    std::string message;
    std::optional<FactKind> kind;
    std::string detail = {};
};

// The message forms of systemd 252 and newer, older ones still in journals, and near misses.
const std::vector<Message> messages{
    {"kernel", "PM: suspend entry (deep)", FactKind::sleepStart, "deep"},
    {"kernel", "PM: suspend entry (s2idle)", FactKind::sleepStart, "s2idle"},
    {"kernel", "PM: suspend exit", FactKind::sleepEnd},
    {"kernel", "PM: hibernation: hibernation entry", FactKind::sleepStart, "hibernate"},
    {"kernel", "PM: hibernation exit", FactKind::sleepEnd},
    {"kernel", "PM: Triggering wakeup from IRQ 9", FactKind::wakeIrq, "9"},
    {"kernel", "PM: last active wakeup source: PNP0C0D:00", FactKind::wakeDevice, "PNP0C0D:00"},
    {"kernel", "ACPI: PM: Waking up from system sleep state S3", std::nullopt},
    {"kernel", "PM: suspend entry (deep", std::nullopt},
    {"systemd-sleep", "Entering sleep state 'suspend'...", FactKind::sleepStart, "suspend"},
    {"systemd-sleep", "Performing sleep operation 'hibernate'...", FactKind::sleepStart, "hibernate"},
    {"systemd-sleep", "Suspending system...", FactKind::sleepStart, "suspend"},
    {"systemd-sleep", "System returned from sleep state.", FactKind::sleepEnd},
    {"systemd-sleep", "System returned from sleep operation 'suspend'.", FactKind::sleepEnd},
    {"systemd-sleep", "System resumed.", FactKind::sleepEnd},
    {"systemd-sleep", "Failed to put system to sleep. System resumed again: Device or resource busy",
     FactKind::sleepFailed},
    {"systemd-logind", "Lid closed.", FactKind::lidClosed},
    {"systemd-logind", "Lid opened.", FactKind::lidOpened},
    {"systemd-logind", "Power key pressed short.", FactKind::powerKey},
    {"systemd-logind", "Power key pressed.", FactKind::powerKey},
    {"systemd-logind", "Suspend key pressed.", FactKind::sleepKey},
    {"systemd-logind", "System idle. Will suspend now.", FactKind::idle},
    {"systemd-logind", "System idle. Taking action.", FactKind::idle},
    {"systemd-logind", "System idle. Will be locked now.", std::nullopt},
    {"systemd-logind", "The system will suspend now!", FactKind::sleepRequest},
    {"systemd-logind", "The system will hibernate now!", FactKind::sleepRequest},
    {"systemd-logind", "The system will enter hybrid sleep now!", FactKind::sleepRequest},
    {"systemd-logind", "The system will suspend and later hibernate now!", FactKind::sleepRequest},
    {"systemd-logind", "Back in ten minutes\nThe system will suspend now!", FactKind::sleepRequest},
    {"systemd-logind", "The system will power off now!", std::nullopt},
    {"systemd-logind", "The system will reboot at Thu 2024-03-14 23:00:00 CET!", std::nullopt},
    {"systemd-logind", "The system will suspend now! And more", std::nullopt},
    {"systemd-logind", "The system will now!", std::nullopt},
    {"systemd-logind", "Suspending, then hibernating...", FactKind::thenHibernate},
    {"systemd-logind", "Suspending...", std::nullopt},
    {"systemd", "Starting apt-daily-upgrade.service - Daily apt upgrade and clean activities...",
     FactKind::unitStarted},
    {"systemd", "Started fwupd-refresh.service - Refresh fwupd metadata and update motd.",
     FactKind::unitStarted},
    {"systemd", "Finished apt-daily-upgrade.service - Daily apt upgrade and clean activities.", std::nullopt},
    {"kernel",
     "File /var/log/journal/1f0c/system.journal corrupted or uncleanly shut down, renaming and replacing.",
     FactKind::uncleanEnd},
    {"systemd-journald",
     "File /var/log/journal/1f0c/system.journal corrupted or uncleanly shut down, renaming and replacing.",
     FactKind::uncleanEnd},
    // The same words from another program say nothing.
    {"systemd", "Lid closed.", std::nullopt},
    {"myapp", "PM: suspend entry (deep)", std::nullopt},
};

// For each row, a row expecting no kind only checks that classify returns nothing. Otherwise kind
// and detail must both match: "PM: suspend entry (deep)" from "kernel" must give sleepStart with
// "deep", while the same text from "myapp" gives nothing.
TEST(JournalFacts, TellsTheMessageForms) {
    for (const Message& m : messages) {
        SCOPED_TRACE(m.identifier + ": " + m.message);
        const auto fact = JournalFacts::classify(m.identifier, m.message);
        // A fatal check, so neither optional is dereferenced on a row where presence differs.
        ASSERT_EQ(fact.has_value(), m.kind.has_value());
        if (!fact) continue;
        EXPECT_EQ(fact->kind, *m.kind);
        EXPECT_EQ(fact->detail, m.detail);
    }
}

// Who wrote an entry, by what the journal records of the writer: a name or an identifier alone says nothing.
TEST(JournalFacts, TellsTheSystemsOwnWritersByWhatTheJournalRecords) {
    // A writer's fields as the journal records them, and the source expected back; an empty source
    // means the entry is not taken as one of the system's own writers.
    struct Case {
        JournalFacts::Writer writer;
        std::string_view source;
    };
    // The kernel and driver transports alone decide the source. A journal-transport writer counts
    // only when all its fields agree, as for systemd-logind with pid 612, third field "0" and an
    // executable under /usr/lib/systemd or /lib/systemd. The same name with "1000", a python
    // executable, the name "systemd-logind2", or the syslog and stdout rows all give "".
    for (const Case& c : {
             Case{{"kernel", "", "", "", ""}, "kernel"},
             Case{{"driver", "", "", "", ""}, "systemd-journald"},
             Case{{"journal", "1", "0", "systemd", "/usr/lib/systemd/systemd"}, "systemd"},
             Case{{"journal", "612", "0", "systemd-logind", "/usr/lib/systemd/systemd-logind"},
                  "systemd-logind"},
             Case{{"journal", "612", "0", "systemd-logind", "/lib/systemd/systemd-logind"}, "systemd-logind"},
             Case{{"journal", "4100", "0", "systemd-sleep", ""},
                  "systemd-sleep"}, // ended before the journal looked
             Case{{"journal", "4100", "1000", "systemd-sleep", "/usr/lib/systemd/systemd-sleep"}, ""},
             Case{{"syslog", "3000", "1000", "logger", "/usr/bin/logger"}, ""},
             Case{{"journal", "3002", "0", "systemd-sleep", "/usr/bin/python3.11"}, ""},
             Case{{"journal", "3003", "0", "systemd-logind2", "/usr/lib/systemd/systemd-logind"}, ""},
             Case{{"syslog", "3004", "1000", "", ""}, ""},
             Case{{"stdout", "3005", "0", "sh", "/usr/bin/dash"}, ""},
         }) {
        // Transport, pid and name go into the trace so a failing row can be told apart from the
        // rows that share a name.
        SCOPED_TRACE(std::string(c.writer.transport) + " " + std::string(c.writer.pid) + " " +
                     std::string(c.writer.comm));
        EXPECT_EQ(JournalFacts::source(c.writer), c.source);
    }
}

// --- The writer on journals made in the test -----------------------------------------------------

class Journal {
public:
    // Times in seconds since 1970 on the wall clock, and since the boot.
    Journal& add(double realtime, double monotonic, std::string source, std::string message,
                 std::string boot = "b1") {
        // Seconds become microseconds truncated through int64_t, so night becomes
        // 1'700'000'000'000'000. Entries keep the order of the add calls, which is the order the
        // writer reads them in.
        read.entries.push_back({int64_t(realtime * 1e6), int64_t(monotonic * 1e6), std::move(boot),
                                std::move(source), std::move(message)});
        // Returning the journal lets calls chain, as suspend does with its last add.
        return *this;
    }
    // A suspend at `sleep` and its resume at `wake`, with the time asleep left out of the boot's clock.
    Journal& suspend(double sleep, double wake, double monotonic) {
        // Four entries: systemd-sleep's and the kernel's entry lines at `sleep` with `monotonic`,
        // then the kernel's exit and systemd-sleep's return at `wake` with `monotonic + 1`. For
        // suspend(night, night + 3600, 100) the wall clock moves 3600 s but the boot clock only
        // from 100 to 101.
        add(sleep, monotonic, "systemd-sleep", "Entering sleep state 'suspend'...");
        add(sleep, monotonic, "kernel", "PM: suspend entry (s2idle)");
        add(wake, monotonic + 1, "kernel", "PM: suspend exit");
        return add(wake, monotonic + 1, "systemd-sleep", "System returned from sleep state.");
    }
    // The options are brace-initialized in the writer's order: as the calls below show, the charge
    // history comes first, the wake alarms second and the wake-source descriptions fourth; here
    // only alarms are passed.
    std::string text(const std::vector<WakeAlarm>& alarms = {}) const {
        return PowerLogWriter::write(read, {{}, alarms, {}});
    }
    // Parses the written text with no alarms, so a test sees only what a reader of the log would
    // see.
    PowerLog log() const { return PowerLogParser::parse(text()); }

    // Public, so tests can set bootStarts, bootEnds or a single entry's requestedBy directly.
    JournalRead read;
};

// Keeps the event order, so sequences such as sleep, wake, sleep compare as whole vectors.
std::vector<PowerEventKind> kinds(const PowerLog& log) {
    std::vector<PowerEventKind> kinds;
    for (const PowerEvent& event : log.events)
        kinds.push_back(event.kind);
    return kinds;
}

constexpr double night = 1'700'000'000; // 2023-11-14 22:13:20 UTC

// The second suspend starts `awake` seconds after the first resume on both clocks (wall night +
// 3600 + awake, boot 101 + awake), so the gap is the same whichever clock the writer trusts. At
// 120 s the resume is a dark wake and at 121 s a wake, so the two-minute bound is inclusive.
TEST(PowerLogWriterRules, AResumeIsADarkWakeOnlyWhenItGoesBackToSleepWithinTwoMinutesWithoutTheUser) {
    using K = PowerEventKind;
    struct Case {
        double awake;  // seconds between the resume and the next sleep
        bool lidOpens; // the user opened the lid right after the resume
        K kind;
    };
    for (const Case& c :
         {Case{120, false, K::darkWake}, Case{121, false, K::wake}, Case{30, true, K::wake}}) {
        SCOPED_TRACE(c.awake);
        Journal journal;
        journal.suspend(night, night + 3600, 100);
        // The lid opens 2 s after the resume (boot clock 102), before the second sleep at 131, so
        // a 30-second gap still counts as a full wake.
        if (c.lidOpens) journal.add(night + 3602, 102, "systemd-logind", "Lid opened.");
        journal.suspend(night + 3600 + c.awake, night + 7200, 101 + c.awake);
        EXPECT_EQ(kinds(journal.log()), (std::vector<K>{K::sleep, c.kind, K::sleep, K::wake}));
    }
}

TEST(PowerLogWriterRules, AClockSetBackInTheNightKeepsTheSleepBeforeItsWake) {
    // The wall clock goes back by two hours between going to sleep and the resume (the boot's clock
    // shows no sleep in between): everything before the set moves onto the later clock.
    Journal journal;
    journal.add(night - 60, 500, "systemd-logind", "Lid closed.");
    journal.add(night, 560, "systemd-sleep", "Entering sleep state 'suspend'...");
    // The boot clock runs 3600 s from the sleep entry (560 to 4160) while the wall clock reads an
    // hour before the sleep, so the wall clock was set back 7200 s in between. Only the kernel's
    // exit line marks this resume.
    journal.add(night - 7200 + 3600, 560 + 3600, "kernel", "PM: suspend exit");
    journal.add(night + 10000, 11000, "systemd-logind", "Lid closed.");
    journal.add(night + 10001, 11001, "systemd-sleep", "Entering sleep state 'suspend'...");
    const PowerLog log = journal.log();
    // Three events: the two Lid closed lines yield no events of their own, and the second sleep
    // has no resume.
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(kinds(log), (std::vector<PowerEventKind>{PowerEventKind::sleep, PowerEventKind::wake,
                                                       PowerEventKind::sleep}));
    // Shows that the sleep, written on the earlier clock, was moved onto the later one and so
    // lands before its wake instead of after it.
    EXPECT_LT(log.events[0].date, log.events[1].date);
}

// With only resume lines and no entry line, the writer gives one wake and makes up no sleep before
// it.
TEST(PowerLogWriterRules, AResumeWhoseSleepLiesBeforeTheJournalIsAWakeAlone) {
    Journal journal;
    journal.add(night, 100, "kernel", "PM: suspend exit");
    journal.add(night + 1, 101, "systemd-sleep", "System returned from sleep state.");
    const PowerLog log = journal.log();
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].kind, PowerEventKind::wake);
}

TEST(PowerLogWriterRules, TheJournalsWordsCannotPassForTheReadersMarkers) {
    // A message that says "due to" and "Using", with a tab and a line break, is kept as words only.
    Journal journal;
    journal.add(night, 100, "systemd-logind", "Lid closed.");
    journal.add(night + 1, 101, "kernel", "PM: suspend entry (deep)");
    // The source text has "due to" and "Using" between its words, and a tab and a line break that
    // could split the row.
    journal.add(night + 3600, 102, "kernel", "PM: last active wakeup source: sdio due to Using AC\tx\ny");
    journal.add(night + 3600, 102, "kernel", "PM: suspend exit");
    const PowerLog log = journal.log();
    // Two events: the wakeup-source and exit lines join into the one wake.
    ASSERT_EQ(log.events.size(), 2u);
    // The Lid closed line just before the entry gives the sleep's cause.
    EXPECT_EQ(log.events[0].cause, "Clamshell Sleep");
    // No charge history is passed, so the "Using AC" inside the message must not set a power
    // source.
    EXPECT_EQ(log.events[1].onBattery, std::nullopt);
    // The space after "due to" and the one after "Using" become U+00A0, and the tab and line break
    // become plain spaces, so the parser finds none of its markers. A skippedLines of 0 shows
    // every written line still parsed.
    EXPECT_EQ(log.events[1].cause, "sdio due to\u00A0Using\u00A0AC x y");
    EXPECT_EQ(log.skippedLines, 0);
}

// The sleep mode and the messages joined with " · " go into the log too: an ill-formed byte, a tab, or
// a reader's marker in them, or one that the join completes, must not cut or bend the line.
TEST(PowerLogWriterRules, TheSleepModeAndTheJoinedWordsCannotBendTheLog) {
    // Three texts that go into the log: the mode inside systemd-sleep's entry line, and the
    // kernel's and systemd-sleep's resume messages, which the writer joins with " · ".
    struct Case {
        std::string mode;     // as systemd-sleep names it
        std::string exit;     // the kernel's resume message
        std::string returned; // systemd-sleep's
    };
    // The rows put an ill-formed byte, a tab or a marker inside the mode, or place a marker at the
    // end of one resume message where the join sets the next message after it. Whatever the text,
    // the line must stay well-formed UTF-8 and parse whole, and cause, charge and power source
    // must come only from the lid lines and the charge history.
    for (const Case& c : {
             Case{"deep\xF6", "PM: suspend exit", "System returned from sleep state."},
             Case{"sus\tpend", "PM: suspend exit", "System returned from sleep state."},
             Case{"deep due to Power button", "PM: suspend exit", "System returned from sleep state."},
             Case{"deep Using AC", "PM: suspend exit", "System returned from sleep state."},
             Case{"suspend", "PM: suspend exit due to", "System returned from sleep state."},
             Case{"suspend", "PM: suspend exit Using", "System returned from sleep state."},
             Case{"suspend due to", "PM: suspend exit", "System returned from sleep state. Using"},
         }) {
        SCOPED_TRACE(testing::PrintToString(c.mode) + " / " + c.exit + " / " + c.returned);
        Journal journal;
        journal.add(night - 10, 90, "systemd-logind", "Lid closed.");
        journal.add(night, 100, "systemd-sleep", "Entering sleep state '" + c.mode + "'...");
        journal.add(night + 3600, 101, "kernel", c.exit);
        journal.add(night + 3600, 101, "systemd-sleep", c.returned);
        journal.add(night + 3601, 102, "systemd-logind", "Lid opened.");
        // Readings 30 s before the sleep (80%) and 29 s after the lid opens (76%), both on
        // battery; each event takes the reading nearest to it.
        const ChargeHistory charges({{int64_t(night) - 30, 80, true}, {int64_t(night) + 3630, 76, true}});
        const std::string text = PowerLogWriter::write(journal.read, {charges, {}, {}});
        EXPECT_TRUE(Utf8::isWellFormed(text));
        const PowerLog log = PowerLogParser::parse(text);
        EXPECT_EQ(log.skippedLines, 0);
        ASSERT_EQ(log.events.size(), 2u) << text;
        EXPECT_EQ(log.events[0].cause, "Clamshell Sleep");
        EXPECT_EQ(log.events[0].onBattery, true);
        EXPECT_EQ(log.events[0].charge, 80);
        EXPECT_EQ(log.events[1].cause, "Lid opened.");
        EXPECT_EQ(log.events[1].onBattery, true);
        EXPECT_EQ(log.events[1].charge, 76);
    }
}

// Even with a requester set on logind's announcement, the sleep's cause stays empty.
TEST(PowerLogWriterRules, ASleepThatNothingExplainsSaysOnlyThatItSlept) {
    // Systemd 252 announces the desktop's menu and its automatic suspend alike: nothing says it was the menu.
    Journal journal;
    journal.add(night - 1, 99, "systemd-logind", "The system will suspend now!");
    journal.read.entries.back().requestedBy = "anna";
    journal.suspend(night, night + 3600, 100);
    const PowerLog log = journal.log();
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].cause, "");
    // WakeReason turns the empty cause into the plain "Went to sleep".
    EXPECT_EQ(WakeReason::sleepLabel(log.events[0].cause), "Went to sleep");
}

// The Lid opened line has the kernel's exit time and boot clock but comes before it in the
// journal; the wake is still put down to the lid.
TEST(PowerLogWriterRules, TheLidOpenedJustBeforeTheResumeReachesTheJournalStillWokeIt) {
    Journal journal;
    journal.add(night - 1, 99, "systemd-logind", "Lid closed.");
    journal.add(night, 100, "systemd-sleep", "Entering sleep state 'suspend'...");
    journal.add(night, 100, "kernel", "PM: suspend entry (deep)");
    journal.add(night + 3600, 101, "systemd-logind", "Lid opened.");
    journal.add(night + 3600, 101, "kernel", "PM: suspend exit");
    journal.add(night + 3601, 102, "systemd-sleep", "System returned from sleep state.");
    const PowerLog log = journal.log();
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(WakeReason::classify(log.events[1].cause, log.events[1].kind).label, "You opened the lid");
}

// A PCI device is named by its class (an Ethernet card by what it is, not its address), a USB device a person
// touches (a keyboard, a mouse) by its interfaces': that wake is the person's own.
TEST(PowerLogWriterRules, AWakeupSourceIsNamedByWhatTheSystemSaysItIs) {
    // Makes the parent folders (the path minus its last part), then writes the value with a
    // newline. A failed open ends only the lambda, since a fatal gtest assertion in a lambda
    // returns from it.
    QTemporaryDir pci, usb;
    const auto attribute = [](const QTemporaryDir& root, const QString& path, const QByteArray& value) {
        QDir().mkpath(root.filePath(path.section(QLatin1Char('/'), 0, -2)));
        QFile file(root.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(value + '\n');
    };
    attribute(pci, QStringLiteral("0000:00:14.0/class"), "0x0c0330");
    attribute(pci, QStringLiteral("0000:00:1f.6/class"), "0x020000");
    attribute(usb, QStringLiteral("1-3/1-3:1.0/bInterfaceClass"), "03");     // a keyboard
    attribute(usb, QStringLiteral("1-4/1-4:1.0/bInterfaceClass"), "0e");     // a camera: video, then
    attribute(usb, QStringLiteral("1-4/1-4:1.1/bInterfaceClass"), "01");     // its microphone
    attribute(usb, QStringLiteral("3-1.2/3-1.2:1.1/bInterfaceClass"), "03"); // a mouse's second interface
    struct Case {
        std::string source;
        std::string label;
    };
    // A PCI address with no class file, 0000:00:02.0, is named by the address itself. USB devices
    // with a keyboard-or-mouse interface, on any interface as 3-1.2's second shows, give "You —
    // keyboard or mouse". The camera 1-4 and the unknown 1-7 stay "USB device".
    for (const Case& c :
         {Case{"0000:00:14.0", "USB device"}, Case{"0000:00:1f.6", "Other (Ethernet)"},
          Case{"0000:00:02.0", "Other (0000:00:02.0)"}, Case{"1-3", "You — keyboard or mouse"},
          Case{"3-1.2", "You — keyboard or mouse"}, Case{"1-4", "USB device"}, Case{"1-7", "USB device"}}) {
        SCOPED_TRACE(c.source);
        Journal journal;
        journal.add(night, 100, "kernel", "PM: suspend entry (s2idle)");
        journal.add(night + 3600, 101, "kernel", "PM: last active wakeup source: " + c.source);
        journal.add(night + 3600, 101, "kernel", "PM: suspend exit");
        // Reads the class of each wakeup source the journal names from the two roots; the result
        // goes in as the writer's fourth option.
        const auto described = WakeSources::described(journal.read, {pci.path(), usb.path()});
        const PowerLog log =
            PowerLogParser::parse(PowerLogWriter::write(journal.read, {{}, {}, {}, described}));
        ASSERT_EQ(log.events.size(), 2u);
        EXPECT_EQ(WakeReason::classify(log.events[1].cause, log.events[1].kind).label, c.label);
    }
}

// A boot whose beginning the journal lost counts from its first entry there, awake, with no start-up. Nobody
// saw the screen of either, and each says so.
TEST(PowerLogWriterRules, AStartUpIsWrittenOnlyWhenTheJournalHoldsTheBootsBeginning) {
    // b1's first entry is 2 s into its boot and carries the kernel's version line, so it is
    // written as a Start. b2's first entry is an hour into its boot, so it is written as Awake
    // with no start-up.
    Journal journal;
    journal.read.bootStarts = {{int64_t(night * 1e6), int64_t(2e6), "b1", "kernel", "Linux version 6.1.0"},
                               {int64_t((night + 90000) * 1e6), int64_t(3600e6), "b2", "kernel", "rotated"}};
    const PowerLog log = journal.log();
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].kind, PowerEventKind::boot);
    // The entry's message and the note that the screen went unseen are joined with " · " inside
    // the brackets.
    EXPECT_EQ(log.events[0].raw, "Start [Linux version 6.1.0 · Dormio wasn’t running to see the screen]");
    EXPECT_EQ(log.events[1].kind, PowerEventKind::wake);
    EXPECT_EQ(log.events[1].raw, "Awake [rotated · Dormio wasn’t running to see the screen]");
}

// A line that only says the machine is still awake, with its charge, never stands where a night begins: a
// night would take it for what woke the machine. Where nobody saw the screen, the line of the whole hour does
// stand there, and tells the night's first moment why.
TEST(PowerLogWriterRules, AStillAwakeLineNeverStandsInTheSecondsBeforeAWholeHour) {
    // A whole hour in UTC, set with a ScopedTZ so that hours and the night window fall on UTC.
    const int64_t eleven = 1'700'002'800; // 2023-11-14 23:00:00 UTC
    const test::ScopedTZ utc("UTC");
    Journal journal;
    journal.read.bootStarts = {
        {(eleven - 3 * 3600) * 1'000'000, 2'000'000, "b1", "kernel", "Linux version 6.1.0"}};
    // The boot ends ten hours after eleven, which gives the last line at 10 * 3600 - 5.
    journal.read.bootEnds = {{(eleven + 10 * 3600) * 1'000'000, int64_t(13 * 3600 + 2) * 1'000'000, "b1",
                              "kernel", "usb 1-3: USB disconnect, device number 4"}};
    // Readings 2 s before eleven, at eleven + 3600, and 6 s before eleven + 7200. The expected
    // lines show the first two as lines at -5 and 3595, five seconds before their hour, while the
    // third stays at 7194, already more than five seconds before it.
    const ChargeHistory charges(
        {{eleven - 2, 90, false}, {eleven + 3600, 89, false}, {eleven + 7200 - 6, 88, false}});
    const PowerLog log = PowerLogParser::parse(PowerLogWriter::write(journal.read, {charges, {}, {}}));
    std::vector<std::pair<int64_t, std::optional<int64_t>>> lines;
    for (const PowerEvent& event : log.events)
        lines.emplace_back(int64_t(event.date.unix()) - eleven, event.charge);
    // Nobody saw the screen: each whole hour has a line of its own, the night's start too.
    EXPECT_EQ(lines, (std::vector<std::pair<int64_t, std::optional<int64_t>>>{{-3 * 3600, std::nullopt},
                                                                              {-2 * 3600, std::nullopt},
                                                                              {-3600, std::nullopt},
                                                                              {-5, 90},
                                                                              {0, 90},
                                                                              {3595, 89},
                                                                              {3600, 89},
                                                                              {7194, 88},
                                                                              {7200, 88},
                                                                              {3 * 3600, 88},
                                                                              {4 * 3600, 88},
                                                                              {5 * 3600, 88},
                                                                              {6 * 3600, 88},
                                                                              {7 * 3600, 88},
                                                                              {8 * 3600, 88},
                                                                              {9 * 3600, 88},
                                                                              {10 * 3600 - 5, 88}}));
    // A night window from 23:00 to 07:00, built up to the boot's end, gives one night beginning at
    // eleven.
    const std::vector<Night> nights = NightBuilder::build(
        log, NightWindow{23, 7}, Date::fromUnix(double(eleven + 10 * 3600)), Calendar("UTC"));
    ASSERT_EQ(nights.size(), 1u);
    ASSERT_FALSE(nights[0].events.empty());
    EXPECT_EQ(nights[0].events[0].label, "Awake, screen off");
    EXPECT_EQ(nights[0].events[0].raw,
              "Start [Dormio wasn’t running to see the screen] Using AC (Charge:90%)");
    EXPECT_EQ(nights[0].events[0].scheduledBy, std::optional<std::string>("Woken by: Mac started up"));
    EXPECT_EQ(nights[0].battery.front(), (BatteryPoint{Date::fromUnix(double(eleven)), 90}));
}

// --- UPower's history ---------------------------------------------------------------------------

TEST(UPowerHistory, ReadsTheChargeAndThePowerSourceNearAMoment) {
    // Tab-separated time, percent and state. The line "bad line" and the 140% reading are dropped,
    // which leaves three readings.
    const auto readings = UPowerHistory::parse("1000\t80.000\tdischarging\n"
                                               "1300\t79.6\tcharging\n"
                                               "bad line\n"
                                               "1400\t140.0\tcharging\n"
                                               "1500\t78.000\tunknown\n");
    ASSERT_EQ(readings.size(), 3u);
    const ChargeHistory history(readings);
    struct Case {
        int64_t at;
        std::optional<int64_t> percent;
        std::optional<bool> onBattery;
    };
    // 1150 lies 150 s from both 1000 and 1300 and takes the later one. 1140 is nearer 1000 and
    // 1160 nearer 1300, whose 79.6 rounds to 80. The "unknown" state gives no power source. At
    // 399, 601 s before the first reading, nothing is found.
    for (const Case& c :
         {Case{1000, 80, true}, Case{1150, 80, false} /* a tie: the later one */, Case{1160, 80, false},
          Case{1140, 80, true}, Case{1500, 78, std::nullopt}, Case{2100, 78, std::nullopt},
          // Nothing near: the last reading held, as UPower writes only changes, for a day.
          Case{2101, 78, std::nullopt}, Case{1500 + 86400, 78, std::nullopt},
          Case{1500 + 86401, std::nullopt, std::nullopt}, Case{399, std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(c.at);
        const auto reading = history.near(c.at);
        ASSERT_EQ(reading.has_value(), c.percent.has_value());
        if (!reading) continue;
        EXPECT_EQ(reading->percent, *c.percent);
        EXPECT_EQ(reading->onBattery, c.onBattery);
    }
}

TEST(UPowerHistory, SeveralBatteriesGiveTheirMeanOfTheDayBeforeAndOnBatteryWhenAnyDischarges) {
    QTemporaryDir folder;
    const auto write = [&](const QString& name, const QByteArray& text) {
        QDir().mkpath(QFileInfo(folder.filePath(name)).path());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Each battery gets a power_supply folder with its type, model and serial, which the history
    // file names below must match.
    for (const auto& [battery, model, serial] :
         {std::tuple{"BAT0", "5B10W13975", "2164"}, std::tuple{"BAT1", "5B10W13930", "0817"}}) {
        const QString supply = QStringLiteral("power_supply/") + QString::fromLatin1(battery);
        write(supply + QStringLiteral("/type"), "Battery\n");
        write(supply + QStringLiteral("/model_name"), QByteArray(model) + '\n');
        write(supply + QStringLiteral("/serial_number"), QByteArray(serial) + '\n');
    }
    write(QStringLiteral("history-charge-5B10W13975-57-2164.dat"),
          "1000\t80.000\tdischarging\n90000\t70\tdischarging\n");
    write(QStringLiteral("history-charge-5B10W13930-24-0817.dat"), "1100\t40.000\tfully-charged\n");
    write(QStringLiteral("history-rate-5B10W13975-57-2164.dat"), "1000\t9.5\tdischarging\n");
    const ChargeHistory history =
        UPowerHistory::read(folder.path(), folder.filePath(QStringLiteral("power_supply")));
    // At 1000 only BAT0 has a reading, since BAT1's first comes at 1100, so its 80 stands alone.
    EXPECT_EQ(history.near(1000)->percent, 80);
    // At 1100 the mean of 80 and 40 is 60, and the reading is on battery because BAT0 is
    // discharging even though BAT1 is fully charged.
    EXPECT_EQ(history.near(1100)->percent, 60);
    EXPECT_EQ(history.near(1100)->onBattery, true);
    // The second battery's reading is more than a day old by then.
    EXPECT_EQ(history.near(90000)->percent, 70);
    // A missing history folder or a missing power_supply folder each gives an empty history.
    EXPECT_TRUE(UPowerHistory::read(folder.filePath("missing"), folder.filePath("power_supply")).empty());
    EXPECT_TRUE(UPowerHistory::read(folder.path(), folder.filePath("missing")).empty());
}

// What the batteries say now, from their power_supply folders, weighed by energy as the desktop shows it.
TEST(UPowerHistory, ThePresentChargeIsWhatTheBatteriesSayNow) {
    // Each folder under the test data holds a machine's power_supply tree, read at time 1000; the
    // desktop folder gives no reading.
    struct Case {
        const char* folder;
        std::optional<int64_t> percent;
        bool onBattery = false;
    };
    for (const Case& c : {Case{"two-batteries-by-energy", 70, true}, Case{"laptop-discharging", 57, true},
                          Case{"charging-on-mains", 80, false}, Case{"desktop", std::nullopt}}) {
        SCOPED_TRACE(c.folder);
        const auto reading = UPowerHistory::present(
            QStringLiteral(DORMIO_TEST_DATA "/sysfs/") + QLatin1String(c.folder), 1000);
        ASSERT_EQ(reading.has_value(), c.percent.has_value());
        if (!reading) continue;
        EXPECT_EQ(reading->time, 1000);
        EXPECT_EQ(reading->percent, *c.percent);
        EXPECT_EQ(reading->onBattery, c.onBattery);
    }
}

// UPower names a battery's file "<model>-<design capacity>-<serial>", leaving out what it does not know or
// what is shorter than three characters, with some characters made underscores.
TEST(UPowerHistory, TellsTheFilesOfABatteryByItsModelAndSerialNumber) {
    struct Case {
        const char* id;
        const char* model;
        const char* serial;
        bool names;
    };
    // An id matches when it leaves out the capacity or the serial, and "DELL 7FJ4X63" matches
    // "DELL_7FJ4X63". The serial "1", shorter than three characters, is left out, so the id with
    // "-2164" fails and "5B10W13975-57" passes. "generic_id" and "57" match only when model and
    // serial are both empty. A different model or serial, an extra character or a capacity that is
    // not a number fails.
    for (const Case& c : {
             Case{"5B10W13975-57-2164", "5B10W13975", "2164", true},
             Case{"5B10W13975-2164", "5B10W13975", "2164", true},
             Case{"5B10W13975-57", "5B10W13975", "", true},
             Case{"57-2164", "", "2164", true},
             Case{"DELL_7FJ4X63-97-1234", "DELL 7FJ4X63", "1234", true},
             Case{"5B10W13975-57-2164", "5B10W13975", "1", false}, // the serial would be left out
             Case{"5B10W13975-57", "5B10W13975", "1", true},
             Case{"generic_id", "", "", true},
             Case{"57", "", "", true},
             Case{"generic_id", "5B10W13975", "2164", false},
             Case{"5B10W13930-45-8811", "5B10W13975", "2164", false}, // a battery replaced since
             Case{"5B10W13975-57-8811", "5B10W13975", "2164", false},
             Case{"4F3A2B1C", "5B10W13975", "2164", false}, // a mouse, by its serial number
             Case{"5B10W13975x-57-2164", "5B10W13975", "2164", false},
             Case{"5B10W13975-5a-2164", "5B10W13975", "2164", false},
         }) {
        SCOPED_TRACE(std::string(c.id) + " / " + c.model + " / " + c.serial);
        EXPECT_EQ(UPowerHistory::namesBattery(QString::fromLatin1(c.id), QString::fromLatin1(c.model),
                                              QString::fromLatin1(c.serial)),
                  c.names);
    }
}

} // namespace
} // namespace dormio
