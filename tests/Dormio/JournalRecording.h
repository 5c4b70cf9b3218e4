#pragma once

// A journal written in the test as its writers would fill their entries (the kernel, systemd-sleep and
// systemd-logind as root, the service manager as process 1, the journal's own warnings through the
// kernel's log), in the export format, and turned into a real journal file by systemd's own converter.

#include <QFile>
#include <QProcess>
#include <QString>
#include <cstdint>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace dormio {

class JournalRecording {
public:
    enum class Writer { kernel, sleep, login, manager, journald, other };

    // One boot: its wall-clock start, the time it has spent asleep so far and how far its clock is off.
    struct Boot {
        std::string id; // 32 hex digits
        int64_t start;  // seconds since 1970
        int64_t asleep = 0;
        int64_t clockError = 0; // seconds the wall clock is behind while the clock is unset
    };

    // An entry at `wall` (seconds since 1970, true time) of that boot; its stamp carries the boot's clock
    // error, its time since boot leaves out the time asleep. The entry holds the fields journald records
    // for that writer, the trusted ones and those the writer sends.
    JournalRecording& add(const Boot& boot, double wall, Writer writer, const std::string& message,
                          const std::string& unit = {}) {
        return addWithFields(boot, wall, fields(writer, boot, wall, unit, message), message);
    }

    // The same with the writer's fields as given ("NAME=value" lines).
    JournalRecording& addWithFields(const Boot& boot, double wall, const std::string& writerFields,
                                    const std::string& message) {
        text_ += "__REALTIME_TIMESTAMP=" + micro(wall - double(boot.clockError)) +
                 "\n__MONOTONIC_TIMESTAMP=" + micro(sinceBoot(boot, wall)) + "\n_BOOT_ID=" + boot.id +
                 "\n_MACHINE_ID=" + machine + "\n_HOSTNAME=thinkpad\n" + writerFields + "MESSAGE=" + message +
                 "\n\n";
        return *this;
    }

    // A lid closed at `sleep`, a suspend to `wake` and the lid opened right after.
    JournalRecording& lidNight(Boot& boot, double sleep, double wake) {
        add(boot, sleep - 1, Writer::login, "Lid closed.");
        suspend(boot, sleep, wake);
        return add(boot, wake + 1, Writer::login, "Lid opened.");
    }

    // A sleep that `user` asked for over the bus ("suspend", "hibernate", "hybrid-sleep",
    // "suspend-then-hibernate"), as systemd 252's login manager announces it as it carries it out.
    JournalRecording& asked(const Boot& boot, double wall, const std::string& action,
                            const std::string& user) {
        const std::string verb = action == "hybrid-sleep"             ? "enter hybrid sleep"
                                 : action == "suspend-then-hibernate" ? "suspend and later hibernate"
                                                                      : action;
        const std::string message = "The system will " + verb + " now!";
        std::string fields = service(
            "systemd-logind", "612", "/lib/systemd/systemd-logind", "systemd-logind.service",
            "src/login/logind-utmp.c", "warn_wall",
            "ACTION=" + action + "\nMESSAGE_ID=9e7066279dc8403da79ce4b1a69064b2\nOPERATOR=" + user + "\n",
            wall - double(boot.clockError));
        fields.replace(fields.find("PRIORITY=6"), 10, "PRIORITY=5");
        return addWithFields(boot, wall, fields, message);
    }

    // systemd-timesyncd's first synchronisation at `wall`, which sets the boot's clock right from then on;
    // `said` is its message ("Initial clock synchronization to Thu 2024-03-14 06:35:00.412066 CET.").
    JournalRecording& synchronised(Boot& boot, double wall, const std::string& said) {
        boot.clockError = 0;
        return addWithFields(
            boot, wall,
            "_TRANSPORT=journal\nPRIORITY=6\nSYSLOG_FACILITY=3\nSYSLOG_IDENTIFIER=systemd-timesyncd\n"
            "_PID=540\n_UID=997\n_GID=997\n_COMM=systemd-timesyncd\n_EXE=/usr/lib/systemd/systemd-timesyncd\n"
            "_CMDLINE=/lib/systemd/systemd-timesyncd\n_SYSTEMD_CGROUP=/system.slice/"
            "systemd-timesyncd.service\n"
            "_SYSTEMD_UNIT=systemd-timesyncd.service\n_SYSTEMD_SLICE=system.slice\n"
            "CODE_FILE=src/timesync/timesyncd-manager.c\nCODE_FUNC=manager_receive_response\n",
            said);
    }

