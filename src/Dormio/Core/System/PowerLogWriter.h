#pragma once

// Writes the power log's text, in the layout the model's reader takes in (PowerLogLine), from what Linux
// keeps: sleep and wake from the journal, the charge from UPower's history and the wakes that alarms and
// timers asked for. Pure; the dates are written in the local zone (TZ) with their numeric offset.

#include "Dormio/Core/System/AutoSuspend.h"
#include "Dormio/Core/System/HeldAwake.h"
#include "Dormio/Core/System/JournalEntry.h"
#include "Dormio/Core/System/UPowerHistory.h"
#include "Dormio/Core/System/WakeAlarm.h"

#include <map>
#include <string>
#include <vector>

namespace dormio::PowerLogWriter {

// What the log is written from besides the journal.
struct Inputs {
    ChargeHistory charges;
    std::vector<WakeAlarm> alarms; // the clocks' wake alarms
    std::vector<WakeTimer> timers; // the timers that wake the system
    // The cause words of the kernel's wakeup sources that the system describes ("USB device" for a PCI
    // USB controller), by the name the kernel gives them ("IRQ 1" for an interrupt) (WakeSources).
    std::map<std::string, std::string> wakeSources = {};
    // What the app's live reads saw keep the machine awake, of the screen and of the dock.
    HeldAwake heldAwake = {};
    // When the desktop of the user the app runs as suspends the machine by itself.
    AutoSuspend autoSuspend = {};
};

// How the journal's facts become lines:
// - each boot's first entry is a "Start" line, when the journal still holds the boot's beginning;
// - each suspend or hibernation is a "Sleep" line whose cause is the lid, the power key, the idle action,
//   a low battery, a person's request or the desktop's automatic suspend, and none when nothing says; a
//   request the login manager announces for the user the app runs as is a person's where the live reads saw
//   the screen lit up to it or the time awake before it is shorter than the desktop's automatic-suspend
//   delay, and the desktop's where they saw the screen blanked for minutes before it; its resume a "Wake"
//   line naming what woke it when something did (the lid, the power key, a wake timer whose unit the service
//   manager starts right after, suspend-then-hibernate's own alarm, the kernel's wakeup source or interrupt,
//   the clock's alarm; the power button for a resume from hibernation that nothing else explains); an
//   attempt that failed is no sleep, and its cause is that of the attempt after it;
// - a resume that goes back to sleep within two minutes without the user is a "DarkWake" line;
// - the alarms due while asleep are a "Wake Requests" line at the sleep, a wake timer's at its wake;
// - a boot that another follows ends with a "Sleep" line at its last entry, caused by "Shut down", or
//   "Stopped responding" when the next boot's journal found it ended abruptly;
// - while awake, a "Wake" line that changes no state ("Awake [...]") carries the charge: where the
//   journal begins for a boot already running, at a boot's first entry when its start was lost, at each
//   reading of the charge history and at the journal's newest entry, so that the log covers what the
//   journal covers and a night without sleep has its charger and charge;
// - where UPower's history has nothing, the charge and the charger are those the app's own battery reads
//   saw, with a line at each change and one without a charge where the reads stopped;
// - the display turns on and off as ScreenStates tells it from what the live reads saw, the lid and who the
//   journal shows at the edges of each stretch awake; the first line of a stretch that nobody saw the
//   screen of says why in its brackets, and so does a line at each whole hour it runs through, where a night
//   may begin, with the cause of the wake it began with;
// - each sleep-blocking holder the live reads saw is an "Assertions" line where it was last seen, released
//   after as long as it was seen held.
// The messages keep the journal's own words in brackets. A clock set within a boot moves that boot's
// earlier entries onto the later clock, so that a sleep and its wake never trade places, and UPower's
// readings and the app's own reads of that time with them (JournalClock).
std::string write(const JournalRead& journal, const Inputs& inputs);

// The log of what the app saw itself, where the journal cannot be read: for each stretch it watched without
// a break (its runs of live reads, joined by the sleeps it saw begin and end), a line where it began
// watching, each sleep and wake as logind announced them with their causes as logind and the kernel's
// wakeup sources told them, and, as from the journal, the screen, the charge and the holders. Outside those
// stretches it says nothing, and no night may be told from it there.
struct Watched {
    std::string text;
    std::vector<std::pair<int64_t, int64_t>> spans; // the stretches watched, seconds since 1970, oldest first
};
Watched writeWatched(const Inputs& inputs);

} // namespace dormio::PowerLogWriter
