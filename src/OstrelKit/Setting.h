#pragma once

// One user setting, declared once: its key in the settings file, its default, the range of values it may
// take and, for a setting a menu sets, the menu's entries. A value in range is the setting's, offered by the
// menu or not (a menu shows none of its entries for a value it does not offer); whatever else is stored
// under the key (another type, a fraction, a number out of range, text with spaces around something else)
// reads as the default and stays in the file as it is. A value assigned out of range is kept as the
// default, so what is read back is what was kept.

#include <QSettings>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace dormio {

// The lowest and the highest value a setting may take.
template <typename T> struct SettingRange {
    T lowest;
    T highest;
};

template <typename T> class Setting {
public:
    // Without a range, every value of the type is one.
    Setting(QString key, T defaultValue, std::vector<T> choices = {},
            std::optional<SettingRange<T>> range = {})
        : key_(std::move(key)), default_(defaultValue), choices_(std::move(choices)), range_(range) {}

    const QString& key() const { return key_; }
    T defaultValue() const { return default_; }
    const std::vector<T>& choices() const { return choices_; }

    T read(const QSettings& settings) const {
        const QVariant stored = settings.value(key_);
        return stored.isValid() ? kept(parsed(stored)) : default_;
    }

    // Stores the value at once and gives the value kept.
    T write(QSettings& settings, T value) const {
        const T kept = this->kept(value);
        settings.setValue(key_, kept);
        settings.sync();
        return kept;
    }

private:
    T kept(std::optional<T> value) const {
        const bool inRange = value && (!range_ || (range_->lowest <= *value && *value <= range_->highest));
        return inRange ? *value : default_;
    }

    // The settings file holds text, which another program may have written with spaces around it; a value
    // set in this run may still be of its own type.
    static std::optional<T> parsed(const QVariant& stored);

    QString key_;
    T default_;
    std::vector<T> choices_;
    std::optional<SettingRange<T>> range_;
};

template <> inline std::optional<int> Setting<int>::parsed(const QVariant& stored) {
    if (stored.typeId() == QMetaType::Int) return stored.toInt();
    if (stored.typeId() != QMetaType::QString) return std::nullopt;
    bool whole = false;
    const int value = stored.toString().trimmed().toInt(&whole);
    return whole ? std::optional(value) : std::nullopt;
}

template <> inline std::optional<bool> Setting<bool>::parsed(const QVariant& stored) {
    if (stored.typeId() == QMetaType::Bool) return stored.toBool();
    if (stored.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = stored.toString().trimmed();
    if (text == QStringLiteral("true")) return true;
    if (text == QStringLiteral("false")) return false;
    return std::nullopt;
}

} // namespace dormio
