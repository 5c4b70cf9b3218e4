#pragma once

// How a test's failure message shows what became of a write.

#include "Dormio/Core/StoredFile.h"

#include <ostream>

namespace dormio::StoredFile {

inline void PrintTo(const Failure& failure, std::ostream* out) {
    *out << failure.sentence().toStdString();
}

inline void PrintTo(const Written& written, std::ostream* out) {
    *out << (written.failure ? written.failure->sentence().toStdString() : "written");
    if (written.setAside) *out << ", set aside as " << written.setAside->toStdString();
}

} // namespace dormio::StoredFile
