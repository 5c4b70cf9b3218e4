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

// A whole number, as JSON holds it exactly (within 2^53).
std::optional<int64_t> whole(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    const double n = value.toDouble();
    if (!(std::abs(n) <= 0x1p53) || std::floor(n) != n) return std::nullopt;
    return int64_t(n);
}

std::optional<std::string> text(const QJsonValue& value) {
    if (!value.isString()) return std::nullopt;
    return value.toString().toStdString();
}

std::optional<SeenSpan> span(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const auto first = whole(object.value(QStringLiteral("first")));
    const auto last = whole(object.value(QStringLiteral("last")));
    if (!value.isObject() || !first || !last || *last < *first) return std::nullopt;
    return SeenSpan{*first, *last};
}

std::optional<SeenHold> hold(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const auto pid = whole(object.value(QStringLiteral("pid")));
    const auto process = text(object.value(QStringLiteral("process")));
    const auto type = text(object.value(QStringLiteral("type")));
    const auto name = text(object.value(QStringLiteral("name")));
    const auto stretch = span(value);
    if (!pid || *pid < INT32_MIN || *pid > INT32_MAX || !process || !type || !name || !stretch)
        return std::nullopt;
    return SeenHold{int32_t(*pid), *process, *type, *name, stretch->first, stretch->last};
}

std::optional<SeenCharge> charge(const QJsonValue& value) {
    const auto percent = whole(value.toObject().value(QStringLiteral("percent")));
    const QJsonValue onAC = value.toObject().value(QStringLiteral("onAC"));
    const auto stretch = span(value);
    if (!percent || *percent < 0 || *percent > 100 || !onAC.isBool() || !stretch) return std::nullopt;
    return SeenCharge{*percent, onAC.toBool(), stretch->first, stretch->last};
}

QJsonObject spanObject(const SeenSpan& span) {
    return {{QStringLiteral("first"), number(span.first)}, {QStringLiteral("last"), number(span.last)}};
}

QJsonObject holdObject(const SeenHold& hold) {
    return {{QStringLiteral("pid"), hold.pid},
            {QStringLiteral("process"), QString::fromStdString(hold.process)},
            {QStringLiteral("type"), QString::fromStdString(hold.type)},
            {QStringLiteral("name"), QString::fromStdString(hold.name)},
            {QStringLiteral("first"), number(hold.first)},
            {QStringLiteral("last"), number(hold.last)}};
}

QJsonObject chargeObject(const SeenCharge& charge) {
    return {{QStringLiteral("percent"), number(charge.percent)},
            {QStringLiteral("onAC"), charge.onAC},
            {QStringLiteral("first"), number(charge.first)},
            {QStringLiteral("last"), number(charge.last)}};
}

template <typename Item, typename Write> QJsonArray list(const std::vector<Item>& items, Write write) {
    QJsonArray array;
    for (const Item& item : items)
        array.append(write(item));
    return array;
}

// The items of the list `key` of the file, each read by `read`; an absent list holds none, when it may be
// absent. False when the list or one of its items is not what it must be.
template <typename Item, typename Read>
bool readList(const QJsonObject& file, const char* key, bool mayBeAbsent, std::vector<Item>& items,
              Read read) {
    const QJsonValue value = file.value(QLatin1String(key));
    if (value.isUndefined() && mayBeAbsent) return true;
    if (!value.isArray()) return false;
    for (const QJsonValue& element : value.toArray()) {
        std::optional<Item> item = read(element);
        if (!item) return false;
        items.push_back(std::move(*item));
    }
    return true;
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
    const auto seenAgain = [&](std::vector<SeenSpan>& spans) {
        if (!spans.empty() && goesOn(spans.back().last)) {
            spans.back().last = at;
        } else {
            spans.push_back({at, at});
            began = true;
        }
    };
    seenAgain(watched);
    if (sighting.blanked) seenAgain(*sighting.blanked ? blanked : lit);
    if (sighting.docked == true) seenAgain(docked);
    if (const auto& seen = sighting.charge) {
        SeenCharge* last = charges.empty() ? nullptr : &charges.back();
        if (last && goesOn(last->last) && last->percent == seen->percent && last->onAC == seen->onAC) {
            last->last = at;
        } else {
            charges.push_back({seen->percent, seen->onAC, at, at});
            began = true;
        }
    }
    const int64_t kept = at - keptSeconds;
    std::erase_if(holds, [&](const SeenHold& hold) { return hold.last < kept; });
    for (std::vector<SeenSpan>* spans : {&blanked, &lit, &watched, &docked})
        std::erase_if(*spans, [&](const SeenSpan& span) { return span.last < kept; });
    std::erase_if(charges, [&](const SeenCharge& charge) { return charge.last < kept; });
    return began;
}

std::string HeldAwake::encode() const {
    const QJsonObject file{{QStringLiteral("holds"), list(holds, holdObject)},
                           {QStringLiteral("blanked"), list(blanked, spanObject)},
                           {QStringLiteral("lit"), list(lit, spanObject)},
                           {QStringLiteral("watched"), list(watched, spanObject)},
                           {QStringLiteral("docked"), list(docked, spanObject)},
                           {QStringLiteral("charges"), list(charges, chargeObject)}};
    return QJsonDocument(file).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<HeldAwake> HeldAwake::decode(std::string_view bytes) {
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(bytes.data(), qsizetype(bytes.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject file = document.object();
    HeldAwake held;
    // The holders and the blanked screen were all a file held before it kept the rest.
    const bool complete = readList(file, "holds", false, held.holds, hold) &&
                          readList(file, "blanked", false, held.blanked, span) &&
                          readList(file, "lit", true, held.lit, span) &&
                          readList(file, "watched", true, held.watched, span) &&
                          readList(file, "docked", true, held.docked, span) &&
                          readList(file, "charges", true, held.charges, charge);
    if (!complete) return std::nullopt;
    return held;
}

HeldAwake HeldAwake::read(const QString& path) {
    const StoredFile::Contents contents = StoredFile::read(path);
    if (contents.state != StoredFile::Contents::State::present) return {};
    return decode(std::string_view(contents.bytes.constData(), std::size_t(contents.bytes.size())))
        .value_or(HeldAwake{});
}

} // namespace dormio
