#include "Dormio/Core/System/SystemJournal.h"

#include "Dormio/Core/System/JournalFacts.h"
#include "Dormio/Core/System/ShortFileGuard.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <set>
#include <string_view>
#include <systemd/sd-journal.h>
#include <unistd.h>

namespace dormio {

namespace {

using Journal = std::unique_ptr<sd_journal, decltype(&sd_journal_close)>;

// The service manager's "Starting …" and "Started …" (or "Finished …") of a unit.
constexpr std::string_view unitStarting = "MESSAGE_ID=7d4958e842da4a758f6c1cdc7b36dcc5";
constexpr std::string_view unitStarted = "MESSAGE_ID=39f53479d3a045ac8e11786248231fbf";

// The journal files the journal is read from: those of a folder, or the system's own files (not the
// users') of this machine, persistent and volatile.
std::vector<std::string> journalFiles(const std::optional<std::string>& folder) {
    QStringList folders;
    QStringList names{QStringLiteral("*.journal"), QStringLiteral("*.journal~")};
    if (folder) {
        folders << QFile::decodeName(folder->c_str());
    } else {
        sd_id128_t machine;
        char id[SD_ID128_STRING_MAX];
        if (sd_id128_get_machine(&machine) < 0) return {};
        for (const char* root : {"/var/log/journal/", "/run/log/journal/"})
            folders << QString::fromLatin1(root) + QString::fromLatin1(sd_id128_to_string(machine, id));
        names = {QStringLiteral("system.journal"), QStringLiteral("system@*.journal"),
                 QStringLiteral("system@*.journal~")};
    }
    std::vector<std::string> files;
    for (const QString& path : folders)
        for (const QString& name : QDir(path).entryList(names, QDir::Files | QDir::System | QDir::Hidden))
            files.push_back(QFile::encodeName(QDir(path).filePath(name)).toStdString());
    return files;
}

// What a journal file's header says, read without libsystemd: every step through a journal looks at
// each of its files, so only the files that reach into the time asked for are opened.
struct FileHeader {
    enum class State { readable, refused, damaged, gone };
    State state = State::damaged;
    std::optional<int64_t> oldest, newest; // its entries' times (microseconds since 1970), when it has any
};

// The journal file format: the signature "LPKSHHRH", then little-endian numbers, among them the header's
// size at byte 88, the count of entries at 152 and the times of the oldest and newest entry at 184 and 192.
FileHeader fileHeader(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {FileHeader::State::gone}; // vacuumed since the folder was listed
        return {errno == EACCES || errno == EPERM ? FileHeader::State::refused : FileHeader::State::damaged};
    }
    unsigned char header[200];
    const bool whole = ::pread(fd, header, sizeof header, 0) == ssize_t(sizeof header);
    ::close(fd);
    const auto number = [&](int at) {
        uint64_t value = 0;
        for (int i = 7; i >= 0; --i)
            value = (value << 8) | header[at + i];
        return value;
    };
    if (!whole || std::memcmp(header, "LPKSHHRH", 8) != 0 || number(88) < sizeof header) return {};
    if (number(152) == 0) return {FileHeader::State::readable};
    const auto time = [&](int at) {
        return int64_t(std::min<uint64_t>(number(at), std::numeric_limits<int64_t>::max()));
    };
    return {FileHeader::State::readable, time(184), time(192)};
}

Journal openFiles(const std::vector<std::string>& files) {
    std::vector<const char*> paths;
    for (const std::string& file : files)
        paths.push_back(file.c_str());
    paths.push_back(nullptr);
    sd_journal* journal = nullptr;
    if (sd_journal_open_files(&journal, paths.data(), 0) < 0) journal = nullptr;
    return Journal(journal, &sd_journal_close);
}

// The files that reach into the time from `since` on, opened together; one that libsystemd will not open
// is left out, as `journalctl -D` leaves it out, rather than losing the others with it.
Journal openRecent(std::vector<std::string>& recent) {
    if (recent.empty()) return Journal(nullptr, &sd_journal_close);
    if (Journal journal = openFiles(recent); journal || recent.size() == 1) return journal;
    std::erase_if(recent, [](const std::string& file) { return !openFiles({file}); });
    return recent.empty() ? Journal(nullptr, &sd_journal_close) : openFiles(recent);
}

struct OpenJournal {
    Journal journal;
    JournalAccess access;
    std::optional<int64_t> begins;
    std::vector<std::string> files = {};
};

// The journal of the files that reach into the time from `since` on, and from when on it holds every
// entry. Or why there is none: no files at all, files this user may not open, files none of which can be
// read.
OpenJournal open(const std::optional<std::string>& folder, int64_t since) {
    std::vector<std::string> recent;
    bool anyFile = false, anyReadable = false, onlyRefused = true;
    std::optional<int64_t> oldest;
    for (const std::string& file : journalFiles(folder)) {
        const FileHeader header = fileHeader(file);
        if (header.state == FileHeader::State::gone) continue;
        anyFile = true;
        onlyRefused = onlyRefused && header.state == FileHeader::State::refused;
        if (header.state != FileHeader::State::readable) continue;
        anyReadable = true;
        if (header.oldest) oldest = std::min(oldest.value_or(*header.oldest), *header.oldest);
        if (header.newest && *header.newest >= since) recent.push_back(file);
    }
    if (!anyFile) return {Journal(nullptr, &sd_journal_close), JournalAccess::none, {}};
    if (!anyReadable)
        return {Journal(nullptr, &sd_journal_close),
                onlyRefused ? JournalAccess::unreadable : JournalAccess::damaged,
                {}};
    Journal journal = openRecent(recent);
    uint64_t bytes = 0;
    if (journal && (sd_journal_get_usage(journal.get(), &bytes) < 0 || bytes == 0)) journal.reset();
    if (!journal && !recent.empty()) return {std::move(journal), JournalAccess::damaged, {}};
    std::optional<int64_t> begins;
    if (journal && oldest) begins = std::max(*oldest, since);
    return {std::move(journal), JournalAccess::read, begins, std::move(recent)};
}

// The current entry's times, boot, source and message, with its unit for the service manager's and the
// user who asked for a sleep the login manager announces.
bool current(sd_journal* journal, JournalEntry& entry) {
    uint64_t realtime = 0, monotonic = 0;
    sd_id128_t boot;
    if (sd_journal_get_realtime_usec(journal, &realtime) < 0 ||
        sd_journal_get_monotonic_usec(journal, &monotonic, &boot) < 0)
        return false;
    char bootText[SD_ID128_STRING_MAX];
    entry.realtime = int64_t(std::min<uint64_t>(realtime, std::numeric_limits<int64_t>::max()));
    entry.monotonic = int64_t(std::min<uint64_t>(monotonic, std::numeric_limits<int64_t>::max()));
    entry.bootId = sd_id128_to_string(boot, bootText);
    // One pass over the entry's fields; each is copied at once, as the next one may move the mapping.
    std::string transport, pid, uid, comm, exe, sleep, service;
    const std::pair<std::string_view, std::string*> wanted[] = {{"_TRANSPORT=", &transport},
                                                                {"_PID=", &pid},
                                                                {"_UID=", &uid},
                                                                {"_COMM=", &comm},
                                                                {"_EXE=", &exe},
                                                                {"_SYSTEMD_UNIT=", &service},
                                                                {"MESSAGE=", &entry.message},
                                                                {"UNIT=", &entry.unit},
                                                                {"SLEEP=", &sleep},
                                                                {"OPERATOR=", &entry.requestedBy}};
    const void* data = nullptr;
    size_t length = 0;
    entry.message.clear();
    entry.unit.clear();
    entry.requestedBy.clear();
    for (sd_journal_restart_data(journal); sd_journal_enumerate_data(journal, &data, &length) > 0;) {
        const std::string_view field(static_cast<const char*>(data), length);
        for (const auto& [name, value] : wanted)
            if (field.starts_with(name)) *value = field.substr(name.size());
    }
    entry.source = JournalFacts::source({transport, pid, uid, comm, exe});
    entry.operation = entry.source == JournalFacts::sleepSource ? JournalFacts::sleepOperation(sleep, service)
                                                                : std::string();
    return true;
}

void match(sd_journal* journal, std::string_view field) {
    sd_journal_add_match(journal, field.data(), field.size());
}

// Keeps only the entries of the sources the log is written from; the checks on who really wrote an
// entry follow once it is read (JournalFacts::source).
void matchSources(sd_journal* journal) {
    match(journal, "_TRANSPORT=kernel");
    match(journal, "_TRANSPORT=driver");
    sd_journal_add_disjunction(journal);
    match(journal, "_COMM=systemd-sleep");
    match(journal, "_COMM=systemd-logind");
    sd_journal_add_disjunction(journal);
    match(journal, "_PID=1");
    match(journal, unitStarting);
    match(journal, unitStarted);
}

class Walk {
public:
    Walk(sd_journal* journal, int64_t since) : journal_(journal), since_(since) {}

