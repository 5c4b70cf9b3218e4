/*
 * Checks that LoginItem writes, reports and removes an autostart desktop entry, working in a home
 * folder that the SystemHome fixture provides. gtest builds a new fixture for every test, so each
 * test starts with its own SystemHome. The first test follows one app through register, a repeated
 * register, unregister and a repeated unregister. The second writes entries by hand and checks
 * what status() reports for them. The third blocks the paths LoginItem needs and checks the exact
 * message each failure returns.
 */
#include "Dormio/Core/System/DesktopEntry.h"
#include "Dormio/Core/System/LoginItem.h"
#include "SystemHome.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace dormio {
namespace {

class LoginItemTest : public testing::Test {
protected:
    SystemHome home;
    // The path where the tests expect the entry: the fixture's "config" folder plus
    // "/autostart/dormio.desktop". The third test points XDG_CONFIG_HOME at that same folder
    // before each case.
    QString entryFile() const {
        return home.path(QStringLiteral("config")) + QStringLiteral("/autostart/dormio.desktop");
    }
};

TEST_F(LoginItemTest, RegisterWritesTheAutostartEntryAndUnregisterRemovesIt) {
    // Before anything is registered, status() must report notRegistered, so a leftover entry from
    // elsewhere would fail here first.
    EXPECT_EQ(LoginItem::status(), LoginItemStatus::notRegistered);
    EXPECT_EQ(LoginItem::registerApp(), std::nullopt);
    ASSERT_TRUE(QFileInfo::exists(entryFile()));
    const auto entry = DesktopEntryFile::read(entryFile());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->type, QStringLiteral("Application"));
    EXPECT_EQ(entry->name, QStringLiteral("Dormio"));
    // The Exec line must split into exactly one argument, the canonical path of the running binary
    // resolved through /proc/self/exe, with no flags after it.
    EXPECT_EQ(DesktopEntryFile::execArguments(entry->exec),
              QStringList{QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()});
    EXPECT_EQ(LoginItem::status(), LoginItemStatus::enabled);
    // Registering twice keeps one entry.
    EXPECT_EQ(LoginItem::registerApp(), std::nullopt);
    EXPECT_EQ(LoginItem::status(), LoginItemStatus::enabled);

    // A nullopt result means no failure, so the second unregister below, with no entry present,
    // must also succeed.
    EXPECT_EQ(LoginItem::unregisterApp(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(entryFile()));
    EXPECT_EQ(LoginItem::status(), LoginItemStatus::notRegistered);
    EXPECT_EQ(LoginItem::unregisterApp(), std::nullopt);
}

// status() is judged only from the entry file's contents. Hidden=true, a program that doesn't
// exist or has a relative name, and text that isn't an entry all count as not enabled. An existing
// program other than Dormio still counts as enabled.
TEST_F(LoginItemTest, StatusOfEntriesLeftByOthers) {
    struct Case {
        const char* what;
        QByteArray text;
        LoginItemStatus expected;
    };
    const Case cases[] = {
        {"switched off in the session's settings",
         "[Desktop Entry]\nType=Application\nExec=/bin/sleep\nHidden=true\n", LoginItemStatus::notRegistered},
        {"a copy of the app that has since gone",
         "[Desktop Entry]\nType=Application\nExec=/opt/gone/dormio\n", LoginItemStatus::notFound},
        {"a program by a relative name", "[Desktop Entry]\nType=Application\nExec=dormio\n",
         LoginItemStatus::notFound},
        {"not an entry at all", "garbage\n", LoginItemStatus::notRegistered},
        {"another program that exists", "[Desktop Entry]\nType=Application\nExec=\"/bin/sleep\" 1\n",
         LoginItemStatus::enabled},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same file, so no case depends on the one before it.
        home.write(QStringLiteral("config/autostart/dormio.desktop"), c.text);
        EXPECT_EQ(LoginItem::status(), c.expected) << c.what;
    }
}

// Each failure names the folder or the file it met and the system's reason. Tests run as root, where
// permissions stop nothing: a file where a folder should be and a folder where the entry should be do.
TEST_F(LoginItemTest, FailuresNameWhatFailedAndWhy) {
    const QString config = home.path(QStringLiteral("config"));
    struct Case {
        const char* what;
        std::function<void()> obstruct;
        // An empty string stands for "no failure" and is matched through value_or("") below.
        std::string registered, unregistered; // empty: no failure
    };
    const Case cases[] = {
        {"a file in the place of the configuration folder",
         [&] { home.set("XDG_CONFIG_HOME", home.write(QStringLiteral("config-file"), "x")); },
         "the folder “" + home.filePath(QStringLiteral("config-file")).toStdString() +
             "/autostart” can’t be created: Not a directory",
         ""},
        {"a file in the place of the autostart folder",
         [&] { home.write(QStringLiteral("config/autostart"), "x"); },
         "the folder “" + config.toStdString() + "/autostart” can’t be created: Not a directory", ""},
        {"a folder in the place of the entry",
         [&] { home.path(QStringLiteral("config/autostart/dormio.desktop/inside")); },
         "the file “" + entryFile().toStdString() + "” can’t be written: Is a directory",
         "the file “" + entryFile().toStdString() + "” can’t be removed: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case points XDG_CONFIG_HOME at a file, so every case first removes the folder
        // and points the variable back at it before placing its own obstruction.
        QDir(config).removeRecursively();
        home.set("XDG_CONFIG_HOME", config);
        c.obstruct();
        const auto described = [](const std::optional<std::string>& failure) { return failure.value_or(""); };
        EXPECT_EQ(described(LoginItem::registerApp()), c.registered);
        // A failed register must leave nothing that status() would count.
        EXPECT_EQ(LoginItem::status(), LoginItemStatus::notRegistered);
        // Only the third case expects unregister to fail. In the first two no entry file exists,
        // so there is nothing to remove.
        EXPECT_EQ(described(LoginItem::unregisterApp()), c.unregistered);
    }
}

} // namespace
} // namespace dormio
