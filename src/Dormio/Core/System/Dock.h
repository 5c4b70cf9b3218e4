#pragma once

// Whether logind says the machine is docked: a laptop on a docking station or with an external display
// attached, whose shut lid does not put it to sleep.

#include <QDBusConnection>
#include <optional>

namespace dormio {

class DockSource {
public:
    virtual ~DockSource() = default;
    // None when logind does not answer.
    virtual std::optional<bool> docked() = 0;
};

// logind's Docked property on the system bus, connected to at the first read, off the main thread: a bus
// that never answers holds up no more than the read.
class LogindDock final : public DockSource {
public:
    LogindDock() = default;
    explicit LogindDock(QDBusConnection system) : system_(std::move(system)) {}
    std::optional<bool> docked() override;

private:
    std::optional<QDBusConnection> system_;
};

} // namespace dormio
