#pragma once

#include <optional>

namespace dormio {

// What the texts that name a source, a place, a tool or a remedy name: what the Linux layers are where they
// are in use, so that a Linux user is never sent to `pmset`, macOS's log, System Settings or the menu bar.
// Where `pmset` runs, a developer variable names a file, a test hands in its own text or fakes, or the
// sample data is shown (its records and apps are a Mac's), the texts keep their own words.
struct DataSources {
    bool journal = false;   // the power log from the system journal and UPower's history
    bool logind = false;    // the assertion listing from logind's inhibitor locks
    bool autostart = false; // the login item as the desktop's autostart entry
    bool proc = false;      // the energy counters from /proc, where every user's processes show
    // Whether the desktop's panel has a tray for the moon, as the desktop last said; none while no desktop
    // was asked, and the moon's place keeps the menu bar's words.
    std::optional<bool> tray;
    // The nights told from what Dormio watched itself, where the journal is closed to the user.
    bool ownRecord = false;

    bool operator==(const DataSources&) const = default;
};

} // namespace dormio