    JournalRecording& suspend(Boot& boot, double sleep, double wake) {
        add(boot, sleep, Writer::sleep, "Entering sleep state 'suspend'...");
        add(boot, sleep, Writer::kernel, "PM: suspend entry (deep)");
        boot.asleep += int64_t(wake - sleep);
        add(boot, wake, Writer::kernel, "PM: suspend exit");
        return add(boot, wake, Writer::sleep, "System returned from sleep state.");
    }

    // What systemd-sleep's SLEEP field names: the whole operation, or only the step under way ("suspend",
    // then "hibernate"), as systemd 252 writes it.
    enum class SleepField { operation, step };

    // The operation systemd-sleep carries out from now on ("suspend-then-hibernate" while it suspends first
    // and hibernates later), which its command line and its service name; by default the one its message
    // names.
    void sleepOperation(std::string operation, SleepField field = SleepField::operation) {
        operation_ = std::move(operation);
        field_ = field;
    }

    JournalRecording& start(const Boot& boot) {
        return add(boot, double(boot.start) + 1, Writer::kernel, "Linux version 6.1.0-18-amd64");
    }

    const std::string& text() const { return text_; }

    // Writes the journal file `name` into `folder`; false when the converter is missing or fails.
    bool writeInto(const QString& folder, const QString& name = QStringLiteral("system.journal")) const {
        QProcess convert;
        convert.start(converter(),
                      {QStringLiteral("--output=") + folder + QLatin1Char('/') + name, QStringLiteral("-")});
        convert.write(text_.data(), qint64(text_.size()));
        convert.closeWriteChannel();
        return convert.waitForFinished(60000) && convert.exitStatus() == QProcess::NormalExit &&
               convert.exitCode() == 0;
    }

    // The user the tests run as, whose requests the app, run by them, tells apart.
    static std::string currentUser() {
        const passwd* entry = ::getpwuid(::geteuid());
        return entry ? entry->pw_name : "";
    }

    static QString converter() { return QStringLiteral("/lib/systemd/systemd-journal-remote"); }
    static bool canConvert() { return QFile::exists(converter()); }

private:
    static constexpr const char* machine = "5e6f1a0c9b2d4e7f8a1b2c3d4e5f6a7b";

    static std::string micro(double seconds) { return std::to_string(int64_t(seconds * 1e6)); }
    static double sinceBoot(const Boot& boot, double wall) { return wall - double(boot.start + boot.asleep); }

    // What journald records of a message of a system service (its trusted fields, and the code location
    // and message id that systemd's own logging sends), by the service's unit.
    static std::string service(const char* program, const char* pid, const char* commandLine,
                               const char* unit, const char* codeFile, const char* codeFunction,
                               const std::string& extra, double wall) {
        return std::string("_TRANSPORT=journal\nPRIORITY=6\nSYSLOG_FACILITY=3\nSYSLOG_IDENTIFIER=") +
               program + "\n_PID=" + pid + "\n_UID=0\n_GID=0\n_COMM=" + program + "\n_EXE=/usr/lib/systemd/" +
               program + "\n_CMDLINE=" + commandLine +
               "\n_CAP_EFFECTIVE=1ffffffffff\n_SYSTEMD_CGROUP=/system.slice/" + unit +
               "\n_SYSTEMD_UNIT=" + unit + "\n_SYSTEMD_SLICE=system.slice\n_SYSTEMD_INVOCATION_ID=" +
               "c0ffee00c0ffee00c0ffee00c0ffee00\nCODE_FILE=" + codeFile + "\nCODE_FUNC=" + codeFunction +
               "\n" + extra + "_SOURCE_REALTIME_TIMESTAMP=" + micro(wall - 0.000150) + "\n";
    }

    // systemd-sleep's entries carry their message id and the operation under way.
    std::string sleepFields(const std::string& message, double wall) {
        const bool starting = message.starts_with("Entering sleep state '");
        if (starting) step_ = message.substr(22, message.find('\'', 22) - 22);
        const std::string operation = operation_.empty() ? step_ : operation_;
        const std::string id =
            starting ? "6bbd95ee977941e497c48be27c254128" : "8811e6df2a8e40f58a94cea26f8ebf14";
        const bool sleepMessage = starting || message.starts_with("System returned from sleep state.") ||
                                  message.starts_with("Failed to put system to sleep.");
        return service("systemd-sleep", "4100", ("/lib/systemd/systemd-sleep " + operation).c_str(),
                       operation == "hibernate"                ? "systemd-hibernate.service"
                       : operation == "suspend-then-hibernate" ? "systemd-suspend-then-hibernate.service"
                                                               : "systemd-suspend.service",
                       "src/sleep/sleep.c", "execute",
                       sleepMessage ? "MESSAGE_ID=" + id +
                                          "\nSLEEP=" + (field_ == SleepField::step ? step_ : operation) + "\n"
                                    : std::string(),
                       wall);
    }

