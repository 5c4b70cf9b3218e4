// What woke the machine as the app saw it at the resume, and the nights it watched where the journal is
// closed to the user. On Debian 12 as it installs, the journal names the waking device for almost no wake,
// and the first user may not read it at all; the app, running, reads the kernel's wakeup sources as logind
// announces each sleep and again as the machine is back, and notes each sleep and wake in its own record.

#include "LinuxNights.h"

#include <functional>

namespace dormio::testing {
namespace {

using Device = KernelWakeups::Device;
const std::optional<bool> lit = false, blanked = true, shut = true, open = false;

// The events the kernel counts on the devices' wakeup sources while the machine sleeps, and the suspend it
// counts as done.
std::function<void(KernelWakeups&)> woken(std::vector<Device> devices) {
    return [devices](KernelWakeups& kernel) {
        for (const Device device : devices)
            kernel.event(device);
        kernel.suspended();
    };
}

class SeenWakes : public LinuxNights {
public:
    // A fresh machine, its kernel's sources counted from nothing.
    KernelWakeups& freshKernel() {
        forgetTheMachine();
        kernelRoot.emplace();
        kernel.emplace(kernelRoot->path());
        return *kernel;
    }

    // A suspend from `sleep` to `wake`, as systemd 252 logs it (no device named) and as the app, running,
    // saw it.
    void suspend(JournalRecording& journal, Boot& boot, App& app, int64_t sleep, int64_t wake,
                 const std::vector<Device>& woke) {
        journal.suspend(boot, double(sleep), double(wake));
        app.sleeps(sleep, wake, *kernel, woken(woke));
    }

    std::optional<QTemporaryDir> kernelRoot;
    std::optional<KernelWakeups> kernel;
};

// A laptop used until the user put it to sleep from GNOME's menu at 00:30; what woke it, the journal names
// nowhere. The app's reads saw the screen lit before the sleep and after the wake. The same night is told
// from the journal with the app's record beside it, and from the app's record alone where the journal is
// closed: what woke it, in the same words; only who asked for the sleep is the journal's alone to say.
TEST_F(SeenWakes, WhatWokeTheMachineIsWhatTheAppSawAtTheResume) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    struct Case {
        const char* what;
        std::function<void(SeenWakes&, JournalRecording&, Boot&, App&)> night; // after the sleep at 00:30
        std::vector<std::pair<Kind, std::string>> moments; // "Put to sleep from the menu" as the journal says
        std::size_t woken;                                 // the moment the morning's wake begins
        std::string wokenBy;
    };
    const int64_t sleep = at(3, 0.5), morning = at(3, 6) + 40 * 60;
    const auto morningBy = [&](std::vector<Device> woke) {
        return [=](SeenWakes& test, JournalRecording& journal, Boot& boot, App& app) {
            test.suspend(journal, boot, app, sleep, morning, woke);
        };
    };
    // A wake in the dark at `dark` that goes back to sleep a minute later, idle, then the built-in keyboard.
    const auto darkWakeBy = [&](int64_t dark, Device device) {
        return [=](SeenWakes& test, JournalRecording& journal, Boot& boot, App& app) {
            test.suspend(journal, boot, app, sleep, dark, {device});
            app.reads(dark + 20, dark + 50, blanked);
            journal.add(boot, double(dark + 59), Writer::login, "System idle. Will suspend now.");
            test.suspend(journal, boot, app, dark + 60, morning, {Device::keyboard});
        };
    };
    const std::pair<Kind, std::string> evening{Kind::awakeAtStart, "You were still using your Mac"},
        asked{Kind::fellAsleep, "Put to sleep from the menu"}, used{Kind::screenOn, "You used your Mac"};
    const Case cases[] = {
        {"a key on the built-in keyboard",
         morningBy({Device::keyboard}),
         {evening, asked, used},
         2,
         "Woken by: You were back"},
        {"a key on a USB keyboard, its controller's count moving too",
         morningBy({Device::usbController, Device::usbKeyboard}),
         {evening, asked, used},
         2,
         "Woken by: You — keyboard or mouse"},
        {"the power button",
         morningBy({Device::powerButton}),
         {evening, asked, used},
         2,
         "Woken by: Power button pressed"},
        {"the clock's alarm at 03:00, back to sleep a minute later",
         darkWakeBy(at(3, 3), Device::alarmTimer),
         {evening, asked, {Kind::darkWake, "Scheduled timer"}, used},
         3,
         "Woken by: You were back"},
        {"the Wi-Fi card at 02:00, back to sleep a minute later",
         darkWakeBy(at(3, 2), Device::wifi),
         {evening, asked, {Kind::darkWake, "Network keep-alive (Wi-Fi)"}, used},
         3,
         "Woken by: You were back"},
        // Named by what it is, never by the kernel's address of it.
        {"the Ethernet card's wake-on-LAN at 02:00, back to sleep a minute later",
         darkWakeBy(at(3, 2), Device::ethernet),
         {evening, asked, {Kind::darkWake, "Other (Ethernet)"}, used},
         3,
         "Woken by: You were back"},
    };
    for (const bool closed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (closed ? ", the journal closed" : ", the journal read"));
            freshKernel();
            journalClosed = closed;
            App app(seen);
            JournalRecording journal;
            Boot boot{"5e5e5e5e5e5e5e5e5e5e5e5e5e5e5e5e", at(2, 8)};
            journal.start(boot);
            app.reads(at(2, 22), sleep - 30, lit);
            journal.asked(boot, double(sleep - 1), "suspend", "anna");
            c.night(*this, journal, boot, app);
            app.reads(morning, at(3, 7.5), lit);
            chatter(journal, boot, at(3, 8), thursdayNoon);
            const std::vector<Night> built = nights(journal, thursdayNoon);
            const Night& thursday = night(built, "2024-03-14");
            std::vector<std::pair<Kind, std::string>> expected = c.moments;
            // Who asked for the sleep is the journal's to say; the app saw only that the lid was open.
            if (closed) expected[1].second = "Went to sleep";
            EXPECT_EQ(moments(thursday), expected);
            ASSERT_GT(thursday.events.size(), c.woken);
            EXPECT_EQ(thursday.events[c.woken].scheduledBy, std::optional<std::string>(c.wokenBy));
            EXPECT_EQ(thursday.time(PowerState::screenOn), double(90 * 60 + 20 * 60));
        }
    }
}

