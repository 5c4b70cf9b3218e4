#pragma once

// Whether the desktop session's screen saver has blanked the screen: GNOME's, or that of any session that
// answers the freedesktop.org screen saver interface, on the session bus.

#include <QDBusConnection>
#include <optional>

namespace dormio {

class ScreenSaverSource {
public:
    virtual ~ScreenSaverSource() = default;
    // None when no screen saver answers.
    virtual std::optional<bool> blanked() = 0;
};

class BusScreenSaver final : public ScreenSaverSource {
public:
    explicit BusScreenSaver(QDBusConnection session = QDBusConnection::sessionBus())
        : session_(std::move(session)) {}
    std::optional<bool> blanked() override;

private:
    QDBusConnection session_;
};

} // namespace dormio
