// The screen on the nights a Linux user lives through: the journal keeps no record of it, so a night claims
// it lit only where the app's live reads saw it so, or where the journal shows a person at an edge of the
// time awake; a shut lid darkens it unless logind said the laptop was docked.

#include "LinuxNights.h"

#include <functional>

namespace dormio::testing {
namespace {

const std::optional<bool> lit = false, blanked = true, untold = std::nullopt;

// A suspend whose resume the kernel puts down to the wakeup source `source`.
void suspendWokenBy(JournalRecording& journal, Boot& boot, double sleep, double wake,
                    const std::string& source) {
    journal.add(boot, sleep, Writer::sleep, "Entering sleep state 'suspend'...");
    journal.add(boot, sleep, Writer::kernel, "PM: suspend entry (deep)");
    boot.asleep += int64_t(wake - sleep);
    journal.add(boot, wake, Writer::kernel, "PM: last active wakeup source: " + source);
    journal.add(boot, wake, Writer::kernel, "PM: suspend exit");
    journal.add(boot, wake, Writer::sleep, "System returned from sleep state.");
}

void idleSuspend(JournalRecording& journal, Boot& boot, double sleep, double wake) {
    journal.add(boot, sleep - 1, Writer::login, "System idle. Will suspend now.");
    journal.suspend(boot, sleep, wake);
}

struct Expected {
    std::vector<std::pair<Kind, std::string>> moments;
    double screenOn; // seconds of the night
    // A moment whose record says why nobody saw the screen, and what it says.
    std::optional<std::pair<std::size_t, std::string>> unseen = std::nullopt;
};

class LinuxScreen : public LinuxNights {
protected:
    void check(const std::function<void(JournalRecording&, Boot&, App&)>& night, const Expected& expected) {
        forgetTheMachine();
        App app(seen);
        JournalRecording journal;
        Boot boot{"7b7b7b7b7b7b7b7b7b7b7b7b7b7b7b7b", at(2, 8)};
        journal.start(boot);
        night(journal, boot, app);
        chatter(journal, boot, at(3, 8), thursdayNoon);
        const std::vector<Night> built = nights(journal, thursdayNoon);
        const Night& thursday = this->night(built, "2024-03-14");
        EXPECT_EQ(moments(thursday), expected.moments);
        EXPECT_EQ(thursday.time(PowerState::screenOn), expected.screenOn);
        if (!expected.unseen) return;
        const auto& [index, words] = *expected.unseen;
        ASSERT_LT(index, thursday.events.size());
        EXPECT_NE(thursday.events[index].raw.view().find(words), std::string_view::npos)
            << thursday.events[index].raw.view();
    }
};

// Time awake that no read saw and the journal shows nobody at is no use of the machine, whatever the reads
// saw around it; what a read saw holds until the journal logs a change, and a person at an edge is use.
TEST_F(LinuxScreen, TimeNobodyWatchedIsNeverToldAsUse) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    struct Case {
        const char* what;
        std::function<void(JournalRecording&, Boot&, App&)> night;
        Expected expected;
    };
    const Case cases[] = {
        {"locked and dark, the app quit for an hour between two blanked stretches, asleep when idle",
         [](JournalRecording& journal, Boot& boot, App& app) {
             app.reads(at(2, 22), at(2, 23) + 1200, blanked);
             app.quit();
             app.reads(at(3, 0) + 1500, at(3, 1) - 30, blanked);
             idleSuspend(journal, boot, double(at(3, 1)), double(at(3, 7.5)));
             journal.add(boot, double(at(3, 7.5) + 1), Writer::login, "Lid opened.");
         },
         {{{Kind::awakeAtStart, "Awake, screen off"}, {Kind::fellAsleep, "Fell asleep after sitting idle"}},
          0}},
        {"a desktop woken by its alarm with nobody there, and the app not running",
         [](JournalRecording& journal, Boot& boot, App&) {
             idleSuspend(journal, boot, double(at(2, 23.5)), double(at(3, 3)));
             journal.add(boot, double(at(3, 3)), Writer::kernel, "PM: last active wakeup source: rtc0");
             idleSuspend(journal, boot, double(at(3, 4)), double(at(3, 7.5)));
             journal.add(boot, double(at(3, 7.5) + 1), Writer::login, "Power key pressed short.");
         },
         {{{Kind::awakeAtStart, "Awake, screen off"},
           {Kind::fellAsleep, "Fell asleep after sitting idle"},
           {Kind::stayedAwake, "Stayed awake with the screen off"},
           {Kind::fellAsleep, "Fell asleep after sitting idle"}},
          0,
          std::pair{std::size_t{2}, std::string("· Dormio wasn’t running to see the screen]")}}},
        {"a laptop used until its lid closed at 23:31 and opened at 06:40, the app not running",
         [](JournalRecording& journal, Boot& boot, App&) {
             journal.lidNight(boot, at(2, 23) + 31 * 60, at(3, 6) + 40 * 60);
         },
         {{{Kind::awakeAtStart, "You were still using your Mac"},
           {Kind::fellAsleep, "Lid closed — went to sleep"},
           {Kind::screenOn, "You used your Mac"}},
          31 * 60 + 20 * 60}},
        {"put to sleep at 23:40 by a command typed in the session, the app not running",
         [](JournalRecording& journal, Boot& boot, App&) {
             journal.add(boot, double(at(2, 23) + 2399), Writer::login,
                         "Suspend requested from client PID 5120 ('systemctl') (unit session-2.scope)...");
             journal.suspend(boot, double(at(2, 23) + 2400), double(at(3, 7.5)));
         },
         {{{Kind::awakeAtStart, "You were still using your Mac"},
           {Kind::fellAsleep, "Put to sleep from the menu"}},
          2400}},
        {"put to sleep at 23:40 by a service that a timer started, the app not running",
         [](JournalRecording& journal, Boot& boot, App&) {
             journal.add(
                 boot, double(at(2, 23) + 2399), Writer::login,
                 "Suspend requested from client PID 5120 ('systemctl') (unit nightly-suspend.service)...");
             journal.suspend(boot, double(at(2, 23) + 2400), double(at(3, 7.5)));
         },
         {{{Kind::awakeAtStart, "Awake, screen off"}, {Kind::fellAsleep, "Put to sleep from the menu"}}, 0}},
        {"a desktop woken at 06:40 by a key on its USB keyboard, asleep when idle at 23:30, the app not "
         "running",
         [this](JournalRecording& journal, Boot& boot, App&) {
             usbKeyboard(QStringLiteral("1-3"));
             journal.add(boot, double(at(2, 23.5) - 1), Writer::login, "System idle. Will suspend now.");
             suspendWokenBy(journal, boot, double(at(2, 23.5)), double(at(3, 6) + 40 * 60), "1-3");
         },
         {{{Kind::awakeAtStart, "Awake, screen off"},
           {Kind::fellAsleep, "Fell asleep after sitting idle"},
           {Kind::screenOn, "You used your Mac"}},
          20 * 60}},
        {"the screen seen lit until the app quit at 22:30, asleep when idle at 00:10",
         [](JournalRecording& journal, Boot& boot, App& app) {
             app.reads(at(2, 21), at(2, 22.5), lit);
             idleSuspend(journal, boot, double(at(3, 0) + 600), double(at(3, 7.5)));
         },
         {{{Kind::awakeAtStart, "You were still using your Mac"},
           {Kind::fellAsleep, "Fell asleep after sitting idle"}},
          70 * 60}},
        {"the screen seen blanked before an idle sleep, a wake at 05:00 that nothing names, one by the power "
         "key",
         [](JournalRecording& journal, Boot& boot, App& app) {
             app.reads(at(2, 22), at(2, 23.5) - 30, blanked);
             idleSuspend(journal, boot, double(at(2, 23.5)), double(at(3, 5)));
             suspendWokenBy(journal, boot, double(at(3, 5) + 600), double(at(3, 6.5)), "1-3");
             journal.add(boot, double(at(3, 6.5) + 2), Writer::login, "Power key pressed short.");
         },
         {{{Kind::awakeAtStart, "Awake, screen off"},
           {Kind::fellAsleep, "Fell asleep after sitting idle"},
           {Kind::stayedAwake, "Stayed awake with the screen off"},
           {Kind::fellAsleep, "Went to sleep"},
           {Kind::screenOn, "You used your Mac"}},
          1800,
          std::pair{std::size_t{2}, std::string("· Dormio wasn’t running to see the screen]")}}},
        {"the app running where no screen saver answers, through a wake at 05:00 that nothing names",
         [](JournalRecording& journal, Boot& boot, App& app) {
             app.reads(at(2, 20), at(2, 23.5) - 30, untold);
             idleSuspend(journal, boot, double(at(2, 23.5)), double(at(3, 5)));
             app.reads(at(3, 5) + 20, at(3, 5.5) - 30, untold);
             idleSuspend(journal, boot, double(at(3, 5.5)), double(at(3, 7.5)));
         },
         {{{Kind::awakeAtStart, "Awake, screen off"},
           {Kind::fellAsleep, "Fell asleep after sitting idle"},
           {Kind::stayedAwake, "Stayed awake with the screen off"},
           {Kind::fellAsleep, "Fell asleep after sitting idle"}},
          0,
          std::pair{std::size_t{2}, std::string("· Dormio couldn’t see the screen]")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        check(c.night, c.expected);
    }
}

// A laptop whose lid was shut on a dock at 21:30, put to sleep from the menu at 00:40: the evening is screen
// time where a read saw the screen lit, or logind said it was docked and nothing says the screen was dark.
TEST_F(LinuxScreen, ADockedLaptopWithItsLidShutIsInUse) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    struct Case {
        const char* what;
        std::function<void(App&)> reads;
        bool inUse;
    };
    const Case cases[] = {
        {"the app saw the screen lit, docked",
         [](App& app) { app.reads(at(2, 21.5), at(3, 0) + 2370, lit, true); }, true},
        {"the app saw the screen lit, not docked",
         [](App& app) { app.reads(at(2, 21.5), at(3, 0) + 2370, lit); }, true},
        {"the app saw the screen blanked, docked",
         [](App& app) { app.reads(at(2, 21.5), at(3, 0) + 2370, blanked, true); }, false},
        {"docked, no screen saver answered",
         [](App& app) { app.reads(at(2, 21.5), at(3, 0) + 2370, untold, true); }, true},
        {"not docked, no screen saver answered",
         [](App& app) { app.reads(at(2, 21.5), at(3, 0) + 2370, untold); }, false},
        {"the app not running", [](App&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        check(
            [&](JournalRecording& journal, Boot& boot, App& app) {
                c.reads(app);
                journal.add(boot, double(at(2, 21.5)), Writer::login, "Lid closed.");
                journal.add(
                    boot, double(at(3, 0) + 2399), Writer::login,
                    "Suspend requested from client PID 3107 ('gnome-shell') (unit user@1000.service)...");
                journal.suspend(boot, double(at(3, 0) + 2400), double(at(3, 7) + 600));
                journal.add(boot, double(at(3, 7) + 601), Writer::login, "Lid opened.");
            },
            {{{Kind::awakeAtStart, c.inUse ? "You were still using your Mac" : "Awake, screen off"},
              {Kind::fellAsleep, "Put to sleep from the menu"}},
             c.inUse ? 6000.0 : 0.0});
    }
}

} // namespace
} // namespace dormio::testing
