#pragma once

// What the machine was doing on Linux, as the app's own live reads saw it: the journal keeps no history of
// logind's inhibitor locks, of the screen or of the battery between UPower's readings, so the 30-second
// read of them is recorded instead: each sleep-blocking holder from the first read that listed it to the
// last, each stretch the display was lit or dark (blanked), the stretches the app was reading at all,
// those logind said the machine was docked, and the charge and power source the battery read gave. Only what
// a read saw is claimed: time the app was not running, or the machine asleep, is in no stretch. Beside the
// reads, each sleep the app saw logind announce, with what the kernel's wakeup sources said woke the
// machine: the journal names the waking device for almost no wake, and some users may not read it at all.
// Kept for 60 days in "holders.json" in the support folder.
//
// The file is a record that grows by appending: its first line holds the whole record as it stood when it
// was last folded, and each line after it the stretches that began, went on or ended since, each replacing
// the stretch of its list that began at the same read, or added after the others. A fold writes the whole
// record again as one line, without what was last seen 60 days before.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dormio {

struct SeenHold {
    int32_t pid = 0;
    std::string process; // the holder's executable's file name where known, else the name it gave
    std::string type;    // as the assertion listing names it: "PreventSystemSleep", ...
    std::string name;    // the reason it gave
    int64_t first = 0;   // seconds since 1970
    int64_t last = 0;

    bool operator==(const SeenHold&) const = default;
};

struct SeenSpan {
    int64_t first = 0; // seconds since 1970
    int64_t last = 0;

    bool operator==(const SeenSpan&) const = default;
};

// The battery's charge and the power source, as the battery read gave them.
struct SeenCharge {
    int64_t percent = 0; // whole percent
    bool onAC = false;   // the machine ran on the charger
    int64_t first = 0;   // seconds since 1970
    int64_t last = 0;

    bool operator==(const SeenCharge&) const = default;
};

// A wakeup source of the kernel's whose count moved while the machine slept: its name ("PNP0C0D:00",
// "1-3", "0000:00:14.0") and what the system said its device is, in the words WakeSources gives ("USB
// keyboard or mouse"; empty where it said nothing).
struct SeenWaker {
    std::string name;
    std::string words;

    bool operator==(const SeenWaker&) const = default;
};

// A sleep the app saw logind announce, from its PrepareForSleep to the one that said the machine was back.
struct SeenSleep {
    int64_t first = 0; // went to sleep, seconds since 1970
    int64_t last = 0;  // woke, a second after `first` at the soonest; `first` until the wake is seen
    // How the kernel slept: the suspend mode ("deep", "s2idle", "shallow"), "hibernate", or "failed" for an
    // attempt that never slept; empty where it could not be told.
    std::string kind;
    // What put it to sleep in the log's words ("Clamshell Sleep" where logind said the lid was shut); empty
    // where nothing said.
    std::string cause;
    std::vector<SeenWaker> woke; // the wakeup sources whose count moved while it slept
    int32_t irq = 0;             // the interrupt the kernel says woke it; 0 where it names none

    bool woken() const { return last > first; }
    bool operator==(const SeenSleep&) const = default;
};

// What one live read saw, at `at` (seconds since 1970): the sleep-blocking holders, whether the screen was
// blanked, whether logind said the machine was docked, and the battery (none where that could not be
// told; the `first` and `last` of the holders and the charge are not read).
struct Sighting {
    int64_t at = 0;
    std::vector<SeenHold> holds;
    std::optional<bool> blanked;
    std::optional<bool> docked = std::nullopt;
    std::optional<SeenCharge> charge = std::nullopt;
};

struct HeldAwake {
    static constexpr const char* fileName = "holders.json";
    static constexpr int64_t keptSeconds = 60 * 86400;
    // A stretch goes on from the read before only when that read came this soon before (reads come every
    // 30 seconds); after a longer gap (the app not running, the machine asleep) a new stretch begins, and
    // the old one ends where it was last seen.
    static constexpr int64_t gapSeconds = 90;
    // The latest time a stretch can be seen at (the end of the year 9999): a file that says later is
    // damaged, and such a stretch is dropped where it is read, so that no reader computes past it.
    static constexpr int64_t latestSeconds = 253'402'300'799;

    std::vector<SeenHold> holds; // in the order they were first seen
    std::vector<SeenSpan> blanked;
    std::vector<SeenSpan> lit;
    std::vector<SeenSpan> watched; // every read, whatever it could tell
    std::vector<SeenSpan> docked;
    std::vector<SeenCharge> charges;
    std::vector<SeenSleep> sleeps; // in the order they began

    // Adds what a read saw, after the read at `previous` in this run of the app (none for its first).
    // Whether a stretch began.
    bool record(const Sighting& sighting, std::optional<int64_t> previous);

    // Takes in the stretches of `change`, as a line of the file holds them: each replaces the stretch of
    // its list that began at the same read (the same holder, for the holders), or is added after the
    // others. A list's stretches are in the order they began, so the one replaced is among the last.
    void apply(const HeldAwake& change);

    // Forgets what was last seen before `before`.
    void forget(int64_t before);

    bool empty() const;

    // One line of the file, with its line feed: the whole record when it is folded, or a change.
    std::string encode() const;

    // The record a file's text holds. A last line cut short (a kill, a full disk) is dropped and nothing
    // before it is lost; so is a stretch whose values cannot be (a charge above 100 %, an end before its
    // start). A file of every earlier layout still reads. `damaged` where a line, or the whole text,
    // could not be read at all: the record then holds what the other lines say.
    struct Decoded;
    static Decoded decode(std::string_view text);
    // The file at `path`; a missing file holds nothing.
    static HeldAwake read(const QString& path);

    // Calls `visit(name, list…)` with each list of every record given, in the order of their names, which
    // name them in the file.
    template <typename Visit, typename... Held> static void eachList(Visit&& visit, Held&... held) {
        visit("blanked", held.blanked...);
        visit("charges", held.charges...);
        visit("docked", held.docked...);
        visit("holds", held.holds...);
        visit("lit", held.lit...);
        visit("sleeps", held.sleeps...);
        visit("watched", held.watched...);
    }

    bool operator==(const HeldAwake&) const = default;
};

struct HeldAwake::Decoded {
    HeldAwake held;
    bool damaged = false;
};

} // namespace dormio
