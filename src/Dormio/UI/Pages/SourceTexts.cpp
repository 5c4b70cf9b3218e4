/*
 * Each function picks between Linux wording and the pages' own macOS wording by reading one flag
 * of DataSources: journal for the sleep history, logind for the live holders, proc for the energy
 * split, tray for the moon's place, and ownRecord for raw records. Most choices are two-way. tray
 * is an optional, and testing it for presence or for its value gives three cases: unknown keeps
 * the menu-bar words, true names the panel's tray, false says there is none. Texts are joined by
 * concatenation, with U+00B7 as the middle dot.
 */
#include "Dormio/UI/Pages/SourceTexts.h"

namespace dormio::SourceTexts {

QString loadingKicker(const DataSources& sources) {
    return sources.journal ? QStringLiteral("Reading the system journal")
                           : QStringLiteral("Reading pmset -g log");
}

QString loadingLine(const DataSources& sources) {
    return sources.journal ? QStringLiteral("Reading your Mac’s system journal…")
                           : QStringLiteral("Reading your Mac’s power log…");
}

// For example, start "05:00" and end "07:00" end with "…spends a night between 05:00 and 07:00 on
// record, its trace appears here."
QString noNightsYet(const DataSources& sources, const QString& start, const QString& end) {
    const QString keeps =
        sources.journal ? QStringLiteral("Dormio reads a week of sleep history from the system journal.")
                        : QStringLiteral("macOS keeps about a week of sleep history.");
    return keeps + QStringLiteral(" Once your Mac spends a night between ") + start +
           QStringLiteral(" and ") + end + QStringLiteral(" on record, its trace appears here.");
}

QString noHistoryYet(const DataSources& sources) {
    if (sources.journal)
        return QStringLiteral("Nights appear here as the system journal records them. Dormio also keeps each "
                              "night it reads, so history grows past the week it reads from the journal.");
    return QStringLiteral(
        "Nights appear here as macOS records them. Dormio also keeps each night it reads, so "
        "history grows past the week macOS keeps.");
}

QString recordKicker(const DataSources& sources) {
    // Dormio's own record takes precedence over the journal flag.
    if (sources.ownRecord) return QStringLiteral("Dormio’s record \u00B7 ");
    return sources.journal ? QStringLiteral("journal record \u00B7 ")
                           : QStringLiteral("pmset record \u00B7 ");
}

QString showRecord(const DataSources& sources) {
    if (sources.ownRecord) return QStringLiteral("Show what Dormio recorded");
    return sources.journal ? QStringLiteral("Show what the journal recorded")
                           : QStringLiteral("Show what pmset recorded");
}

QString liveFootnote(const DataSources& sources) {
    // The live holders' source follows logind, not journal, so the footnote can name logind while
    // the history wording stays macOS.
    const QString source =
        sources.logind ? QStringLiteral("logind’s inhibitor locks") : QStringLiteral("pmset -g assertions");
    return QStringLiteral("Read from ") + source +
           QStringLiteral(
               " every 30 seconds. Quitting asks the app to close normally, so it can save your work "
               "first.");
}

QString nightWindowNote(const DataSources& sources) {
    return sources.journal ? QStringLiteral("Dormio reads this window of each night from the system journal.")
                           : QStringLiteral("Dormio reads this window of each night from macOS’s power log.");
}

QString energyNote(const DataSources& sources) {
    return QStringLiteral("Per-app numbers are estimates and only cover time when Dormio was running. Sleep, "
                          "wakes and what kept it up come from ") +
           (sources.journal ? QStringLiteral("the system journal") : QStringLiteral("macOS’s own log")) +
           QStringLiteral(" and work regardless.");
}

QString privacyNote(const DataSources& sources) {
    const QString reads =
        sources.journal || sources.logind
            ? QStringLiteral("the system journal, UPower’s history, logind’s inhibitor locks")
            : QStringLiteral("pmset output");
    return QStringLiteral("Everything stays on this Mac. Dormio only reads ") + reads +
           QStringLiteral(
               " and process counters; it never changes power settings and needs no admin password.");
}

QString welcomeReads(const DataSources& sources) {
    return QStringLiteral("Dormio reads ") +
           (sources.journal ? QStringLiteral("the system journal")
                            : QStringLiteral("macOS’s own power log")) +
           QStringLiteral(
               " and draws each night as a trace: when it slept, every time it woke, and what kept it "
               "up.");
}

QString energyFootnote(const DataSources& sources, bool batteryUsed) {
    // /proc shows every process's processor time to every user; the kernel bills no energy per process.
    if (sources.proc)
        return batteryUsed ? QStringLiteral("Battery used, split by each app’s share of the processor time "
                                            "Dormio measured. The system’s processes and other users’ count "
                                            "too; the kernel’s own threads don’t.")
                           : QStringLiteral("Share of the processor time Dormio measured for every process, "
                                            "the system’s and other users’ included.");
    return batteryUsed
               ? QStringLiteral("Battery used, split by each app’s share of the energy Dormio "
                                "measured. macOS’s own processes aren’t visible without admin rights.")
               : QStringLiteral("Share of the energy Dormio measured for apps running as you.");
}

QString moonCardTitle(const DataSources& sources) {
    // The optional in a boolean test checks for a value, not the value, so a known panel without a
    // tray still gets the tray wording.
    return sources.tray ? QStringLiteral("Tray") : QStringLiteral("Menu bar");
}

QString moonToggle(const DataSources& sources) {
    return sources.tray ? QStringLiteral("Show last night’s trace in the panel’s tray")
                        : QStringLiteral("Show last night’s trace in the menu bar");
}

QString moonWindow(const DataSources& sources) {
    return sources.tray ? QStringLiteral("Tray Window") : QStringLiteral("Menu Bar Window");
}

QString moonNote(const DataSources& sources) {
    // Comparing the optional with false holds only for a known false; unknown keeps the menu-bar
    // sentence.
    if (sources.tray == false)
        return QStringLiteral("Your desktop’s panel has no tray, so the moon can’t show there. ") +
               windowMenuPath(sources) + QStringLiteral(" opens last night’s trace instead.");
    return QStringLiteral("The moon changes when an app is keeping your Mac awake.");
}

QString welcomeMoon(const DataSources& sources) {
    const QString lists =
        QStringLiteral("Right Now lists every app holding your Mac awake, with a quiet Quit button. ");
    // Unknown tray keeps the menu bar wording, a known true names the tray, and a known false
    // points to the Window menu instead.
    if (!sources.tray) return lists + QStringLiteral("The moon in the menu bar changes when one is.");
    if (*sources.tray) return lists + QStringLiteral("The moon in the panel’s tray changes when one is.");
    return lists + QStringLiteral("Your desktop’s panel has no tray for the moon: ") +
           windowMenuPath(sources) +
           QStringLiteral(" shows instead whether an app is holding your Mac awake.");
}

// A menu path is read as one name: its spaces never break a line.
QString windowMenuPath(const DataSources& sources) {
    QString path = QStringLiteral("Window › ") + moonWindow(sources);
    // For example, "Window › Tray Window" has its three spaces replaced by U+00A0 in place, and
    // the changed string is returned.
    return path.replace(QLatin1Char(' '), QChar(0x00A0));
}

} // namespace dormio::SourceTexts
