// What the user hears when the history or the energy file can't be kept, or was damaged and set aside: once,
// in a toast in the shape of the app's other failure sentences, with the system's own reason, and on stderr.

#include "DamagedCopies.h"
#include "Dormio/Core/EnergyRecorder.h"
#include "FileSizeLimit.h"
#include "StoreTests.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <functional>

namespace dormio::testing {
namespace {

// The app's lines on stderr ("Dormio: …") while one of these lives.
class Said {
public:
    Said() { before_ = qInstallMessageHandler(&Said::hold); }
    ~Said() { qInstallMessageHandler(before_); }
    static QStringList& lines() {
        static QStringList held;
        return held;
    }

private:
    static void hold(QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.startsWith(QStringLiteral("Dormio: "))) lines() << text;
    }
    QtMessageHandler before_ = nullptr;
};

class StoreSaveNoticesTest : public StoreTest {
protected:
    void TearDown() override {
        ASSERT_TRUE(limitFileSize(RLIM_INFINITY));
        StoreTest::TearDown();
        Said::lines().clear();
    }
    Said said;
};

// Each way the history can't be written is told once with its reason while it lasts; the nights stay shown;
// once the history is written again, a new failure is told again.
TEST_F(StoreSaveNoticesTest, AHistoryThatCannotBeWrittenIsToldOnce) {
    struct Case {
        const char* name;
        std::function<void()> obstruct, clear;
        QString toast;   // the toast, with %1 for the support folder
        QString stderr_; // the line on stderr, likewise
    };
    const std::vector<Case> cases = {
        {"a support folder that can't be made",
         [this] {
             QDir(supportDir()).removeRecursively();
             writeFile(supportDir(), "a file where the folder should be");
         },
         [this] { QFile::remove(supportDir()); },
         "Can’t make the folder “%1” for the history: Not a directory. Dormio will try again.",
         "Dormio: couldn’t make the folder “%1”: Not a directory"},
        {"a file-size limit", [] { ASSERT_TRUE(limitFileSize(512)); },
         [] { ASSERT_TRUE(limitFileSize(RLIM_INFINITY)); },
         "Can’t save the history “nights.json”: File too large. Dormio will try again.",
         "Dormio: couldn’t write “%1/nights.json”: File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(supportDir()).removeRecursively();
        Said::lines().clear();
        // The log is written with nothing in the way, which a file-size limit would be.
        const auto read = [&](int nights, bool obstructed) {
            c.clear();
            writeLog(recentNights(nights));
            if (obstructed) c.obstruct();
            readLogOnce();
        };
        Store& s = makeStore();
        read(3, true);
        EXPECT_EQ(toastText(), c.toast.arg(supportDir()));
        EXPECT_EQ(toastSymbol(), ToastSymbols::failed);
        EXPECT_EQ(s.nights().size(), 3u);
        EXPECT_EQ(Said::lines(), QStringList{c.stderr_.arg(supportDir())});

        // Told once: a later read that fails the same way says nothing more.
        toast.clear();
        read(4, true);
        EXPECT_EQ(toastText(), QString());
        EXPECT_EQ(s.nights().size(), 4u);
        EXPECT_EQ(Said::lines().size(), 1);

        // Written again, then failing again: told again.
        read(4, false);
        ASSERT_TRUE(QFile::exists(historyPath()));
        EXPECT_EQ(toastText(), QString());
        read(5, true);
        EXPECT_EQ(toastText(), c.toast.arg(supportDir()));
        EXPECT_EQ(Said::lines().size(), 2);
        c.clear();
        store.reset();
    }
}

// A damaged history set aside is named: on stderr with both paths, and in the toast by where its nights are
// kept, once.
TEST_F(StoreSaveNoticesTest, ADamagedHistorySetAsideIsNamedOnce) {
    writeLog(recentNights(2));
    writeFile(historyPath(), "{damaged");
    Store& s = makeStore();
    readLogOnce();
    const QStringList copies = damagedCopies(historyPath());
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(toastText(),
              "The history “nights.json” was damaged: its nights are kept in “" + copies[0] + "”.");
    EXPECT_EQ(Said::lines(),
              QStringList{"Dormio: the history “" + historyPath() + "” was damaged and is kept as “" +
                          copies[0] + "”; a new one is written in its place"});

    toast.clear();
    writeLog(recentNights(3));
    readLogOnce();
    EXPECT_EQ(toastText(), QString());
    EXPECT_EQ(Said::lines().size(), 1);
    EXPECT_EQ(s.nights().size(), 3u);
}

// The energy file goes the same way: a write that fails, and a damaged file set aside.
TEST_F(StoreSaveNoticesTest, TheEnergyFileIsToldTheSameWay) {
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<QString()> toast;
    };
    const std::vector<Case> cases = {
        {"a support folder that can't be made",
         [this] { writeFile(supportDir(), "a file where the folder should be"); },
         [this] {
             return "Can’t make the folder “" + supportDir() +
                    "” for the energy history: Not a directory. Dormio will try again.";
         }},
        {"a damaged file",
         [this] {
             QDir().mkpath(supportDir());
             writeFile(supportDir() + "/energy.json", "{bad");
         },
         [this] {
             return "The energy history “energy.json” was damaged: its samples are kept in “" +
                    damagedCopies(supportDir() + "/energy.json").value(0) + "”.";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(supportDir()).removeRecursively();
        QFile::remove(supportDir());
        c.before();
        Store& s = makeStore();
        QSignalSpy written(&s.energy(), &EnergyRecorder::written);
        s.energy().clear();
        ASSERT_TRUE(written.wait(5000));
        EXPECT_EQ(toastText(), c.toast());
        toast.clear();
        s.energy().clear();
        ASSERT_TRUE(written.wait(5000));
        EXPECT_EQ(toastText(), QString());
        store.reset();
    }
}

} // namespace
} // namespace dormio::testing
