#pragma once

// Keeps "holders.json": what each live read on Linux saw keep the machine awake, of the screen, the dock and
// the battery (HeldAwake). It lives on the main thread and is the file's only writer; the log read reads the
// file as it stands.
//
// The app runs for months, so the record costs the disk little: a read adds to the file only what changed
// (the stretches that began, went on or ended), never the past; only a stretch that begins or ends is made
// to reach the disk at once; and the file is folded back to its sixty days once a day. A read's work does
// not grow with the record, which the recorder does not hold: it keeps only the stretches the last read saw.

#include "Dormio/Core/StoredFile.h"
#include "Dormio/Core/System/HeldAwake.h"
#include "OstrelKit/Background.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace dormio {

class HeldAwakeRecorder : public QObject {
    Q_OBJECT
public:
    // A stretch that only goes on is added to the file at most this often.
    static constexpr int64_t writeEvery = 300;
    // The file is folded back to its sixty days at the first read and then this often.
    static constexpr int64_t foldEvery = 86400;

    explicit HeldAwakeRecorder(QString path, QObject* parent = nullptr);
    ~HeldAwakeRecorder() override;

    const QString& path() const { return path_; }

    // Adds what a live read saw. What it sees first, and a stretch it sees end, is on disk at once, so that
    // a kill loses at most the read under way; a stretch that goes on is added every five minutes, when
    // the app quits and when the recorder goes. The first read folds the file, which sets aside a
    // damaged one, keeping what could be read of it.
    void record(const Sighting& sighting);

    // Adds a sleep as the app saw it begin, or the same sleep (by its `first`) once the machine is back. It
    // is on disk before `done` is called, on the main thread, failed or not: logind waits for the app to let
    // the machine sleep, and the sleep must be on record first.
    void record(const SeenSleep& sleep, std::function<void()> done = {});

    // Writes what is not written yet, and waits until every write handed to the writer is done.
    void flush();

    // What the record has cost the disk since the recorder began.
    struct Figures {
        int64_t bytes = 0; // handed to the file
        int64_t syncs = 0; // writes made to reach the disk before they returned
        int64_t folds = 0;
    };
    Figures figures() const;

signals:
    // What became of a write of the file, failed or not.
    void written(const dormio::StoredFile::Written& outcome);

private:
    struct Writer;
    void hand(bool fold, bool sync, int64_t at, std::function<void()> done = {});

    QString path_;
    HeldAwake seen_;                  // the stretches the last read saw
    HeldAwake unwritten_;             // the stretches changed since the last write
    std::optional<int64_t> previous_; // the last read recorded in this run
    int64_t lastWrite_ = 0;
    std::optional<int64_t> lastFold_;
    std::shared_ptr<Writer> writer_;
    Background::Queue writerQueue_; // writes land in the order they were made
};

} // namespace dormio