    // Whether a step through the journal failed on the way.
    bool failed() const { return failed_; }

    JournalRead run() {
        JournalEntry last;
        sd_journal_flush_matches(journal_);
        if (sd_journal_seek_tail(journal_) < 0 || !previous() || !current(journal_, last)) return finished();
        // `last` is the newest entry of its boot, of any source: a boot that ended before the week is
        // wholly before it, and so are all the older ones.
        while (last.realtime >= since_) {
            met_.insert(last.bootId);
            const int64_t bootClock = powerEntries(last);
            const std::optional<JournalEntry> first = firstOf(last.bootId);
            if (first && first->monotonic + bootClock >= since_) read_.bootStarts.push_back(*first);
            read_.bootEnds.push_back(last);
            // Wall-clock time minus time since boot is the boot's start plus its time asleep, so a boot
            // whose last entry says it began before the week leaves none older to read.
            if (last.realtime - last.monotonic < since_ || !first || !lastBefore(last)) break;
        }
        return finished();
    }

private:
    // The boot's sleep and wake messages, newest first, back to where the boot's own clock shows them
    // before the week. An entry stamped before the week but not shown before it by the boot's later
    // entries (a board without a clock starts a boot months back until time is set) is left out and
    // never ends the walk. Gives the least wall-clock time minus time since boot that the kept entries
    // show.
    int64_t powerEntries(const JournalEntry& last) {
        int64_t bootClock = last.realtime - last.monotonic;
        sd_journal_flush_matches(journal_);
        matchSources(journal_);
        sd_journal_add_conjunction(journal_);
        match(journal_, "_BOOT_ID=" + last.bootId);
        if (sd_journal_seek_tail(journal_) < 0) return bootClock;
        JournalEntry entry;
        while (previous()) {
            if (!current(journal_, entry)) continue;
            if (entry.monotonic + bootClock < since_) break;
            if (entry.realtime < since_) continue;
            if (!JournalFacts::classify(entry.source, entry.message)) continue;
            bootClock = std::min(bootClock, entry.realtime - entry.monotonic);
            newestFirst_.push_back(entry);
        }
        return bootClock;
    }

