#pragma once

// The systemd journal read through libsystemd: the machine's own, or the journal files of one folder.

#include "Dormio/Core/System/JournalEntry.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dormio {

class SystemJournal final : public JournalSource {
public:
    // The files a read opened, handed over before they are read.
    using Opened = std::function<void(const std::vector<std::string>& files)>;

    // Without a folder, the local machine's system journal of all the boots it keeps. `opened` sees the
    // files of each read as it opens them (tests cut one short there).
    explicit SystemJournal(std::optional<std::string> folder = std::nullopt, Opened opened = {})
        : folder_(std::move(folder)), opened_(std::move(opened)) {}

    // Walks back boot by boot from the newest, each from its last entry, keeping the messages of
    // systemd-sleep, systemd-logind, the kernel, the journal and the service manager's unit starts, and
    // stops after the boot that began before `since` or at one that ended before it. Only the boots met
    // are looked up, however many the journal keeps. A file that cannot be opened, is cut short or turns
    // short while it is read is left out and the others are read; the journal is unreadable only when
    // this user may open none of its files.
    JournalRead read(int64_t since) override;

private:
    std::optional<std::string> folder_;
    Opened opened_;
};

} // namespace dormio
