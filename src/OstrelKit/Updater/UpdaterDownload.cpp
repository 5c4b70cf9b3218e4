// The download half of the updater: stream the archive within its announced length into the staging
// folder, then, off the main thread, test its signature, unpack it and accept the result only if it is
// this app, at that version, intact. Whatever is refused leaves nothing in the staging folder.

#include "OstrelKit/Background.h"
#include "OstrelKit/Updater/FileSink.h"
#include "OstrelKit/Updater/Manifest.h"
#include "OstrelKit/Updater/UpdateUrl.h"
#include "OstrelKit/Updater/Updater.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <memory>

namespace dormio {

namespace {

// The transfer accepts the announced length plus this many bytes before it stops as too large. A
// body that overshoots by less still ends as ok and is then refused by the exact length check in
// finishDownload. For example, with an announced 10,000 bytes the limit is 11,024: 10,500 bytes
// end as incomplete, and 11,025 end as too large.
constexpr qint64 lengthSlack = 1024;
// Transfer reports after every chunk, but a report is passed on only once the count has grown more
// than this many bytes past the last one passed on. A 10 MiB archive therefore moves the phase
// about forty times rather than once per chunk.
constexpr qint64 progressStep = 262144;

using StageResult = std::variant<QString, UpdateError>;

// Tests the downloaded archive's signature, unpacks it and validates the bundle it holds. The archive is
// mapped rather than read, so that memory holds no copy of it, and the bytes tested are the bytes unpacked.
StageResult verifyAndUnpack(const StagingFolder& folder, const UpdateFeed& feed, const QString& publicKey,
                            const std::optional<QString>& identifier, const Staging::Limits& limits) {
    // An archive that can't be opened gives a size of -1 and is refused. An empty file maps
    // nothing, but an empty byte array still goes on to the signature test.
    QFile file;
    const qint64 size = folder.openArchive(file) ? file.size() : -1;
    const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    if (size < 0 || (size > 0 && !mapped))
        return UpdateError{QString(UpdateMessage::downloadFailedPrefix) +
                           "The downloaded file couldn’t be read."};
    // The array borrows the mapped pages without copying them, so it is valid only while `file`
    // lives, which is to the end of this function; nothing returned points into it.
    const QByteArray archive = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size);
    // The signature is tested against the whole archive before a single entry is unpacked, with
    // the signature the feed announced.
    if (!UpdateLogic::verify(archive, feed.download->edSignature, publicKey))
        return UpdateError{UpdateMessage::badSignature};
    StageResult staged = Staging::unpack(archive, folder, limits);
    // The archive is removed whether unpacking worked or not, so only the unpacked app, if any,
    // stays in the folder.
    folder.removeArchive();
    // A successful unpack yields the app's path; validate can still turn that into a refusal.
    if (const auto* app = std::get_if<QString>(&staged))
        if (auto refused = Updater::validate(*app, feed.version, identifier)) staged = *refused;
    return staged;
}

} // namespace

// The deadline is the time the archive would take at the slowest accepted rate, in whole seconds
// because the division truncates before the multiplication, but never less than `floor`. A
// negative length counts as zero, and any length below one second's worth at that rate leaves only
// the floor.
std::chrono::milliseconds Updater::archiveDeadline(qint64 length, std::chrono::milliseconds floor) {
    const auto atSlowestRate =
        std::chrono::milliseconds(std::max<qint64>(length, 0) / slowestArchiveRate * 1000);
    return std::max(floor, atSlowestRate);
}

void Updater::download(const UpdateFeed& feed) {
    // A second request while one download is running, or after one is staged, is ignored.
    if (phase_.kind == Phase::Kind::downloading || phase_.kind == Phase::Kind::ready) return;
    const auto url = feed.download ? UpdateUrl::parse(feed.download->url) : std::nullopt;
    // With no download entry, an address that doesn't parse, or no public key, the feed is offered
    // again as available instead of failing.
    if (!url || !publicKey_) return setPhase(Phase::available(feed));
    if (!UpdateUrl::isAllowed(*url)) return fail(UpdateMessage::insecureAddress);
    const qint64 length = feed.download->length;
    if (length < 0 || length > maxArchiveBytes) return fail(UpdateMessage::badLength);

    // The phase moves to downloading before the staging folder exists, so a failure to make it is
    // reported from the downloading phase.
    setPhase(Phase::downloading(feed, 0));
    auto made = StagingFolder::make(stagingRoot(), feed.version);
    if (const auto* error = std::get_if<UpdateError>(&made)) return fail(error->message);
    const auto folder = std::get<std::shared_ptr<StagingFolder>>(std::move(made));
    // The sink is shared because the done callback holds a copy, which keeps the file alive until
    // the transfer has reported its result.
    const auto archive = std::make_shared<FileSink>(folder->createArchive());
    if (!archive->isOpen()) return refuse(*folder, UpdateMessage::stagingNotMade);

    // With a length of zero the divisor is 1, so the progress division never divides by zero.
    const double divisor = double(std::max<qint64>(length, 1));
    auto lastReported = std::make_shared<qint64>(0);
    // The fields follow Options in order: byte limit, stall time, deadline, user agent, sink.
    const Transfer::Options options{length + lengthSlack, environment_.archiveStall,
                                    archiveDeadline(length, environment_.archiveDeadlineFloor), userAgent(),
                                    archive.get()};
    Transfer::get(
        network_, *url, options, this,
        [this, feed, divisor, lastReported](qint64 count) {
            // For example, with counts of 100 KiB, 300 KiB and 600 KiB, the second is passed on
            // (300 KiB is more than 256 KiB past 0), and the third is passed on too (300 KiB past
            // 300 KiB).
            if (count - *lastReported <= progressStep) return;
            *lastReported = count;
            // The fraction is capped at 1 because the slack lets the count run past the announced
            // length.
            reportProgress(feed, std::min(double(count) / divisor, 1.0));
        },
        // The archive's file lives as long as the transfer that writes into it.
        [this, feed, folder, archive](const Transfer::Result& result) {
            finishDownload(feed, folder, result);
        });
}

