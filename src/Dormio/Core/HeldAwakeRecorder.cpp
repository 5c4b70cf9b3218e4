#include "Dormio/Core/HeldAwakeRecorder.h"

#include <QCoreApplication>
#include <atomic>

namespace dormio {

// Runs on the writer's one thread only, but for the figures.
struct HeldAwakeRecorder::Writer {
    QString path;
    HeldAwake unwritten; // stretches handed over whose write failed, tried again with the next
    std::atomic<int64_t> bytes = 0, syncs = 0, folds = 0;

    StoredFile::Written append(bool sync) {
        const std::string line = unwritten.encode();
        StoredFile::Written written = StoredFile::append(path, line, sync);
        if (!written.failure) count(line, sync);
        return written;
    }

    // The whole record again as one line, without what was last seen before `before`; a damaged file is
    // set aside first, and what could be read of it is kept.
    StoredFile::Written fold(int64_t before) {
        const StoredFile::Contents stored = StoredFile::read(path);
        if (stored.state == StoredFile::Contents::State::missing && unwritten.empty()) return {};
        HeldAwake::Decoded file =
            HeldAwake::decode(std::string_view(stored.bytes.constData(), std::size_t(stored.bytes.size())));
        file.held.apply(unwritten);
        file.held.forget(before);
        const std::string text = file.held.encode();
        StoredFile::Written written = StoredFile::write(path, text, stored.damaged() || file.damaged);
        if (!written.failure) {
            count(text, true);
            ++folds;
        }
        return written;
    }

    void count(const std::string& text, bool synced) {
        bytes += int64_t(text.size());
        if (synced) ++syncs;
        unwritten = {};
    }
};

HeldAwakeRecorder::HeldAwakeRecorder(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)), writer_(std::make_shared<Writer>()) {
    writer_->path = path_;
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &HeldAwakeRecorder::flush);
}

HeldAwakeRecorder::~HeldAwakeRecorder() {
    flush();
}

void HeldAwakeRecorder::record(const Sighting& sighting) {
    const int64_t at = sighting.at;
    // Only the stretches the read before saw can go on: the record is the file's.
    const bool began = seen_.record(sighting, previous_);
    previous_ = at;
    HeldAwake seenNow;
    bool ended = false;
    HeldAwake::eachList(
        [&](const char*, auto& seen, auto& now) {
            for (auto& stretch : seen) {
                if (stretch.last == at)
                    now.push_back(std::move(stretch));
                else
                    ended = true;
            }
        },
        seen_, seenNow);
    seen_ = std::move(seenNow);
    unwritten_.apply(seen_);

    const bool fold = !lastFold_ || at < *lastFold_ || at - *lastFold_ >= foldEvery;
    if (fold) lastFold_ = at;
    if (fold || began || ended || at - lastWrite_ >= writeEvery) hand(fold, began || ended, at);
}

void HeldAwakeRecorder::record(const SeenSleep& sleep, std::function<void()> done) {
    HeldAwake change;
    change.sleeps = {sleep};
    unwritten_.apply(change);
    hand(false, true, lastWrite_, std::move(done));
}

void HeldAwakeRecorder::flush() {
    if (!unwritten_.empty()) hand(false, true, lastWrite_);
    writerQueue_.waitForDone();
}

HeldAwakeRecorder::Figures HeldAwakeRecorder::figures() const {
    return {writer_->bytes, writer_->syncs, writer_->folds};
}

void HeldAwakeRecorder::hand(bool fold, bool sync, int64_t at, std::function<void()> done) {
    lastWrite_ = at;
    writerQueue_.start([this, writer = writer_, change = std::exchange(unwritten_, {}), fold, sync, at,
                        done = std::move(done)] {
        writer->unwritten.apply(change);
        const StoredFile::Written written =
            fold ? writer->fold(at - HeldAwake::keptSeconds) : writer->append(sync);
        // Said on the main thread; dropped with the recorder, which waits for its writer before it goes.
        QMetaObject::invokeMethod(this, [this, written, done] {
            emit this->written(written);
            if (done) done();
        });
    });
}

} // namespace dormio
