// The power log's one contract: every fact the Linux layer writes (PowerLogEntries, in the layout of
// PowerLogLine) comes back from the model's reader as it was written, on any clock and whatever its texts
// hold, the reader's markers, quotes, brackets, tabs and line breaks among them.

#include "Dormio/Core/System/PowerLogEntries.h"
#include "DormioKit/PowerLogLine.h"
#include "DormioKit/PowerLogParser.h"
#include "ZoneAndLocale.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace dormio {
namespace {

namespace Entries = PowerLogEntries;

// 01:00 UTC on 31 March 2024, when Berlin's clocks go forward: the facts are half an hour apart from here.
constexpr int64_t t0 = 1'711'846'800;

constexpr int64_t at(int step) {
    return t0 + step * 1800;
}

Entries::Charge charge(int64_t percent, std::optional<bool> onBattery) {
    return ChargeReading{0, percent, onBattery};
}

const Entries::Charge battery = charge(81, true), mains = charge(100, false),
                      unknown = charge(42, std::nullopt);

struct StateFact {
    const char* what;
    std::string line;
    PowerEventKind kind;
    std::string cause;
    std::optional<bool> onBattery;
    std::optional<int64_t> charge;
};

// Made on the clock of the zone in force, as the writer makes them.
std::vector<StateFact> stateFacts() {
    using Kind = PowerEventKind;
    return {
        {"start", Entries::start(at(0), "Linux version 6.1.0-18-amd64 #1 SMP", battery), Kind::boot,
         "Mac started up", true, 81},
        {"sleep for the lid",
         Entries::sleep(at(1), "Clamshell Sleep", "S3 (deep)", "Lid closed. · PM: suspend", battery),
         Kind::sleep, "Clamshell Sleep", true, 81},
        {"sleep for nothing said, no charge",
         Entries::sleep(at(2), "", "s2idle", "Entering sleep state due to 'suspend'", {}), Kind::sleep, "",
         std::nullopt, std::nullopt},
        {"sleep for words of the system's own, quotes in them",
         Entries::sleep(at(3), "Suspend key pressed: it's late", "hibernation", "'suspend'", mains),
         Kind::sleep, "Suspend key pressed: it’s late", false, 100},
        {"sleep whose words hold the reader's markers",
         Entries::sleep(at(4), "Shut down", "off", "due to 'x' Using Batt (Charge:5%)\tand\nmore", unknown),
         Kind::sleep, "Shut down", std::nullopt, 42},
        {"wake for the lid",
         Entries::wake(at(5), false, "S3 (deep)", "PM: suspend exit", "Lid opened.", battery), Kind::wake,
         "Lid opened.", true, 81},
        {"wake for nothing said", Entries::wake(at(6), false, "s2idle", "resumed due to the lid", "", {}),
         Kind::wake, "", std::nullopt, std::nullopt},
        {"dark wake",
         Entries::wake(at(7), true, "S3 (deep)", "PM: suspend exit", "RTC alarm (rtc0)", battery),
         Kind::darkWake, "RTC alarm (rtc0)", true, 81},
        {"wake whose cause and words hold the reader's markers",
         Entries::wake(at(8), false, "S3 (deep)", "due to the lid Using AC", "USB device (1-3) Using a hub",
                       mains),
         Kind::wake, "USB device (1-3) Using\u00A0a hub", false, 100},
        {"awake with the charge", Entries::stillAwake(at(9), "UPower: 81%", battery), Kind::wake, "", true,
         81},
        {"awake with the source unknown", Entries::stillAwake(at(10), "the journal begins", unknown),
         Kind::wake, "", std::nullopt, 42},
        {"awake without a charge", Entries::stillAwake(at(11), "Lid opened.", {}), Kind::wake, "",
         std::nullopt, std::nullopt},
    };
}

struct Released {
    SeenHold hold;
    std::string process;
    std::string name;
};

const Released releases[] = {
    {{4242, "backupd", "PreventSystemSleep", "Backup", at(1), at(2)}, "backupd", "Backup"},
    // A name holds ") " and a reason quotes of its own and a creation marker: both stay one field.
    {{7, "tool) x", "PreventUserIdleSystemSleep", "say \"hi\") Created 5", at(2), at(3)},
     "tool)\u00A0x",
     "say ”hi”)\u00A0Created 5"},
    // Held longer than a day, and no reason given.
    {{65000, "transmission-gtk", "NoIdleSleepAssertion", "", at(3) - 30 * 3600, at(3)},
     "transmission-gtk",
     ""},
};

class PowerLogRoundTrip : public testing::TestWithParam<const char*> {
protected:
    test::ScopedTZ zone{GetParam()};
};

TEST_P(PowerLogRoundTrip, EveryFactTheWriterWritesComesBackAsWritten) {
    const std::vector<StateFact> states = stateFacts();
    std::string text(PowerLogLine::header);
    for (const StateFact& fact : states)
        text += fact.line;
    text += Entries::display(at(12), false) + Entries::display(at(13), true);
    // Asked for at a sleep before the clocks go forward, for after it; a timer's name and description.
    text += Entries::wakeRequests(at(1), {{"rtc0", at(5), "RTC wake alarm"},
                                          {"apt daily]\"x.timer", at(6) + 59, "Daily \"apt\" [upgrade]"}});
    for (const Released& released : releases)
        text += Entries::release(released.hold);

    const PowerLog log = PowerLogParser::parse(text);
    EXPECT_EQ(log.skippedLines, 0);
    EXPECT_EQ(log.firstDate, Date::fromUnix(at(0)));

    ASSERT_EQ(log.events.size(), states.size());
    for (std::size_t i = 0; i < states.size(); ++i) {
        const StateFact& fact = states[i];
        const PowerEvent& event = log.events[i];
        SCOPED_TRACE(fact.what);
        EXPECT_EQ(event.date, Date::fromUnix(at(int(i))));
        EXPECT_EQ(event.kind, fact.kind);
        EXPECT_EQ(event.cause, fact.cause);
        EXPECT_EQ(event.onBattery, fact.onBattery);
        EXPECT_EQ(event.charge, fact.charge);
        // The whole message, its words on one line.
        EXPECT_TRUE(fact.line.ends_with(PowerLogLine::columnEnd + event.raw + '\n')) << fact.line;
    }

    ASSERT_EQ(log.display.size(), 2u);
    EXPECT_EQ(log.display[0].date, Date::fromUnix(at(12)));
    EXPECT_FALSE(log.display[0].on);
    EXPECT_EQ(log.display[1].date, Date::fromUnix(at(13)));
    EXPECT_TRUE(log.display[1].on);

    ASSERT_EQ(log.requests.size(), 2u);
    const struct {
        const char* process;
        int64_t wakeAt;
        const char* info;
        bool chosen;
    } requests[] = {{"rtc0", at(5), "RTC wake alarm", true},
                    {"apt_daily__x.timer", at(6) + 59, "Daily ”apt” [upgrade]", false}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(requests[i].process);
        const WakeRequest& request = log.requests[i];
        EXPECT_EQ(request.logged, Date::fromUnix(at(1)));
        EXPECT_EQ(request.process, requests[i].process);
        EXPECT_EQ(request.request, "WakeSystem");
        EXPECT_EQ(request.wakeAt, Date::fromUnix(requests[i].wakeAt));
        EXPECT_EQ(request.info, requests[i].info);
        EXPECT_EQ(request.chosen, requests[i].chosen);
    }

    ASSERT_EQ(log.releases.size(), std::size(releases));
    for (std::size_t i = 0; i < std::size(releases); ++i) {
        const Released& released = releases[i];
        const AssertionRelease& release = log.releases[i];
        SCOPED_TRACE(released.hold.process);
        EXPECT_EQ(release.end, Date::fromUnix(released.hold.last));
        EXPECT_EQ(release.duration, double(released.hold.last - released.hold.first));
        EXPECT_EQ(release.pid, released.hold.pid);
        EXPECT_EQ(release.process, released.process);
        EXPECT_EQ(release.type, released.hold.type);
        EXPECT_EQ(release.name, released.name);
    }
}

// UTC; a clock that goes forward at t0; a zone ahead by hours and minutes; one behind by them, whose summer
// moves it by an hour; one whose summer moves it by half an hour.
INSTANTIATE_TEST_SUITE_P(OnEveryClock, PowerLogRoundTrip,
                         testing::Values("UTC", "Europe/Berlin", "Asia/Kathmandu", "America/St_Johns",
                                         "Australia/Lord_Howe"));

} // namespace
} // namespace dormio
