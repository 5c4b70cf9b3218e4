/*
 * Builds one power log entry as text: the local clock time and a signed hours-and-minutes zone,
 * the type padded to a fixed width, a column end, the message, optional further text and a
 * newline.
 */
#include "DormioKit/PowerLogLine.h"

#include <algorithm>
#include <cstdio>

namespace dormio::PowerLogLine {

std::string clockText(const std::tm& fields) {
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", fields.tm_year + 1900,
                  fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text;
}

std::string zoneText(long offset) {
    // The offset is in seconds, and its sign is printed apart so both parts stay unsigned: -19800
    // gives 330 minutes, so "-0530".
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    char text[40];
    std::snprintf(text, sizeof text, "%c%02ld%02ld", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

std::string dateText(const std::tm& fields, long offset) {
    return clockText(fields) + ' ' + zoneText(offset);
}

std::string beforeMessage(std::string_view date, std::string_view type) {
    std::string text;
    text.reserve(typeColumn + std::max(type.size(), typeWidth) + 1);
    text.append(date).append(1, ' ').append(type);
    // A short type is padded with spaces to typeWidth, while a longer one is kept whole and pushes
    // the column end right.
    text.resize(std::max(text.size(), date.size() + 1 + typeWidth), ' ');
    text += columnEnd;
    return text;
}

std::string entry(std::string_view date, std::string_view type, std::string_view message,
                  std::string_view further) {
    std::string text = beforeMessage(date, type);
    text += message;
    if (!further.empty()) (text += columnEnd) += further;
    text += '\n';
    return text;
}

} // namespace dormio::PowerLogLine
