// The app itself through a night on Linux: run on a private bus where a mock logind lists locks, says whether
// the laptop is docked and signals its sleeps, a mock Mutter says whether the display is on and a mock GNOME
// lock screen whether it is up, on a journal and batteries of the test's making, with its clock moved by
// libfaketime (twelve times as fast, and on from the evening to the morning across a sleep or between two
// runs); what it recorded and the night it built are read back.

#include "Dormio/Core/System/HeldAwake.h"
#include "LaunchedApp.h"
#include "LinuxNights.h"

#include <QThread>

namespace dormio::testing {
namespace {

constexpr int speed = 12; // the app's clock runs this many times as fast as the test's

class AppNight : public LaunchedApp {};

// A laptop docked from 21:30 with its lid shut, the user at an external monitor until Dormio, watching,
// saw it last at 00:39; the lid opened and the laptop put to sleep from the menu at 00:40. Its alarm woke
// it at 03:00 with nobody there and Dormio not running, and it slept again when idle at 04:00, until the
// power key at 07:10. On the charger all night, and UPower keeps no history.
TEST_F(AppNight, TheAppRecordsWhatItSawAndTellsTheNightByIt) {
    if (!JournalRecording::canConvert()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    if (!bus.running()) GTEST_SKIP() << "dbus-daemon is not installed";
    using Writer = JournalRecording::Writer;
    JournalRecording journal;
    JournalRecording::Boot boot{"9c9c9c9c9c9c9c9c9c9c9c9c9c9c9c9c", at(2, 8)};
    journal.start(boot);
    journal.add(boot, double(at(2, 21.5)), Writer::login, "Lid closed.");
    journal.add(boot, double(at(3, 0) + 2385), Writer::login, "Lid opened.");
    journal.asked(boot, double(at(3, 0) + 2399), "suspend", JournalRecording::currentUser());
    journal.add(boot, double(at(3, 0) + 2400), Writer::sleep, "Entering sleep state 'suspend'...");
    journal.add(boot, double(at(3, 0) + 2400), Writer::kernel, "PM: suspend entry (deep)");
    boot.asleep += at(3, 3) - (at(3, 0) + 2400);
    journal.add(boot, double(at(3, 3)), Writer::kernel, "PM: last active wakeup source: rtc0");
    journal.add(boot, double(at(3, 3)), Writer::kernel, "PM: suspend exit");
    journal.add(boot, double(at(3, 3)), Writer::sleep, "System returned from sleep state.");
    journal.add(boot, double(at(3, 4) - 1), Writer::login, "System idle. Will suspend now.");
    journal.suspend(boot, double(at(3, 4)), double(at(3, 7) + 600));
    journal.add(boot, double(at(3, 7) + 601), Writer::login, "Power key pressed short.");
    chatter(journal, boot, at(2, 9), at(3, 7) + 660);
    const QString journalFolder = work.filePath("root/var/log/journal");
    QDir().mkpath(journalFolder);
    ASSERT_TRUE(journal.writeInto(journalFolder));
    supply("BAT0", {{"type", "Battery"}, {"present", "1"}, {"capacity", "100"}, {"status", "Full"}});
    supply("AC", {{"type", "Mains"}, {"online", "1"}});

    // The evening's last minutes, watched.
    bus.answer({std::vector<LogindLock>{}, std::nullopt, false, true, 0});
    launch(at(3, 0) + 34 * 60, speed);
    until(at(3, 0) + 39 * 60 + 20);
    quit();
    // The morning: not docked now.
    bus.answer({std::vector<LogindLock>{}, std::nullopt, false, false, 0});
    launch(at(3, 7) + 630, 1);
    const std::optional<Night> thursday = storedNight("2024-03-14");
    quit();

    const HeldAwake held = HeldAwake::read(work.filePath("support/holders.json"));
    ASSERT_EQ(held.watched.size(), 2u);
    EXPECT_EQ(held.lit.size(), 2u);
    EXPECT_TRUE(held.blanked.empty());
    ASSERT_EQ(held.docked.size(), 1u);
    EXPECT_EQ(held.docked.front(), held.watched.front());
    EXPECT_GE(held.watched.front().first, at(3, 0) + 34 * 60);
    EXPECT_GE(held.watched.front().last, at(3, 0) + 38 * 60);
    EXPECT_LE(held.watched.front().last, at(3, 0) + 2385);
    EXPECT_GE(held.watched.back().first, at(3, 7) + 630);
    ASSERT_FALSE(held.charges.empty());
    for (const SeenCharge& charge : held.charges) {
        EXPECT_EQ(charge.percent, 100);
        EXPECT_TRUE(charge.onAC);
    }

    ASSERT_TRUE(thursday);
    std::vector<std::pair<NightEvent::Kind, std::string>> moments;
    for (const NightEvent& event : thursday->events)
        moments.emplace_back(event.kind, std::string(event.label.view()));
    using Kind = NightEvent::Kind;
    EXPECT_EQ(moments, (std::vector<std::pair<Kind, std::string>>{
                           {Kind::awakeAtStart, "You were still using your Mac"},
                           {Kind::fellAsleep, "Put to sleep from the menu"},
                           {Kind::stayedAwake, "Stayed awake with the screen off"},
                           {Kind::fellAsleep, "Fell asleep after sitting idle"}}));
    EXPECT_EQ(thursday->time(PowerState::screenOn), 6000);
    ASSERT_EQ(thursday->events.size(), 4u);
    EXPECT_NE(thursday->events[2].raw.view().find("Dormio wasn’t running to see the screen"),
              std::string_view::npos)
        << thursday->events[2].raw.view();
    EXPECT_EQ(thursday->events[2].scheduledBy, std::optional<std::string>("Woken by: Scheduled timer"));
    EXPECT_TRUE(thursday->pluggedIn);
    ASSERT_FALSE(thursday->battery.empty());
    for (const BatteryPoint& point : thursday->battery)
        EXPECT_EQ(point.charge, 100);
}

// A laptop used until its lid closed at 23:40, Dormio running all night: its alarm woke it at 03:00 with
// nobody there and the display off, asleep when idle at 03:03; the lid opened at 06:54, GNOME's lock screen
// lit for a minute, then the desktop. Each resume reaches the app some seconds after the wake. The lock
// screen is read as a lit screen, nothing read before a sleep reaches past it, and each wake keeps its cause.
TEST_F(AppNight, TheLockScreenIsLitAndNoReadReachesPastASleep) {
    if (!JournalRecording::canConvert()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    if (!bus.running()) GTEST_SKIP() << "dbus-daemon is not installed";
    using Writer = JournalRecording::Writer;
    JournalRecording journal;
    JournalRecording::Boot boot{"5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d5d", at(2, 8)};
    journal.start(boot);
    const int64_t lidClosed = at(3, 0) - 20 * 60, alarm = at(3, 3), idle = alarm + 180,
                  lidOpened = at(3, 7) - 360;
    journal.add(boot, double(lidClosed - 1), Writer::login, "Lid closed.");
    journal.add(boot, double(lidClosed), Writer::sleep, "Entering sleep state 'suspend'...");
    journal.add(boot, double(lidClosed), Writer::kernel, "PM: suspend entry (deep)");
    boot.asleep += alarm - lidClosed;
    journal.add(boot, double(alarm), Writer::kernel, "PM: last active wakeup source: rtc0");
    journal.add(boot, double(alarm), Writer::kernel, "PM: suspend exit");
    journal.add(boot, double(alarm), Writer::sleep, "System returned from sleep state.");
    journal.add(boot, double(idle - 1), Writer::login, "System idle. Will suspend now.");
    journal.suspend(boot, double(idle), double(lidOpened));
    journal.add(boot, double(lidOpened + 1), Writer::login, "Lid opened.");
    chatter(journal, boot, at(2, 9), at(3, 7) + 120);
    const QString journalFolder = work.filePath("root/var/log/journal");
    QDir().mkpath(journalFolder);
    ASSERT_TRUE(journal.writeInto(journalFolder));
    supply("BAT0", {{"type", "Battery"}, {"present", "1"}, {"capacity", "90"}, {"status", "Discharging"}});
    supply("AC", {{"type", "Mains"}, {"online", "0"}});
    const auto display = [&](bool locked, int mutter) {
        bus.answer({std::vector<LogindLock>{}, std::nullopt, locked, false, mutter});
    };
    constexpr int on = 0, off = 3;
    constexpr int64_t thawed = 8; // seconds from the kernel's resume to the app's first moment back

    display(false, on);
    launch(lidClosed - 150, speed);
    sleep(lidClosed - 10, alarm + thawed);
    // Nobody there: GNOME's lock screen is up and the display off.
    display(true, off);
    sleep(idle - 10, lidOpened + thawed);
    display(true, on);
    until(lidOpened + 60);
    display(false, on);
    until(at(3, 7) + 20);
    quit();
    // Started again after the night, which it then builds.
    launch(at(3, 7) + 60, 1);
    const std::optional<Night> thursday = storedNight("2024-03-14");
    quit();

    // What it read: the evening lit, the display off after the alarm from its first read after it, and the
    // lock screen lit from its first read after the lid opened.
    const HeldAwake held = HeldAwake::read(work.filePath("support/holders.json"));
    ASSERT_EQ(held.blanked.size(), 1u);
    EXPECT_GE(held.blanked.front().first, alarm + thawed);
    EXPECT_LE(held.blanked.front().first, alarm + thawed + 30);
    EXPECT_LT(held.blanked.front().last, idle);
    ASSERT_EQ(held.lit.size(), 3u);
    EXPECT_LT(held.lit[0].last, lidClosed);
    EXPECT_GE(held.lit[1].first, lidOpened + thawed);
    EXPECT_LE(held.lit[1].first, lidOpened + thawed + 30);
    EXPECT_GE(held.lit[1].last, at(3, 7));

    ASSERT_TRUE(thursday);
    using Kind = NightEvent::Kind;
    std::vector<std::tuple<Kind, std::string, std::optional<std::string>>> moments;
    for (const NightEvent& event : thursday->events)
        moments.emplace_back(event.kind, event.label.str(),
                             event.scheduledBy ? std::optional(event.scheduledBy->str()) : std::nullopt);
    EXPECT_EQ(moments,
              (std::vector<std::tuple<Kind, std::string, std::optional<std::string>>>{
                  {Kind::awakeAtStart, "You were still using your Mac", std::nullopt},
                  {Kind::fellAsleep, "Lid closed — went to sleep", std::nullopt},
                  {Kind::stayedAwake, "Stayed awake with the screen off", "Woken by: Scheduled timer"},
                  {Kind::screenOn, "You used your Mac", "Woken by: You opened the lid"}}));
    EXPECT_EQ(thursday->time(PowerState::screenOn), 40 * 60 + 360);
    EXPECT_EQ(thursday->time(PowerState::awake), 180);
}

} // namespace
} // namespace dormio::testing
