#pragma once

// The few fields of a systemd journal entry that the power log is written from, and the interface of
// whatever reads them: the system's journal through libsystemd, or a recorded export in the tests.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dormio {

struct JournalEntry {
    int64_t realtime = 0;  // microseconds since 1970 by the wall clock when the entry was written
    int64_t monotonic = 0; // microseconds since its boot, not counting time asleep
    std::string bootId;
    std::string source; // who wrote it (JournalFacts::source); empty for anyone else
    std::string message;
    std::string unit = {}; // UNIT: the unit a message of the service manager is about
    // The operation that systemd-sleep carries out ("suspend-then-hibernate" while it suspends first and
    // hibernates later), from its SLEEP field and its service (JournalFacts::sleepOperation); empty for
    // anyone else's entries
    std::string operation = {};
    // OPERATOR: the user who asked the login manager for the sleep it announces; empty for other entries
    std::string requestedBy = {};
};

// What reading the journal gave: its entries; or that there is no journal; or journal files that this user
// may not open, every one of them (the system's journal is for root and two groups); or files none of
// which can be read for other reasons (cut short, not journal files).
enum class JournalAccess { read, none, unreadable, damaged };

struct JournalRead {
    JournalAccess access = JournalAccess::read;
    std::vector<JournalEntry> entries;    // the power-related entries, oldest first
    std::vector<JournalEntry> bootStarts; // the first entry the journal keeps of each boot, oldest first
    std::vector<JournalEntry> bootEnds;   // the last entry of each boot, of any source, oldest first
    // Microseconds since 1970 from which on the journal holds every entry it was asked for: its oldest
    // entry, or the time asked from when it holds older ones; none when it holds nothing.
    std::optional<int64_t> begins = std::nullopt;
};

class JournalSource {
public:
    virtual ~JournalSource() = default;
    // The power-related entries of the boots that reach into the time at or after `since` (microseconds
    // since 1970), with the first and last entries of those boots.
    virtual JournalRead read(int64_t since) = 0;
};

} // namespace dormio
