#pragma once

// Keeps "holders.json": what each live read on Linux saw keep the machine awake, of the screen, the dock and
// the battery (HeldAwake). It lives on the main thread and is the file's only writer; the log read reads the
// file as it stands.

#include "Dormio/Core/StoredFile.h"
#include "Dormio/Core/System/HeldAwake.h"
#include "OstrelKit/Background.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace dormio {

class HeldAwakeRecorder : public QObject {
    Q_OBJECT
public:
    // Reads the file at `path`; a missing one holds nothing, and a damaged one is set aside by the first
    // write.
    explicit HeldAwakeRecorder(QString path, QObject* parent = nullptr);
    ~HeldAwakeRecorder() override;

    const QString& path() const { return path_; }
    const HeldAwake& held() const { return held_; }

    // Adds what a live read saw. The file is written when a stretch begins (a holder, the screen lit or
    // blanked, a run of reads, the dock, another charge), so that a kill loses at most the read after it,
    // and otherwise at most every five minutes while stretches go on, and when the app quits or the
    // recorder goes.
    void record(const Sighting& sighting);

    // Writes what is not written yet, and waits until every write handed to the writer is done.
    void flush();

signals:
    // What became of a write of the file, failed or not.
    void written(const dormio::StoredFile::Written& outcome);

private:
    struct Writer;
    void write();

    QString path_;
    HeldAwake held_;
    bool unwritten_ = false;
    std::optional<int64_t> previous_; // the last read recorded in this run
    int64_t lastWrite_ = 0;
    std::shared_ptr<Writer> writer_;
    Background::Queue writerQueue_; // writes land in the order they were made
};

} // namespace dormio
