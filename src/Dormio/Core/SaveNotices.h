#pragma once

// What the user is told of the files the app keeps writing in its support folder: a write that fails, and a
// damaged file set aside for a new one. Each is told once, in a toast and on stderr: a failure is told again
// only after that file was written in between, or when it fails for another reason.

#include "Dormio/Core/StoredFile.h"

#include <QString>
#include <map>

namespace dormio {

class Toast;

// A file as the user's sentences name it.
struct KeptFile {
    QString name;     // what it is, as a sentence begins with it: "the history"
    QString contents; // what it holds, as its own and in the plural: "its nights"
};

class SaveNotices {
public:
    explicit SaveNotices(Toast& toast);

    // What became of a write of `file` at `path`. On the main thread.
    void tell(const KeptFile& file, const QString& path, const StoredFile::Written& written);

    // The toast's sentences.
    static QString failureSentence(const KeptFile& file, const QString& path,
                                   const StoredFile::Failure& failure);
    static QString setAsideSentence(const KeptFile& file, const QString& path, const QString& aside);

private:
    Toast& toast_;
    std::map<QString, StoredFile::Failure> told_; // by path, the failure told last, while it lasts
};

} // namespace dormio
