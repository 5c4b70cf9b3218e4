#pragma once

// Power-log lines as the system's tool prints them (PowerLogLine), for the tests' hand-made logs and the
// bench's generated ones, on the local clock (TZ).

#include "DormioKit/PowerLogLine.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

namespace dormio::LogLines {

// One line, ending in LF.
inline std::string line(std::string_view date, std::string_view type, std::string_view message,
                        std::string_view further = {}) {
    return PowerLogLine::entry(date, type, message, further);
}

inline std::tm local(int64_t unixSeconds) {
    const time_t t = unixSeconds;
    std::tm fields{};
    localtime_r(&t, &fields);
    return fields;
}

// A moment on the local clock, "yyyy-MM-dd HH:mm:ss", the form of a wake request's time.
inline std::string clock(int64_t unixSeconds) {
    return PowerLogLine::clockText(local(unixSeconds));
}

// The same with the zone's offset, "yyyy-MM-dd HH:mm:ss +0100": the date of a line.
inline std::string date(int64_t unixSeconds) {
    const std::tm fields = local(unixSeconds);
    return PowerLogLine::dateText(fields, fields.tm_gmtoff);
}

// A duration as a release line gives it, "hh:mm:ss" (hours not limited to 24).
inline std::string hms(int64_t seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

} // namespace dormio::LogLines
