#pragma once

// How long the desktop lets the session sit idle before it suspends the machine by itself, as the user's
// own settings say (GNOME's power settings; GNOME 43's defaults where they say nothing): a sleep that ends
// a shorter time awake was not the desktop's doing.

#include <cstdint>
#include <optional>
#include <string>

namespace dormio {

struct AutoSuspend {
    std::string user;                        // whose settings these are; empty when not known
    std::optional<int64_t> onBattery = 1200; // seconds idle; none: never
    std::optional<int64_t> onCharger = 1200;

    // The idle time after which the desktop may have suspended the machine, on battery or not (either
    // when that is not known); none when it never does.
    std::optional<int64_t> delay(std::optional<bool> batteryPower) const;

    // The settings of the user this process runs as, from `gsettings` (a second at most); GNOME 43's
    // defaults where the desktop keeps none.
    static AutoSuspend ofThisUser();
    // Those that `gsettings list-recursively` of GNOME's power settings printed.
    static AutoSuspend parse(std::string user, std::string_view listing);
};

} // namespace dormio
