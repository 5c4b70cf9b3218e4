#include "Dormio/Core/System/HeldAwake.h"

#include "Dormio/Core/StoredFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace dormio {

namespace {

bool sameHolder(const SeenHold& a, const SeenHold& b) {
    return a.pid == b.pid && a.process == b.process && a.type == b.type && a.name == b.name;
}

QJsonValue number(int64_t value) {
    return QJsonValue(double(value));
}

// A whole number of seconds, as JSON holds it exactly (within 2^53).
std::optional<int64_t> seconds(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double n = value.toDouble();
    if (!(std::abs(n) <= 0x1p53) || std::floor(n) != n) return std::nullopt;
    return int64_t(n);
}

std::optional<std::string> text(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    return value.toString().toStdString();
}

std::optional<SeenSpan> span(const QJsonObject& object) {
    const auto first = seconds(object.value(QStringLiteral("first")));
    const auto last = seconds(object.value(QStringLiteral("last")));
    if (!first || !last || *last < *first) return std::nullopt;
    return SeenSpan{*first, *last};
}

} // namespace

bool HeldAwake::record(const Sighting& sighting, std::optional<int64_t> previous) {
    const int64_t at = sighting.at;
    const bool soon = previous && *previous <= at && at - *previous <= gapSeconds;
    const auto goesOn = [&](int64_t last) { return soon && last == *previous; };
    bool began = false;
    for (const SeenHold& seen : sighting.holds) {
        const auto held = std::find_if(holds.rbegin(), holds.rend(), [&](const SeenHold& hold) {
            return sameHolder(hold, seen) && goesOn(hold.last);
        });
        if (held != holds.rend()) {
            held->last = at;
            continue;
        }
        SeenHold hold = seen;
        hold.first = hold.last = at;
        holds.push_back(std::move(hold));
        began = true;
    }
    if (sighting.blanked == true) {
        if (!blanked.empty() && goesOn(blanked.back().last)) {
            blanked.back().last = at;
        } else {
            blanked.push_back({at, at});
            began = true;
        }
    }
    std::erase_if(holds, [&](const SeenHold& hold) { return hold.last < at - keptSeconds; });
    std::erase_if(blanked, [&](const SeenSpan& span) { return span.last < at - keptSeconds; });
    return began;
}

std::string HeldAwake::encode() const {
    QJsonArray holdList, blankList;
    for (const SeenHold& hold : holds)
        holdList.append(QJsonObject{{QStringLiteral("pid"), hold.pid},
                                    {QStringLiteral("process"), QString::fromStdString(hold.process)},
                                    {QStringLiteral("type"), QString::fromStdString(hold.type)},
                                    {QStringLiteral("name"), QString::fromStdString(hold.name)},
                                    {QStringLiteral("first"), number(hold.first)},
                                    {QStringLiteral("last"), number(hold.last)}});
    for (const SeenSpan& span : blanked)
        blankList.append(QJsonObject{{QStringLiteral("first"), number(span.first)},
                                     {QStringLiteral("last"), number(span.last)}});
    const QJsonObject file{{QStringLiteral("holds"), holdList}, {QStringLiteral("blanked"), blankList}};
    return QJsonDocument(file).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<HeldAwake> HeldAwake::decode(std::string_view bytes) {
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(bytes.data(), qsizetype(bytes.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonValue holdList = document.object().value(QStringLiteral("holds"));
    const QJsonValue blankList = document.object().value(QStringLiteral("blanked"));
    if (!holdList.isArray() || !blankList.isArray()) return std::nullopt;
    HeldAwake held;
    for (const QJsonValue& value : holdList.toArray()) {
        const QJsonObject object = value.toObject();
        const auto pid = seconds(object.value(QStringLiteral("pid")));
        const auto process = text(object.value(QStringLiteral("process")));
        const auto type = text(object.value(QStringLiteral("type")));
        const auto name = text(object.value(QStringLiteral("name")));
        const auto stretch = span(object);
        if (!value.isObject() || !pid || *pid < INT32_MIN || *pid > INT32_MAX || !process || !type || !name ||
            !stretch)
            return std::nullopt;
        held.holds.push_back({int32_t(*pid), *process, *type, *name, stretch->first, stretch->last});
    }
    for (const QJsonValue& value : blankList.toArray()) {
        const auto stretch = span(value.toObject());
        if (!value.isObject() || !stretch) return std::nullopt;
        held.blanked.push_back(*stretch);
    }
    return held;
}

HeldAwake HeldAwake::read(const QString& path) {
    const StoredFile::Contents contents = StoredFile::read(path);
    if (contents.state != StoredFile::Contents::State::present) return {};
    return decode(std::string_view(contents.bytes.constData(), std::size_t(contents.bytes.size())))
        .value_or(HeldAwake{});
}

} // namespace dormio
