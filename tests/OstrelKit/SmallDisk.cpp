#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace dormio::test {

SmallDisk::SmallDisk(const QString& folder, qint64 bytes) : folder_(QFile::encodeName(folder)) {
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
    if (!mounted_) whyNot_ = QString::fromLocal8Bit(std::strerror(errno));
}

SmallDisk::~SmallDisk() {
    // Detached, so that a file still open somewhere cannot keep the disk over the folder.
    if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
}

} // namespace dormio::test
