// When the desktop suspends the machine by itself, read as the app reads it: `gsettings` on GNOME's power
// settings, here kept in a key file beside the schema GNOME's settings daemon installs.

#include "Dormio/Core/System/AutoSuspend.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dormio {
namespace {

// The keys of GNOME 43's power settings that tell when it suspends, with their defaults.
constexpr const char* schema = R"(<?xml version="1.0" encoding="UTF-8"?>
<schemalist>
  <enum id="org.gnome.settings-daemon.GsdPowerActionType">
    <value nick="blank" value="0"/>
    <value nick="suspend" value="1"/>
    <value nick="shutdown" value="2"/>
    <value nick="hibernate" value="3"/>
    <value nick="interactive" value="4"/>
    <value nick="nothing" value="5"/>
    <value nick="logout" value="6"/>
  </enum>
  <schema id="org.gnome.settings-daemon.plugins.power" path="/org/gnome/settings-daemon/plugins/power/">
    <key name="sleep-inactive-ac-timeout" type="i"><default>1200</default></key>
    <key name="sleep-inactive-ac-type" enum="org.gnome.settings-daemon.GsdPowerActionType">
      <default>'suspend'</default>
    </key>
    <key name="sleep-inactive-battery-timeout" type="i"><default>1200</default></key>
    <key name="sleep-inactive-battery-type" enum="org.gnome.settings-daemon.GsdPowerActionType">
      <default>'suspend'</default>
    </key>
  </schema>
</schemalist>
)";

// Sets an environment variable for the object's lifetime and puts back what was there before when
// it is destroyed. Because the environment is shared by the whole process, this keeps the
// gsettings setup of one test from reaching any later test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        // `had_` tells a variable that was unset from one set to an empty value, since `qgetenv`
        // gives an empty array for both. An unset one is unset again rather than left set to
        // empty.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// Each case runs the real gsettings tool against a schema compiled into a temporary directory,
// with the keyfile backend keeping its settings under that directory too. The user's own settings
// are neither read nor changed.
TEST(AutoSuspend, TheUsersOwnSettingsSayWhenTheDesktopSuspends) {
    // Skips the test, rather than failing it, on a machine without GLib's command-line tools.
    if (QStandardPaths::findExecutable("gsettings").isEmpty() ||
        QStandardPaths::findExecutable("glib-compile-schemas").isEmpty())
        GTEST_SKIP() << "GLib's gsettings tools are not installed";
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("schemas"));
    QFile file(dir.filePath("schemas/org.gnome.settings-daemon.plugins.power.gschema.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(schema);
    file.close();
    // The compiler writes the compiled schema into the same directory, and only a zero exit status
    // lets the test go on.
    ASSERT_EQ(QProcess::execute("glib-compile-schemas", {dir.filePath("schemas")}), 0);
    // These guards are declared after `dir`, so they are destroyed first and the variables are
    // restored before the directory is removed.
    const ScopedEnv schemas("GSETTINGS_SCHEMA_DIR", dir.filePath("schemas").toLocal8Bit());
    const ScopedEnv backend("GSETTINGS_BACKEND", "keyfile");
    const ScopedEnv config("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());

    struct Case {
        const char* what;
        QByteArray settings; // the key file's group, as `gsettings set` leaves it
        std::optional<int64_t> onBattery, onCharger;
    };
    // An empty group leaves every key at the schema's default of 1200. A type other than suspend
    // or hibernate ('nothing', 'blank') reads as never suspending, and so does a timeout of 0.
    // Hibernate counts, with its own timeout.
    const Case cases[] = {
        {"GNOME's defaults", "", 1200, 1200},
        {"after ten minutes on battery", "sleep-inactive-battery-timeout=600\n", 600, 1200},
        {"automatic suspend off on the charger", "sleep-inactive-ac-type='nothing'\n", 1200, std::nullopt},
        {"never on battery", "sleep-inactive-battery-timeout=0\n", std::nullopt, 1200},
        {"hibernating after an hour on the charger",
         "sleep-inactive-ac-type='hibernate'\nsleep-inactive-ac-timeout=3600\n", 1200, 3600},
        {"only blanking on battery", "sleep-inactive-battery-type='blank'\n", std::nullopt, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(dir.filePath("config/glib-2.0/settings"));
        QFile keyfile(dir.filePath("config/glib-2.0/settings/keyfile"));
        ASSERT_TRUE(keyfile.open(QIODevice::WriteOnly));
        // Opening the file write-only truncates it, so each case sees only its own keys and none
        // left from the case before.
        keyfile.write("[org/gnome/settings-daemon/plugins/power]\n" + c.settings);
        keyfile.close();
        const AutoSuspend read = AutoSuspend::ofThisUser();
        EXPECT_FALSE(read.user.empty());
        EXPECT_EQ(read.onBattery, c.onBattery);
        EXPECT_EQ(read.onCharger, c.onCharger);
    }
}

// Text that is no gsettings output falls back to the schema's defaults for both power sources.
// With the power source unknown, `delay` takes the smaller known figure: 900 when only the charger
// has one, 300 of 300 and 900.
TEST(AutoSuspend, WithoutTheSettingsItIsGnomesDefaultDelay) {
    const AutoSuspend none = AutoSuspend::parse("anna", "No such schema");
    EXPECT_EQ(none.onBattery, 1200);
    EXPECT_EQ(none.onCharger, 1200);
    const AutoSuspend mixed{"anna", std::nullopt, 900};
    EXPECT_EQ(mixed.delay(true), std::nullopt);
    EXPECT_EQ(mixed.delay(false), 900);
    EXPECT_EQ(mixed.delay(std::nullopt), 900); // the power source not known: the earliest it may have been
    EXPECT_EQ((AutoSuspend{"anna", 300, 900}.delay(std::nullopt)), 300);
}

} // namespace
} // namespace dormio
