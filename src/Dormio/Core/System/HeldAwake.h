#pragma once

// What the machine was doing on Linux, as the app's own live reads saw it: the journal keeps no history of
// logind's inhibitor locks, of the screen or of the battery between UPower's readings, so the 30-second
// read of them is recorded instead: each sleep-blocking holder from the first read that listed it to the
// last, each stretch the session's screen saver had the screen lit or blanked, the stretches the app was
// reading at all, those logind said the machine was docked, and the charge and power source the battery
// read gave. Only what a read saw is claimed: time the app was not running, or the machine asleep, is in no
// stretch. Kept for 60 days in "holders.json" in the support folder.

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

    std::vector<SeenHold> holds; // in the order they were first seen
    std::vector<SeenSpan> blanked;
    std::vector<SeenSpan> lit;
    std::vector<SeenSpan> watched; // every read, whatever it could tell
    std::vector<SeenSpan> docked;
    std::vector<SeenCharge> charges;

    // Adds what a read saw, after the read at `previous` in this run of the app (none for its first), and
    // forgets what was last seen 60 days before it. Whether a stretch began.
    bool record(const Sighting& sighting, std::optional<int64_t> previous);

    // The file's text, and the contents of one; none when the text is not such a file. A file without the
    // stretches of the screen lit, the reads, the dock and the battery holds none of them.
    std::string encode() const;
    static std::optional<HeldAwake> decode(std::string_view text);
    // The contents of a text in the one form `encode` writes, read several times faster than `decode`
    // reads any; none for any other text, which `decode` then reads.
    static std::optional<HeldAwake> decodeWritten(std::string_view text);
    // The file at `path`; a missing or damaged file holds nothing.
    static HeldAwake read(const QString& path);

    bool operator==(const HeldAwake&) const = default;
};

} // namespace dormio
