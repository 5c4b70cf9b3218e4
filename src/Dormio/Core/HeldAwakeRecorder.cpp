#include "Dormio/Core/HeldAwakeRecorder.h"

#include <QCoreApplication>

namespace dormio {

namespace {

constexpr int64_t writeEvery = 300; // seconds between writes while stretches only go on

} // namespace

// Runs on the writer's one thread only.
struct HeldAwakeRecorder::Writer {
    QString path;
    bool damaged = false; // the file on disk could not be read and must be set aside by the next write
};

HeldAwakeRecorder::HeldAwakeRecorder(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)), writer_(std::make_shared<Writer>()) {
    writer_->path = path_;
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &HeldAwakeRecorder::flush);
    const StoredFile::Contents stored = StoredFile::read(path_);
    if (stored.state == StoredFile::Contents::State::missing) return;
    auto decoded =
        HeldAwake::decode(std::string_view(stored.bytes.constData(), std::size_t(stored.bytes.size())));
    if (stored.damaged() || !decoded) {
        writer_->damaged = true;
        return;
    }
    held_ = std::move(*decoded);
}

HeldAwakeRecorder::~HeldAwakeRecorder() {
    flush();
}

void HeldAwakeRecorder::record(const Sighting& sighting) {
    const HeldAwake before = held_;
    const bool began = held_.record(sighting, previous_);
    previous_ = sighting.at;
    unwritten_ = unwritten_ || !(held_ == before);
    if (began || (unwritten_ && sighting.at - lastWrite_ >= writeEvery)) {
        lastWrite_ = sighting.at;
        write();
    }
}

void HeldAwakeRecorder::flush() {
    if (unwritten_) write();
    writerQueue_.waitForDone();
}

void HeldAwakeRecorder::write() {
    unwritten_ = false;
    // A month of reads takes tens of milliseconds to encode: not on the main thread.
    writerQueue_.start([this, writer = writer_, held = held_] {
        StoredFile::Written written = StoredFile::write(writer->path, held.encode(), writer->damaged);
        if (written.setAside || !written.failure) writer->damaged = false;
        // Said on the main thread; dropped with the recorder, which waits for its writer before it goes.
        QMetaObject::invokeMethod(this, [this, written] { emit this->written(written); });
    });
}

} // namespace dormio
