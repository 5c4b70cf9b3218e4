/*
 * Reads the desktop's idle-suspend delays for the current user by running `gsettings
 * list-recursively` on GNOME's power schema and picking two keys per power source out of its text.
 * `ofThisUser` runs the tool and hands its output to `parse`, which fills each source through
 * `delayOf` and `value`; `delay` then picks the delay for the known power source. Wherever the
 * tool, a key or a usable number is missing, the struct's own defaults are kept.
 */
#include "Dormio/Core/System/AutoSuspend.h"

#include "DormioKit/ProcessRunner.h"

#include <QStandardPaths>
#include <algorithm>
#include <charconv>
#include <pwd.h>
#include <unistd.h>

namespace dormio {

namespace {

constexpr std::string_view schema = "org.gnome.settings-daemon.plugins.power";

// Empty when the effective user has no password entry or that entry has no name.
std::string userName() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_name ? entry->pw_name : "";
}

// The value of `key` in a listing of "schema key value" lines; empty when it lists none.
std::string_view value(std::string_view listing, std::string_view key) {
    // Only whole lines that start with "schema key " match, so another key whose name begins with
    // the same words is not taken; the key "sleep-inactive-ac-timeout" on the line
    // "org.gnome.settings-daemon.plugins.power sleep-inactive-ac-timeout 900" gives "900".
    const std::string prefix = std::string(schema) + " " + std::string(key) + " ";
    for (std::size_t at = 0; at < listing.size();) {
        std::size_t end = listing.find('\n', at);
        if (end == std::string_view::npos) end = listing.size();
        const std::string_view line = listing.substr(at, end - at);
        if (line.starts_with(prefix)) return line.substr(prefix.size());
        at = end + 1;
    }
    return {};
}

// One power source's delay: the desktop suspends, or hibernates, after its timeout (0 is never); any other
// action ("nothing", "blank", "logout", "interactive") puts the machine to sleep never.
std::optional<int64_t> delayOf(std::string_view listing, std::string_view source,
                               std::optional<int64_t> given) {
    const std::string_view type = value(listing, "sleep-inactive-" + std::string(source) + "-type");
    // A type that is not listed counts as suspending; the type is compared with its quotes, as the
    // listing prints strings.
    if (!type.empty() && type != "'suspend'" && type != "'hibernate'") return std::nullopt;
    const std::string_view timeout = value(listing, "sleep-inactive-" + std::string(source) + "-timeout");
    int64_t seconds = 0;
    const auto [end, error] = std::from_chars(timeout.data(), timeout.data() + timeout.size(), seconds);
    // A missing timeout, or one that is not a whole number from end to end, keeps `given`, the
    // default passed in.
    if (timeout.empty() || error != std::errc() || end != timeout.data() + timeout.size()) return given;
    if (seconds <= 0) return std::nullopt;
    return seconds;
}

} // namespace

std::optional<int64_t> AutoSuspend::delay(std::optional<bool> batteryPower) const {
    if (batteryPower) return *batteryPower ? onBattery : onCharger;
    // With the power source unknown, a source that never suspends gives way to the other; with
    // both set the shorter one wins: 1200 on battery and 900 on the charger give 900.
    if (!onBattery || !onCharger) return onBattery ? onBattery : onCharger;
    return std::min(*onBattery, *onCharger);
}

AutoSuspend AutoSuspend::parse(std::string user, std::string_view listing) {
    AutoSuspend settings;
    settings.user = std::move(user);
    settings.onBattery = delayOf(listing, "battery", settings.onBattery);
    settings.onCharger = delayOf(listing, "ac", settings.onCharger);
    return settings;
}

AutoSuspend AutoSuspend::ofThisUser() {
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    // An empty listing leaves both delays at their defaults.
    if (gsettings.isEmpty()) return parse(userName(), {});
    const PowerLogParser::RunResult listed =
        PowerLogParser::run(gsettings.toStdString(), {"list-recursively", std::string(schema)}, 1.0, 0.5);
    // Output from a run that did not complete is dropped, so a partial listing never counts.
    return parse(userName(), listed.outcome == PowerLogParser::RunOutcome::completed ? listed.text : "");
}

} // namespace dormio
