#include "FileSizeLimit.h"
#include "LoopbackServer.h"
#include "OstrelKit/Updater/FileSink.h"
#include "OstrelKit/Updater/Transfer.h"

#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace dormio {
namespace {

using namespace test;

QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// A sink that takes what it is given and refuses, in words of its own, at the write or the finish it was
// told to refuse at.
class RefusingSink final : public TransferSink {
public:
    int refuseWrite = 0; // the first write is 1; 0 refuses none
    bool refuseFinish = false;
    QByteArray taken;
    int writes = 0;
    int finishes = 0;

    std::optional<QString> write(QByteArrayView bytes) override {
        if (++writes == refuseWrite) return QStringLiteral("refused at write %1").arg(writes);
        taken.append(bytes);
        return std::nullopt;
    }
    std::optional<QString> finish() override {
        ++finishes;
        if (refuseFinish) return QStringLiteral("refused at the finish");
        return std::nullopt;
    }
};

// A body that arrives in several pieces: whichever of its writes, or the finish after them, the sink refuses,
// the transfer fails with the sink's own words for that step, and nothing more is handed to the sink.
TEST(TransferSink, ASinkThatRefusesEndsTheTransferWithItsOwnWords) {
    QByteArray body(512 * 1024, '\0');
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(body.data()), body.size() / 4);
    LoopbackServer server;
    server.serve("/archive.zip", {200, body, std::nullopt, std::nullopt, {}, /*paced=*/true});
    QNetworkAccessManager network;
    struct Case {
        int refuseWrite;
        bool refuseFinish;
        Transfer::Outcome outcome;
        QString error;
    };
    const Case cases[] = {
        {1, false, Transfer::Outcome::failed, "refused at write 1"},
        {2, false, Transfer::Outcome::failed, "refused at write 2"},
        {4, false, Transfer::Outcome::failed, "refused at write 4"},
        {0, true, Transfer::Outcome::failed, "refused at the finish"},
        {0, false, Transfer::Outcome::ok, ""},
    };
    for (const Case& c : cases) {
        RefusingSink sink;
        sink.refuseWrite = c.refuseWrite;
        sink.refuseFinish = c.refuseFinish;
        const Transfer::Options options{body.size(), std::chrono::seconds(5), std::chrono::seconds(20),
                                        "tests", &sink};
        std::optional<Transfer::Result> result;
        QObject owner;
        Transfer::get(network, QUrl(server.url("/archive.zip")), options, &owner, {},
                      [&](const Transfer::Result& done) { result = done; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000)) << c.refuseWrite;
        EXPECT_EQ(result->outcome, c.outcome) << c.refuseWrite << " " << c.refuseFinish;
        EXPECT_EQ(result->error.toStdString(), c.error.toStdString())
            << c.refuseWrite << " " << c.refuseFinish;
        if (c.refuseWrite) {
            EXPECT_EQ(sink.writes, c.refuseWrite) << "no write after a refusal";
        }
        EXPECT_EQ(sink.finishes, c.refuseWrite ? 0 : 1) << "finished once, after a body that came whole";
        if (c.outcome == Transfer::Outcome::ok) {
            EXPECT_EQ(sink.taken, body);
        }
    }
}

// A file that can take no more, however the bytes come: a write cut short is followed by the one that
// says why, so the reason is the system's own wherever the file fills (here at a file-size limit, as on a
// full disk), and what came before it is in the file.
TEST(TransferSink, AFileSaysWhyItTakesNoMoreWhereverItFills) {
    QTemporaryDir folder;
    const QByteArray piece(65536 + 7, 'x');
    for (const rlim_t limit : {rlim_t(0), rlim_t(1), rlim_t(4095), rlim_t(4096), rlim_t(65543), rlim_t(65544),
                               rlim_t(100000), rlim_t(262144)}) {
        const QByteArray path = QFile::encodeName(folder.filePath(QString::number(limit)));
        FileSink sink(UniqueFd(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)));
        ASSERT_TRUE(sink.isOpen());
        ASSERT_TRUE(limitFileSize(limit));
        std::optional<QString> refused;
        qint64 taken = 0;
        for (int write = 0; write < 10 && !refused; ++write) {
            // Nothing of an earlier failure is left for a late look to find.
            errno = 0;
            refused = sink.write(piece);
            if (!refused) taken += piece.size();
        }
        ASSERT_TRUE(limitFileSize(RLIM_INFINITY));
        EXPECT_EQ(refused.value_or("(none)").toStdString(), reasonOf(EFBIG).toStdString())
            << "a limit of " << limit;
        EXPECT_EQ(sink.finish(), std::nullopt) << limit;
        const qint64 size = QFileInfo(QFile::decodeName(path)).size();
        EXPECT_EQ(size, qint64(limit)) << limit;
        // Every piece taken is in the file whole; of the one refused, what fitted.
        EXPECT_LE(taken, size) << limit;
        EXPECT_LT(size, taken + piece.size()) << limit;
    }

    FileSink full(UniqueFd(::open("/dev/full", O_WRONLY | O_CLOEXEC)));
    ASSERT_TRUE(full.isOpen());
    EXPECT_EQ(full.write(piece).value_or("(none)").toStdString(), reasonOf(ENOSPC).toStdString());
}

} // namespace
} // namespace dormio
