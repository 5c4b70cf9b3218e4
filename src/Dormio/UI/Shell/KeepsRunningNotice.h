#pragma once

// Where the desktop has no tray, closing the main window leaves nothing of Dormio on screen while it keeps
// watching; a user who cannot see that it runs takes it to have quit. The first such close says so, and how
// the window comes back; the settings keep that it was said, and it is never said again.

#include <QMessageBox>
#include <QObject>
#include <QPointer>

namespace dormio {

class Store;

class KeepsRunningNotice : public QObject {
public:
    static const QString question;
    static const QString message;

    // Listens for the closes of `window`.
    KeepsRunningNotice(Store& store, QWidget& window, QObject* parent = nullptr);
    ~KeepsRunningNotice() override;

    // The notice while it is up, else null.
    QMessageBox* box() const { return box_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open();

    Store& store_;
    QPointer<QMessageBox> box_;
};

} // namespace dormio