// Where the journal names the waking device itself (pm_debug_messages on), the journal wins: the app's record
// fills nothing the journal already says.
TEST_F(SeenWakes, TheJournalWinsForWhatItHolds) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    freshKernel();
    App app(seen);
    JournalRecording journal;
    Boot boot{"5f5f5f5f5f5f5f5f5f5f5f5f5f5f5f5f", at(2, 8)};
    journal.start(boot);
    app.reads(at(2, 22), at(3, 0.5) - 30, lit);
    journal.asked(boot, double(at(3, 0.5) - 1), "suspend", "anna");
    usbKeyboard(QStringLiteral("1-3"));
    const int64_t morning = at(3, 6) + 40 * 60;
    journal.add(boot, double(at(3, 0.5)), Writer::sleep, "Entering sleep state 'suspend'...");
    journal.add(boot, double(at(3, 0.5)), Writer::kernel, "PM: suspend entry (deep)");
    boot.asleep += morning - at(3, 0.5);
    journal.add(boot, double(morning), Writer::kernel, "PM: last active wakeup source: 1-3");
    journal.add(boot, double(morning), Writer::kernel, "PM: suspend exit");
    journal.add(boot, double(morning), Writer::sleep, "System returned from sleep state.");
    app.sleeps(at(3, 0.5), morning, *kernel, woken({Device::keyboard}));
    app.reads(morning, at(3, 7.5), lit);
    chatter(journal, boot, at(3, 8), thursdayNoon);
    const std::vector<Night> built = nights(journal, thursdayNoon);
    const Night& thursday = night(built, "2024-03-14");
    ASSERT_EQ(thursday.events.size(), 3u);
    EXPECT_EQ(thursday.events[2].scheduledBy,
              std::optional<std::string>("Woken by: You — keyboard or mouse"));
}

// A dual-boot laptop started at 22:30 with its clock an hour ahead, and no network to set it until 06:45: put
// to sleep at 23:40 and woken by a key of the built-in keyboard at 06:40, both stamped an hour ahead by the
// journal and by the app alike. The app's record of the sleep moves back with the journal, and the wake
// keeps what the app saw wake it.
TEST_F(SeenWakes, ASleepTheAppSawMovesWithTheJournalsClock) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    constexpr int64_t ahead = 3600;
    freshKernel();
    App app(seen);
    JournalRecording journal;
    Boot boot{"6a6a6a6a6a6a6a6a6a6a6a6a6a6a6a6a", at(2, 22.5), 0, -ahead};
    journal.start(boot);
    const int64_t sleep = at(2, 23) + 40 * 60, wake = at(3, 6) + 40 * 60, set = at(3, 6.75);
    app.reads(at(2, 22.5) + 60 + ahead, sleep - 30 + ahead, lit);
    journal.asked(boot, double(sleep - 1), "suspend", "anna");
    journal.suspend(boot, double(sleep), double(wake));
    app.sleeps(sleep + ahead, wake + ahead, *kernel, woken({Device::keyboard}));
    app.reads(wake + ahead, set - 30 + ahead, lit);
    journal.synchronised(boot, double(set),
                         "Initial clock synchronization to Thu 2024-03-14 06:45:00.412066 CET.");
    app.reads(set, at(3, 7.5), lit);
    chatter(journal, boot, at(3, 8), thursdayNoon);
    const std::vector<Night> built = nights(journal, thursdayNoon);
    const Night& thursday = night(built, "2024-03-14");
    EXPECT_EQ(moments(thursday), (std::vector<std::pair<Kind, std::string>>{
                                     {Kind::awakeAtStart, "You were still using your Mac"},
                                     {Kind::fellAsleep, "Put to sleep from the menu"},
                                     {Kind::screenOn, "You used your Mac"}}));
    ASSERT_EQ(thursday.events.size(), 3u);
    EXPECT_EQ(thursday.events[2].date, Date::fromUnix(double(wake)));
    EXPECT_EQ(thursday.events[2].scheduledBy, std::optional<std::string>("Woken by: You were back"));
}