    static std::string loginFields(const std::string& message, double wall) {
        std::string id;
        for (const auto& [prefix, messageID] :
             {std::pair{"Lid opened.", "b72ea4a2881545a0b50e200e55b9b06f"},
              std::pair{"Lid closed.", "b72ea4a2881545a0b50e200e55b9b070"},
              std::pair{"Power key pressed", "b72ea4a2881545a0b50e200e55b9b071"}})
            if (message.starts_with(prefix)) id = messageID;
        return service("systemd-logind", "612", "/lib/systemd/systemd-logind", "systemd-logind.service",
                       "src/login/logind-button.c", "button_dispatch",
                       id.empty() ? std::string() : "MESSAGE_ID=" + id + "\n", wall);
    }

    std::string fields(Writer writer, const Boot& boot, double wall, const std::string& unit,
                       const std::string& message) {
        const std::string kernel =
            "_TRANSPORT=kernel\nPRIORITY=6\nSYSLOG_FACILITY=0\nSYSLOG_IDENTIFIER=kernel\n"
            "_SOURCE_MONOTONIC_TIMESTAMP=" +
            micro(sinceBoot(boot, wall) - 0.002) + "\n";
        const double stamp = wall - double(boot.clockError); // the writer's clock, as the entry's
        switch (writer) {
        case Writer::kernel:
            return kernel;
        case Writer::sleep:
            return sleepFields(message, stamp);
        case Writer::login:
            return loginFields(message, stamp);
        case Writer::manager:
            return "_TRANSPORT=journal\nPRIORITY=6\nSYSLOG_FACILITY=3\nSYSLOG_IDENTIFIER=systemd\n_PID=1\n_"
                   "UID=0\n"
                   "_GID=0\n_COMM=systemd\n_EXE=/usr/lib/systemd/systemd\n_CMDLINE=/sbin/init\n"
                   "_CAP_EFFECTIVE=1ffffffffff\n_SYSTEMD_CGROUP=/init.scope\n_SYSTEMD_UNIT=init.scope\n"
                   "_SYSTEMD_SLICE=-.slice\nCODE_FILE=src/core/job.c\nCODE_FUNC=job_emit_start_message\n"
                   "JOB_TYPE=start\nJOB_RESULT=done\nMESSAGE_ID=7d4958e842da4a758f6c1cdc7b36dcc5\nUNIT=" +
                   unit + "\n_SOURCE_REALTIME_TIMESTAMP=" + micro(stamp - 0.000150) + "\n";
        case Writer::journald:
            // journald's own warnings, written before it could write to its files, through the kernel's log.
            return "_TRANSPORT=kernel\nPRIORITY=4\nSYSLOG_FACILITY=3\nSYSLOG_IDENTIFIER=systemd-journald\n"
                   "_SOURCE_MONOTONIC_TIMESTAMP=" +
                   micro(sinceBoot(boot, wall) - 0.002) + "\n";
        case Writer::other:
            break;
        }
        return "_TRANSPORT=syslog\nPRIORITY=6\nSYSLOG_FACILITY=1\nSYSLOG_IDENTIFIER=gnome-shell\n_PID=3000\n"
               "_UID=1000\n_GID=1000\n_COMM=gnome-shell\n_EXE=/usr/bin/gnome-shell\n_CMDLINE=/usr/bin/"
               "gnome-shell\n"
               "_SYSTEMD_CGROUP=/user.slice/user-1000.slice/user@1000.service/session.slice/"
               "org.gnome.Shell@wayland."
               "service\n_SYSTEMD_USER_UNIT=org.gnome.Shell@wayland.service\n_SOURCE_REALTIME_TIMESTAMP=" +
               micro(stamp - 0.000150) + "\n";
    }

    std::string operation_;
    SleepField field_ = SleepField::operation;
    std::string step_ = "suspend"; // the one systemd-sleep entered last
    std::string text_;
};

} // namespace dormio