void Updater::reportProgress(const UpdateFeed& feed, double fraction) {
    // A report that arrives after the download moved on is dropped.
    if (phase_.kind == Phase::Kind::downloading) setPhase(Phase::downloading(feed, fraction));
}

// The staging folder is discarded before the failure is published, so whoever reacts to the
// failure finds nothing staged.
void Updater::refuse(const StagingFolder& folder, const QString& message) {
    folder.discard();
    fail(message);
}

void Updater::finishDownload(const UpdateFeed& feed, const std::shared_ptr<StagingFolder>& folder,
                             const Transfer::Result& result) {
    switch (result.outcome) {
    case Transfer::Outcome::badStatus:
        return refuse(*folder, UpdateMessage::fileNotDownloaded);
    case Transfer::Outcome::tooLarge:
        return refuse(*folder, UpdateMessage::largerThanExpected);
    case Transfer::Outcome::timedOut:
    case Transfer::Outcome::failed: {
        // For timedOut, Transfer has already put its time-out message here; the full stop is added
        // only when missing, so the prefix and description read as a sentence.
        QString description = result.error;
        if (!description.endsWith(u'.')) description += u'.';
        return refuse(*folder, UpdateMessage::downloadFailedPrefix + description);
    }
    case Transfer::Outcome::ok:
        break;
    }
    // The bar reaches full even when the exact length check below then refuses the body.
    reportProgress(feed, 1.0);
    // The body has to match the announced length exactly. A shorter body that still finished
    // cleanly, or one that is longer but within the slack, is refused here.
    if (result.size != feed.download->length) return refuse(*folder, UpdateMessage::incomplete);
    stageAndValidate(feed, folder);
}

void Updater::stageAndValidate(const UpdateFeed& feed, const std::shared_ptr<StagingFolder>& folder) {
    // The identifier, limits and key are copied on this thread, so the worker never reads the
    // updater's members.
    const std::optional<QString> identifier = bundle_.identifier();
    const Staging::Limits limits = environment_.staging;
    auto* watcher = new QFutureWatcher<StageResult>(this);
    connect(watcher, &QFutureWatcher<StageResult>::finished, this, [this, watcher, feed] {
        // The watcher is deleted only once control returns to the event loop, so reading its
        // result below is still valid.
        watcher->deleteLater();
        const StageResult result = watcher->result();
        if (const auto* error = std::get_if<UpdateError>(&result)) return fail(error->message);
        stagedApp_ = std::get<QString>(result);
        setPhase(Phase::ready(feed));
        if (shouldAnnounce(feed)) emit windowRequested();
    });
    watcher->setFuture(QtConcurrent::run(
        &Background::pool(), [folder, feed, key = *publicKey_, identifier, limits]() -> StageResult {
            // The worker discards a refused folder itself, before the main thread hears about it
            // and calls fail.
            StageResult staged = verifyAndUnpack(*folder, feed, key, identifier, limits);
            // A refused update is never left lying in the caches.
            if (std::holds_alternative<UpdateError>(staged)) folder->discard();
            return staged;
        }));
}

std::optional<UpdateError> Updater::validate(const QString& staged, const QString& expectedVersion,
                                             const std::optional<QString>& identifier) {
    // The bundle's identifier has to equal the running app's, and two missing identifiers count as
    // equal; its short version has to equal the feed's version exactly. Only then is the manifest
    // checked.
    const auto bundle = AppBundle::open(staged);
    if (!bundle || bundle->identifier() != identifier || bundle->shortVersion() != expectedVersion)
        return UpdateError{UpdateMessage::otherApp};
    if (!Manifest::matches(staged)) return UpdateError{UpdateMessage::damaged};
    return std::nullopt;
}

} // namespace dormio