// On Debian 12 as it installs, the first user may not read the journal: the nights the app watched from
// end to end are told from its own record, in the journal's words, and no other.
TEST_F(SeenWakes, WhereTheJournalIsClosedTheNightsTheAppWatchedAreTold) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    struct Case {
        const char* what;
        std::function<void(SeenWakes&, App&)> night;
        std::optional<std::vector<std::pair<Kind, std::string>>> moments; // none: no night is told
        double screenOn = 0;
    };
    const Case cases[] = {
        {"a video until 23:40, the lid closed, the lid opened at 07:02",
         [](SeenWakes& test, App& app) {
             app.reads(at(2, 21), at(2, 23) + 40 * 60 - 30, lit);
             app.sleeps(at(2, 23) + 40 * 60, at(3, 7) + 120, *test.kernel, woken({Device::lid}), shut, open);
             app.reads(at(3, 7) + 130, at(3, 7.5), lit);
         },
         {{{Kind::awakeAtStart, "You were still using your Mac"},
           {Kind::fellAsleep, "Lid closed — went to sleep"}}},
         40 * 60},
        {"the screen blanked from 00:10, asleep at 00:30, the built-in keyboard at 06:40",
         [](SeenWakes& test, App& app) {
             app.reads(at(2, 21), at(3, 0) + 600 - 30, lit);
             app.reads(at(3, 0) + 600, at(3, 0.5) - 30, blanked);
             app.sleeps(at(3, 0.5), at(3, 6) + 40 * 60, *test.kernel, woken({Device::keyboard}));
             // The app reads the machine again as soon as logind says it is back.
             app.reads(at(3, 6) + 40 * 60, at(3, 7.5), lit);
         },
         {{{Kind::awakeAtStart, "You were still using your Mac"},
           {Kind::stayedAwake, "Stayed awake with the screen off"},
           {Kind::fellAsleep, "Fell asleep after sitting idle"},
           {Kind::screenOn, "You used your Mac"}}},
         (70 + 20) * 60},
        {"an attempt at 00:20 that failed, the lid closed at 00:30",
         [](SeenWakes& test, App& app) {
             app.reads(at(2, 21), at(3, 0) + 20 * 60 - 30, lit);
             app.sleeps(at(3, 0) + 20 * 60, at(3, 0) + 20 * 60 + 3, *test.kernel,
                        [](KernelWakeups& kernel) { kernel.failed(); });
             app.reads(at(3, 0) + 20 * 60 + 10, at(3, 0.5) - 30, lit);
             app.sleeps(at(3, 0.5), at(3, 7) + 120, *test.kernel, woken({Device::lid}), shut, open);
         },
         {{{Kind::awakeAtStart, "You were still using your Mac"},
           {Kind::fellAsleep, "Lid closed — went to sleep"}}},
         90 * 60},
        {"the app quit at 01:00 and started again at 07:05",
         [](SeenWakes&, App& app) {
             app.reads(at(2, 21), at(3, 1), lit);
             app.quit();
             app.reads(at(3, 7) + 300, at(3, 7.5), lit);
         },
         std::nullopt},
        {"asleep at 00:30 when the app saw it last",
         [](SeenWakes& test, App& app) {
             app.reads(at(2, 21), at(3, 0.5) - 30, lit);
             app.sleeps(
                 at(3, 0.5), std::nullopt, *test.kernel, [](KernelWakeups&) {}, shut);
             app.quit();
             app.reads(at(3, 7) + 300, at(3, 7.5), lit);
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshKernel();
        journalClosed = true;
        App app(seen);
        c.night(*this, app);
        const std::vector<Night> built = nights(JournalRecording(), thursdayNoon);
        const auto thursday =
            std::find_if(built.begin(), built.end(), [](const Night& n) { return n.id == "2024-03-14"; });
        if (!c.moments) {
            EXPECT_EQ(thursday, built.end());
            continue;
        }
        ASSERT_NE(thursday, built.end());
        EXPECT_EQ(moments(*thursday), *c.moments) << log(JournalRecording(), thursdayNoon);
        EXPECT_EQ(thursday->time(PowerState::screenOn), c.screenOn);
        EXPECT_EQ(ids(built), std::vector<std::string>{"2024-03-14"});
    }
}

} // namespace
} // namespace dormio::testing
