#pragma once

// Where the two texts the model reads come from: the power log and the assertion listing. A file that a
// developer variable names takes precedence; otherwise `pmset` where it exists, else the Linux layer's texts.
// Each source is chosen once, when it is made, and says what it reads, so that the texts that name it name
// what is read. Every read blocks while it runs: call it off the main thread.

#include "Dormio/Core/System/LinuxPower.h"
#include "DormioKit/Assertions.h"
#include "DormioKit/Date.h"
#include "DormioKit/ProcessRunner.h"

#include <QString>
#include <memory>
#include <vector>

namespace dormio {

class PowerLogSource {
public:
    virtual ~PowerLogSource() = default;
    // The power log as it stands at `now`.
    virtual PowerLogParser::SystemLog read(Date now) = 0;
    // Whether the log is the one the Linux layer writes from the system journal and UPower's history; a log
    // in `pmset`'s own words (`pmset` itself, a file, a test's text) is not.
    virtual bool fromJournal() const { return false; }
};

class AssertionSource {
public:
    virtual ~AssertionSource() = default;
    // The assertions held at `now`.
    virtual std::vector<LiveAssertion> read(Date now) = 0;
    // Whether the listing is logind's inhibitor locks rather than a listing in `pmset`'s own words.
    virtual bool fromInhibitors() const { return false; }
};

// A power-log file, parsed as it is read and never held whole; one that cannot be read or is not UTF-8 is
// the empty log.
class FixturePowerLog final : public PowerLogSource {
public:
    explicit FixturePowerLog(QString path) : path_(std::move(path)) {}
    PowerLogParser::SystemLog read(Date now) override;

private:
    QString path_;
};

// An assertion-listing file; one that cannot be read or is not UTF-8 lists nothing.
class FixtureAssertions final : public AssertionSource {
public:
    explicit FixtureAssertions(QString path) : path_(std::move(path)) {}
    std::vector<LiveAssertion> read(Date now) override;

private:
    QString path_;
};

// `pmset -g log` where the machine has `pmset` when the source is made, else the week before `now` from the
// journal. A machine without a journal and journal files all damaged are failures that say why and what to
// do; journal files this user may not open give the log of what the app watched itself, only its stretches,
// with a notice that says so and what to do for the rest.
class SystemPowerLog final : public PowerLogSource {
public:
    // `heldAwakePath`: the file of what the live reads saw keep the machine awake (HeldAwake).
    explicit SystemPowerLog(QString heldAwakePath = {});
    PowerLogParser::SystemLog read(Date now) override;
    bool fromJournal() const override { return !pmset_; }

private:
    bool pmset_;
    QString heldAwakePath_;
};

// `pmset -g assertions` where the machine has `pmset` when the source is made, else the inhibitor locks held
// at `now`.
class SystemAssertions final : public AssertionSource {
public:
    SystemAssertions();
    std::vector<LiveAssertion> read(Date now) override;
    bool fromInhibitors() const override { return !pmset_; }

private:
    bool pmset_;
};

namespace LogSources {
// The log the Linux layer wrote from the journal, parsed; or the failure that says why there is none; or,
// where the journal is closed to the user, the log of what the app watched itself with the notice that
// says so.
PowerLogParser::SystemLog fromJournal(const LinuxPower::LogText& read);
// The file that DORMIO_LOG_FIXTURE names where the variable is set (even empty), else the system's log.
std::shared_ptr<PowerLogSource> powerLog();
// The same for DORMIO_ASSERTIONS_FIXTURE and the system's listing.
std::shared_ptr<AssertionSource> assertions();
} // namespace LogSources

} // namespace dormio
