#pragma once

// Whether the desktop's panel has a tray, where the moon shows. Only Qt's widgets can ask the desktop and the
// core never links them: the application asks when it starts and again whenever the desktop says its tray
// came or went, and tells this layer, which the tray icon, the Window menu and the texts that name the
// moon's place follow. A test tells it what it likes.

#include <QObject>
#include <optional>

namespace dormio {

class PanelTray : public QObject {
    Q_OBJECT
public:
    // None until the desktop was asked.
    std::optional<bool> available() const { return available_; }
    void setAvailable(bool available);

signals:
    void availableChanged();

private:
    std::optional<bool> available_;
};

} // namespace dormio
