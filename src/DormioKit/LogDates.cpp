/*
 * Reads the fixed-position date at the start of a log line digit by digit and turns it into a
 * Date. Each reader caches the UTC midnight of the last day it saw, so timegm runs only when the
 * day changes. After that, each line costs a few additions and the subtraction of its zone offset.
 */
#include "DormioKit/LogDates.h"

#include "DormioKit/PowerLogLine.h"

#include <cstdint>

namespace dormio {

namespace {

// Two ASCII digits as a number, -1 when either is not a digit.
int twoDigits(const char* p) {
    // The subtraction is unsigned, so a byte below '0' wraps to a huge value and fails the < 10
    // test just as one above '9' does.
    const unsigned tens = static_cast<unsigned char>(p[0]) - '0';
    const unsigned ones = static_cast<unsigned char>(p[1]) - '0';
    return tens < 10 && ones < 10 ? static_cast<int>(tens * 10 + ones) : -1;
}

} // namespace

std::optional<Date> LogDateReader::read(std::string_view bytes) {
    if (bytes.size() < PowerLogLine::dateLength) return std::nullopt;
    const char* p = bytes.data();
    const char* zone = p + PowerLogLine::zoneColumn;
    if (p[4] != '-' || p[7] != '-' || p[10] != ' ' || p[13] != ':' || p[16] != ':') return std::nullopt;
    if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
    const int century = twoDigits(p), yearOfCentury = twoDigits(p + 2);
    const int month = twoDigits(p + 5), day = twoDigits(p + 8);
    const int hour = twoDigits(p + 11), minute = twoDigits(p + 14), second = twoDigits(p + 17);
    const int zoneHours = twoDigits(zone + 1), zoneMinutes = twoDigits(zone + 3);
    if (century < 0 || yearOfCentury < 0 || zoneHours < 0 || zoneMinutes < 0) return std::nullopt;
    // A second of 60 is let through for a leap second; the arithmetic below simply carries it into
    // the next minute's first second.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 60)
        return std::nullopt;
    const int year = century * 100 + yearOfCentury;
    // For example, 2024-03-05 gives the key 20240305, so the cache is reused only for the same
    // calendar date.
    const int key = (year * 100 + month) * 100 + day;
    if (key != day_) {
        std::tm fields{};
        fields.tm_year = year - 1900;
        fields.tm_mon = month - 1;
        fields.tm_mday = day;
        const time_t midnight = timegm(&fields);
        if (midnight == -1) return std::nullopt; // no midnight is one second before the epoch: an error
        day_ = key;
        midnight_ = midnight;
    }
    // A zone of -0130 gives an offset of -5400, so 10:00 local becomes 11:30 UTC once the offset
    // is subtracted.
    const int offset = (zoneHours * 3600 + zoneMinutes * 60) * (zone[0] == '-' ? -1 : 1);
    const auto unixSeconds = static_cast<int64_t>(midnight_) + hour * 3600 + minute * 60 + second - offset;
    return Date::fromUnix(static_cast<double>(unixSeconds));
}

} // namespace dormio
