/*
 * Reads what the machine says around a sleep, and makes a pair of such reads into the record of
 * that sleep. The kernel's sleep and wakeup counts come from the machine's folders, and the lid
 * state comes from logind over the system bus. A read taken as the machine goes down starts the
 * record through asleep(). A read taken once it is back finishes it through awake(), which
 * compares the two reads to tell how it slept and what woke it.
 */
#include "Dormio/Core/System/SleepSights.h"

#include "Dormio/Core/System/BusCall.h"
#include "Dormio/Core/System/WakeSources.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>

namespace dormio {

namespace {

constexpr int callTimeoutMs = 2000;

std::optional<bool> lidClosed(const QDBusConnection& system) {
    if (!system.isConnected()) return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("LidClosed");
    const QDBusMessage reply = BusCall::call(system, get, callTimeoutMs);
    // An error, a timeout or an empty reply leaves the lid unknown rather than open.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
    // A property that does not come back as a boolean counts as no answer.
    if (value.typeId() != QMetaType::Bool) return std::nullopt;
    return value.toBool();
}

// The ACPI lid, by the id the firmware gives it.
bool isLid(const WakeupCount& source) {
    return source.name.find("PNP0C0D") != std::string::npos;
}

// What a source's device is, read in its device's folder, where its "device" link leads.
std::string words(const WakeupCount& source, const WakeSources::Folders& folders) {
    // The link is resolved to its real path, which is empty when the link is missing.
    const QString device =
        QFileInfo(QString::fromStdString(source.folder) + QStringLiteral("/device")).canonicalFilePath();
    return WakeSources::describe(source.name, device, folders);
}

} // namespace

SleepSight SystemSleepSights::read() {
    SleepSight seen{WakeupCounts::read(wakeupFolder_, powerFolder_)};
    // Without the bus the lid stays unknown, so no sleep is put down to a shut lid and no wake to
    // an opened one.
    if (useBus_) seen.lidClosed = lidClosed(BusCall::system());
    return seen;
}

namespace SleepSights {

SeenSleep asleep(int64_t at, const SleepSight& seen) {
    // The sleep starts and ends at `at`, with no wake sources yet; only a definite true from
    // logind names the lid.
    return {at, at, seen.kernel.mode, seen.lidClosed == true ? "Clamshell Sleep" : "", {}, 0};
}

SeenSleep awake(SeenSleep sleep, int64_t at, const SleepSight& before, const SleepSight& after,
                const WakeSources::Folders& folders) {
    // A wake read in the same second still leaves a stretch of one second: first 100 and at 100
    // give last 101.
    sleep.last = std::max(at, sleep.first + 1);
    const KernelSleepCounts &then = before.kernel, &now = after.kernel;
    // All four counts are needed; otherwise the mode set at the sleep stays. Suspends going 5 to 6
    // keep that mode, failures going 2 to 3 give "failed", and neither gives "hibernate".
    if (then.suspended && now.suspended && then.failed && now.failed) {
        if (*now.suspended > *then.suspended)
            sleep.kind = then.mode;
        else if (*now.failed > *then.failed)
            sleep.kind = "failed";
        else
            sleep.kind = "hibernate";
    }
    // An unknown lid on either side is never taken as an opening.
    const bool lidOpened = before.lidClosed == true && after.lidClosed == false;
    sleep.woke.clear();
    bool lidSource = false;
    for (const WakeupCount* source : WakeupCounts::moved(then, now)) {
        if (isLid(*source) && !lidOpened) continue;
        lidSource = lidSource || isLid(*source);
        sleep.woke.push_back({source->name, words(*source, folders)});
    }
    // A lid the kernel keeps no wakeup source of, as logind tells it.
    if (lidOpened && !lidSource) sleep.woke.push_back({"logind", "Lid open"});
    // Zero when the kernel gave no interrupt.
    sleep.irq = now.irq.value_or(0);
    return sleep;
}

} // namespace SleepSights
} // namespace dormio
