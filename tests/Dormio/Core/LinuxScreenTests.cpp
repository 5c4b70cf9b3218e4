// The screen on the nights a Linux user lives through: the journal keeps no record of it, so a night claims
// it lit only where the app's live reads saw it so, or where the journal shows a person at an edge of the
// time awake; a shut lid darkens it unless logind said the laptop was docked.

#include "LinuxNights.h"

#include <functional>

namespace dormio::testing {
namespace {

const std::optional<bool> lit = false, blanked = true, untold = std::nullopt;

// A suspend whose resume the kernel puts down to the wakeup source `source`.
// A suspend whose resume the kernel explains in the line `why` (with pm_debug_messages).
void suspendExplained(JournalRecording& journal, Boot& boot, double sleep, double wake,
                      const std::string& why) {
    journal.add(boot, sleep, Writer::sleep, "Entering sleep state 'suspend'...");
    journal.add(boot, sleep, Writer::kernel, "PM: suspend entry (deep)");
    boot.asleep += int64_t(wake - sleep);
    journal.add(boot, wake, Writer::kernel, why);
    journal.add(boot, wake, Writer::kernel, "PM: suspend exit");
    journal.add(boot, wake, Writer::sleep, "System returned from sleep state.");
}

void suspendWokenBy(JournalRecording& journal, Boot& boot, double sleep, double wake,
                    const std::string& source) {
    suspendExplained(journal, boot, sleep, wake, "PM: last active wakeup source: " + source);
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
    // What each moment says woke the machine, where the case says.
    std::vector<std::optional<std::string>> wokenBy = {};
};

class LinuxScreen : public LinuxNights {
protected:
    void check(const std::function<void(JournalRecording&, Boot&, App&)>& night, const Expected& expected,
               const std::vector<WakeTimer>& timers = {}) {
        forgetTheMachine();
        App app(seen);
        JournalRecording journal;
        Boot boot{"7b7b7b7b7b7b7b7b7b7b7b7b7b7b7b7b", at(2, 8)};
        journal.start(boot);
        night(journal, boot, app);
        chatter(journal, boot, at(3, 8), thursdayNoon);
        const std::vector<Night> built = nights(journal, thursdayNoon, timers);
        const Night& thursday = this->night(built, "2024-03-14");
        EXPECT_EQ(moments(thursday), expected.moments);
        EXPECT_EQ(thursday.time(PowerState::screenOn), expected.screenOn);
        if (!expected.wokenBy.empty()) {
            std::vector<std::optional<std::string>> wokenBy;
            for (const NightEvent& event : thursday.events)
                wokenBy.push_back(event.scheduledBy ? std::optional(event.scheduledBy->str()) : std::nullopt);
            EXPECT_EQ(wokenBy, expected.wokenBy);
        }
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

// The machine used until it slept when idle at 23:30, woken at 06:40 by something the journal names only by
// the kernel's terms, the app not running in the morning: the person's own wake where the system says it was
// a keyboard or a mouse, or a machine off in hibernation that no alarm woke, and their screen is lit.
TEST_F(LinuxScreen, AWakeTheKernelNamesInItsOwnTermsIsThePersonsWhereTheSystemSaysSo) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    const auto woken = [](const std::string& line) {
        return [line](JournalRecording& journal, Boot& boot) {
            suspendExplained(journal, boot, double(at(2, 23.5)), double(at(3, 6) + 2400), line);
        };
    };
    const auto hibernated = [](JournalRecording& journal, Boot& boot) {
        journal.add(boot, double(at(2, 23.5)), Writer::sleep, "Entering sleep state 'hibernate'...");
        journal.add(boot, double(at(2, 23.5)), Writer::kernel, "PM: hibernation: hibernation entry");
        boot.asleep += int64_t(at(3, 6) + 2400 - at(2, 23.5));
        journal.add(boot, double(at(3, 6) + 2400), Writer::kernel, "PM: hibernation: hibernation exit");
        journal.add(boot, double(at(3, 6) + 2402), Writer::sleep, "System returned from sleep state.");
    };
    struct Case {
        const char* what;
        std::function<void()> machine;
        std::function<void(JournalRecording&, Boot&)> night;
        std::optional<std::string> wokenBy; // none: nobody, and the morning is "Stayed awake…" by `otherwise`
        std::string otherwise = {};
    };
    const std::string controller = "PM: last active wakeup source: 0000:00:14.0";
    const Case cases[] = {
        {"the USB controller, behind which only a keyboard may wake it",
         [this] {
             usbKeyboard(QStringLiteral("1-3"));
             usbDevice(QStringLiteral("1-4"), {"0e", "01"}, false); // a camera
         },
         woken(controller), "You — keyboard or mouse"},
        {"the USB controller, behind which a mouse and a keyboard may wake it",
         [this] {
             usbDevice(QStringLiteral("1-2"), {"03", "03", "03"});
             usbKeyboard(QStringLiteral("1-3"));
         },
         woken(controller), "You — keyboard or mouse"},
        {"the USB controller, behind which a keyboard and a Bluetooth radio may wake it",
         [this] {
             usbKeyboard(QStringLiteral("1-3"));
             usbDevice(QStringLiteral("1-10"), {"e0", "e0"});
         },
         woken(controller), std::nullopt, "USB device"},
        {"the USB controller, behind which only its hub may wake it",
         [this] { usbDevice(QStringLiteral("1-3"), {"03"}, false); }, woken(controller), std::nullopt,
         "USB device"},
        {"IRQ 1, the built-in keyboard's", [this] { pcInterrupts(); },
         woken("PM: Triggering wakeup from IRQ 1"), "You were back"},
        {"IRQ 1 where another device has it",
         [this] {
             write(folder("proc") + QStringLiteral("/interrupts"),
                   "           CPU0       CPU1       \n"
                   "  1:          0          0     GICv3  25 Level     vgic\n");
         },
         woken("PM: Triggering wakeup from IRQ 1"), std::nullopt, "Other (IRQ 1)"},
        {"a resume from hibernation that no alarm explains", [] {}, hibernated, "Power button pressed"},
        {"a resume from hibernation for a timer that wakes the system", [] {},
         [&](JournalRecording& journal, Boot& boot) {
             hibernated(journal, boot);
             journal.add(boot, double(at(3, 6) + 2404), Writer::manager,
                         "Starting apt-daily-upgrade.service - Daily apt upgrade and clean activities...",
                         "apt-daily-upgrade.service");
         },
         std::nullopt, "Scheduled timer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool person = c.wokenBy.has_value();
        check(
            [&](JournalRecording& journal, Boot& boot, App& app) {
                c.machine();
                app.reads(at(2, 22), at(2, 23.5) - 30, lit);
                journal.add(boot, double(at(2, 23.5) - 1), Writer::login, "System idle. Will suspend now.");
                c.night(journal, boot);
            },
            {{{Kind::awakeAtStart, "You were still using your Mac"},
              {Kind::fellAsleep, "Fell asleep after sitting idle"},
              person ? std::pair{Kind::screenOn, std::string("You used your Mac")}
                     : std::pair{Kind::stayedAwake, std::string("Stayed awake with the screen off")}},
             person ? 1800.0 + 1200 : 1800.0,
             std::nullopt,
             {std::nullopt, std::nullopt, "Woken by: " + c.wokenBy.value_or(c.otherwise)}},
            {aptTimer});
    }
}

// A laptop used until its lid closed at 23:40, woken by its alarm at 03:00 with the screen dark, asleep when
// idle at 03:06 and woken by the lid at 06:50, the app running throughout. However late after a wake its
// first read comes, nothing a read saw before the sleep reaches past it: the screen is as that first read saw
// it from the wake on, and each wake keeps its cause.
TEST_F(LinuxScreen, NothingAReadSawBeforeASleepReachesPastIt) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    for (const int64_t firstRead : {1, 8, 13, 60}) {
        SCOPED_TRACE(firstRead);
        check(
            [&](JournalRecording& journal, Boot& boot, App& app) {
                app.reads(at(2, 22.5), at(2, 23) + 2370, lit);
                journal.add(boot, double(at(2, 23) + 2399), Writer::login, "Lid closed.");
                suspendWokenBy(journal, boot, double(at(2, 23) + 2400), double(at(3, 3)), "rtc0");
                app.reads(at(3, 3) + firstRead, at(3, 3) + 350, blanked);
                idleSuspend(journal, boot, double(at(3, 3) + 360), double(at(3, 6) + 3000));
                journal.add(boot, double(at(3, 6) + 3001), Writer::login, "Lid opened.");
                app.reads(at(3, 6) + 3000 + firstRead, at(3, 7.5), lit);
            },
            {{{Kind::awakeAtStart, "You were still using your Mac"},
              {Kind::fellAsleep, "Lid closed — went to sleep"},
              {Kind::stayedAwake, "Stayed awake with the screen off"},
              {Kind::fellAsleep, "Fell asleep after sitting idle"},
              {Kind::screenOn, "You used your Mac"}},
             2400 + 600,
             std::nullopt,
             {std::nullopt, std::nullopt, "Woken by: Scheduled timer", std::nullopt,
              "Woken by: You opened the lid"}});
    }
}

// A stretch awake that nobody saw and that began before the night's window: the night's first moment says why
// nobody saw the screen, and what the stretch began with, wherever it began.
TEST_F(LinuxScreen, TheNightsFirstMomentSaysWhyNobodySawTheScreen) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    struct Case {
        const char* what;
        std::function<void(JournalRecording&, Boot&, App&)> evening;
        std::string why, wokenBy;
    };
    const std::string notRunning = "Dormio wasn’t running to see the screen";
    const Case cases[] = {
        {"started at 08:00, the app never running", [](JournalRecording&, Boot&, App&) {}, notRunning,
         "Woken by: Mac started up"},
        {"woken by its alarm at 22:10 with nobody there",
         [](JournalRecording& journal, Boot& boot, App&) {
             journal.add(boot, double(at(2, 21) - 1), Writer::login, "System idle. Will suspend now.");
             suspendWokenBy(journal, boot, double(at(2, 21)), double(at(2, 22) + 600), "rtc0");
         },
         notRunning, "Woken by: Scheduled timer"},
        {"the app running from 22:00 where no screen saver answers",
         [](JournalRecording&, Boot&, App& app) { app.reads(at(2, 22), at(3, 0) + 1770, untold); },
         "Dormio couldn’t see the screen", "Woken by: Mac started up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        check(
            [&](JournalRecording& journal, Boot& boot, App& app) {
                c.evening(journal, boot, app);
                idleSuspend(journal, boot, double(at(3, 0) + 1800), double(at(3, 7.5)));
            },
            {{{Kind::awakeAtStart, "Awake, screen off"},
              {Kind::fellAsleep, "Fell asleep after sitting idle"}},
             0,
             std::pair{std::size_t{0}, "[" + c.why + "]"},
             {c.wokenBy, std::nullopt}});
    }
}

// A laptop whose lid was shut on a dock at 21:30, put to sleep from the session at 00:40: the evening is
// screen time where a read saw the screen lit, or logind said it was docked and nothing says the screen was
// dark; a person asked for the sleep where a read saw the screen lit up to it, the desktop where one saw it
// blanked for hours.
TEST_F(LinuxScreen, ADockedLaptopWithItsLidShutIsInUse) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    struct Case {
        const char* what;
        std::function<void(App&)> reads;
        bool inUse;
        const char* sleep;
    };
    const char* menu = "Put to sleep from the menu";
    const char* untoldSleep = "Went to sleep";
    const Case cases[] = {
        {"the app saw the screen lit, docked",
         [](App& app) { app.reads(at(2, 21.5), at(3, 0) + 2370, lit, true); }, true, menu},
        {"the app saw the screen lit, not docked",
         [](App& app) { app.reads(at(2, 21.5), at(3, 0) + 2370, lit); }, true, menu},
        {"the app saw the screen blanked, docked",
         [](App& app) { app.reads(at(2, 21.5), at(3, 0) + 2370, blanked, true); }, false,
         "Fell asleep after sitting idle"},
        {"docked, no screen saver answered",
         [](App& app) { app.reads(at(2, 21.5), at(3, 0) + 2370, untold, true); }, true, untoldSleep},
        {"not docked, no screen saver answered",
         [](App& app) { app.reads(at(2, 21.5), at(3, 0) + 2370, untold); }, false, untoldSleep},
        {"the app not running", [](App&) {}, false, untoldSleep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        check(
            [&](JournalRecording& journal, Boot& boot, App& app) {
                c.reads(app);
                journal.add(boot, double(at(2, 21.5)), Writer::login, "Lid closed.");
                journal.asked(boot, double(at(3, 0) + 2399), "suspend", "anna");
                journal.suspend(boot, double(at(3, 0) + 2400), double(at(3, 7) + 600));
                journal.add(boot, double(at(3, 7) + 601), Writer::login, "Lid opened.");
            },
            {{{Kind::awakeAtStart, c.inUse ? "You were still using your Mac" : "Awake, screen off"},
              {Kind::fellAsleep, c.sleep}},
             c.inUse ? 6000.0 : 0.0});
    }
}

// Systemd 252 announces every sleep a program asks for alike, the desktop's menu, `systemctl suspend` and the
// desktop's automatic suspend, naming only the user who asked. A sleep after a wake at 23:10 that nothing
// names is the person's where that is certain: the time awake is shorter than the delay after which the
// user's desktop suspends by itself, as their settings give it for the power source of the moment, or
// automatic suspend is off; or where the live reads saw the screen lit up to it. It is the desktop's where
// they saw the screen blanked for minutes before it, and neither where nothing tells, or someone else asked.
TEST_F(LinuxScreen, ASleepAskedForFromTheSessionIsAPersonsOnlyWhereThatIsKnown) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    const int64_t wake = at(2, 23) + 600;
    struct Case {
        const char* what;
        int64_t asked; // seconds after the wake
        std::function<void(JournalRecording&, Boot&, App&)> more;
        const char* action;
        const char* user;
        std::vector<std::pair<Kind, std::string>> after; // the moments after "Already asleep"
        double screenOn;
    };
    const std::vector<std::pair<Kind, std::string>> used{{Kind::screenOn, "You used your Mac"},
                                                         {Kind::fellAsleep, "Put to sleep from the menu"}};
    const std::vector<std::pair<Kind, std::string>> untold{
        {Kind::stayedAwake, "Stayed awake with the screen off"}, {Kind::fellAsleep, "Went to sleep"}};
    const auto nothing = [](JournalRecording&, Boot&, App&) {};
    const auto onBattery = [this](const char* state) {
        return [this, state](JournalRecording&, Boot&, App&) {
            laptopBattery();
            upowerFile("5B10W13975-2164", {{at(2, 20), 70, state}});
        };
    };
    const Case cases[] = {
        {"asked ten minutes after the wake", 600, nothing, "suspend", "anna", used, 601},
        {"asked to hibernate ten minutes after", 600, nothing, "hibernate", "anna", used, 601},
        {"asked 25 minutes after", 1500, nothing, "suspend", "anna", untold, 0},
        {"asked 25 minutes after, automatic suspend off", 1500,
         [this](JournalRecording&, Boot&, App&) { desktop.onBattery = desktop.onCharger = std::nullopt; },
         "suspend", "anna", used, 1501},
        {"asked ten minutes after on battery, which suspends after five", 600,
         [&](JournalRecording& j, Boot& b, App& a) {
             onBattery("discharging")(j, b, a);
             desktop.onBattery = 300;
         },
         "suspend", "anna", untold, 0},
        {"the same on the charger", 600,
         [&](JournalRecording& j, Boot& b, App& a) {
             onBattery("charging")(j, b, a);
             desktop.onBattery = 300;
         },
         "suspend", "anna", used, 601},
        {"asked ten minutes after by a service", 600, nothing, "suspend", "root", untold, 0},
        {"asked ten minutes after by another user", 600, nothing, "suspend", "bruno", untold, 0},
        {"asked two hours after, the screen seen lit up to it", 7200,
         [&](JournalRecording&, Boot&, App& app) { app.reads(wake, wake + 7200 - 20, lit); }, "suspend",
         "anna", used, 7201},
        {"asked two hours after, the screen seen blanked for the last quarter hour",
         7200,
         [&](JournalRecording&, Boot&, App& app) {
             app.reads(wake, wake + 6300 - 10, lit);
             app.reads(wake + 6300 + 20, wake + 7200 - 20, blanked);
         },
         "suspend",
         "anna",
         {{Kind::screenOn, "You used your Mac"},
          {Kind::stayedAwake, "Stayed awake with the screen off"},
          {Kind::fellAsleep, "Fell asleep after sitting idle"}},
         6320},
        {"asked right after the power key, which the desktop handles",
         1500,
         [&](JournalRecording& journal, Boot& boot, App&) {
             journal.add(boot, double(wake + 1500 - 2), Writer::login, "Power key pressed short.");
         },
         "suspend",
         "anna",
         {{Kind::screenOn, "You used your Mac"}, {Kind::fellAsleep, "Power button — went to sleep"}},
         1501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<Kind, std::string>> moments{{Kind::fellAsleep, "Already asleep"}};
        moments.insert(moments.end(), c.after.begin(), c.after.end());
        check(
            [&](JournalRecording& journal, Boot& boot, App& app) {
                idleSuspend(journal, boot, double(at(2, 21)), double(wake));
                c.more(journal, boot, app);
                journal.asked(boot, double(wake + c.asked), c.action, c.user);
                journal.suspend(boot, double(wake + c.asked + 1), double(at(3, 7.5)));
            },
            {moments, c.screenOn});
    }
}

} // namespace
} // namespace dormio::testing
