#pragma once

// A small disk for a test to fill: a tmpfs of a given size mounted over a folder for the life of the object,
// where the machine lets the test mount one (root, or the capability to mount); elsewhere it says why not.

#include <QByteArray>
#include <QString>

namespace dormio::test {

class SmallDisk {
public:
    SmallDisk(const QString& folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return mounted_; }
    // The system's reason when it could not be mounted.
    QString whyNot() const { return whyNot_; }

private:
    QByteArray folder_;
    bool mounted_ = false;
    QString whyNot_;
};

} // namespace dormio::test