    // The boot's first entry, with where it stands in the journal.
    std::optional<JournalEntry> firstOf(const std::string& boot) {
        sd_journal_flush_matches(journal_);
        match(journal_, "_BOOT_ID=" + boot);
        JournalEntry entry;
        char* cursor = nullptr;
        if (sd_journal_seek_head(journal_) < 0 || !next() || !current(journal_, entry) ||
            sd_journal_get_cursor(journal_, &cursor) < 0)
            return std::nullopt;
        firstCursor_ = cursor;
        std::free(cursor);
        return entry;
    }

    // The newest entry of the boot before the one whose first entry was found last, in the journal's
    // order: the entry just before that first one, past any of boots already read.
    bool lastBefore(JournalEntry& last) {
        sd_journal_flush_matches(journal_);
        if (sd_journal_seek_cursor(journal_, firstCursor_.c_str()) < 0) return false;
        while (previous())
            if (current(journal_, last) && !met_.contains(last.bootId)) return true;
        return false;
    }

    // A step that fails, rather than meeting the end, means a file that is damaged or was cut short.
    bool previous() { return stepped(sd_journal_previous(journal_)); }
    bool next() { return stepped(sd_journal_next(journal_)); }
    bool stepped(int result) {
        failed_ = failed_ || result < 0;
        return result > 0;
    }

    JournalRead finished() {
        read_.entries.assign(newestFirst_.rbegin(), newestFirst_.rend());
        std::reverse(read_.bootStarts.begin(), read_.bootStarts.end());
        std::reverse(read_.bootEnds.begin(), read_.bootEnds.end());
        return std::move(read_);
    }

    sd_journal* journal_;
    int64_t since_;
    bool failed_ = false;
    std::set<std::string> met_;
    std::string firstCursor_;
    std::vector<JournalEntry> newestFirst_;
    JournalRead read_;
};

} // namespace

JournalRead SystemJournal::read(int64_t since) {
    // A file cut short while it was read is left out by reading again: its header then says so.
    for (int attempt = 0;; ++attempt) {
        const ShortFileGuard guard;
        OpenJournal opened = open(folder_, since);
        if (!opened.journal) return {opened.access, {}, {}, {}, opened.begins};
        if (opened_) opened_(opened.files);
        Walk walk(opened.journal.get(), since);
        JournalRead read = walk.run();
        read.begins = opened.begins;
        if (attempt > 0 || !(walk.failed() || guard.metShortFile())) return read;
    }
}

} // namespace dormio
