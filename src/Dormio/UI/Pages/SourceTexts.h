#pragma once

// The texts that name a source, a place, a tool or a remedy, for what a store names (`Store::dataSources`).
// Where the Linux layers are in use they name what Linux has (the system journal, UPower's history,
// logind's inhibitor locks, /proc, the panel's tray); where `pmset` runs, a file or a test's text stands
// in or the sample data is shown, they keep the pages' own words. Every other text keeps its words
// everywhere.

#include "Dormio/Core/System/DataSources.h"

#include <QString>

namespace dormio::SourceTexts {

// The loading state's caption, "Reading pmset -g log", and the line under it, "Reading your Mac’s power
// log…".
QString loadingKicker(const DataSources& sources);
QString loadingLine(const DataSources& sources);
// The empty night page's message, with the night window's hours as clock texts.
QString noNightsYet(const DataSources& sources, const QString& start, const QString& end);
// The empty History page's message.
QString noHistoryYet(const DataSources& sources);
// The raw-record card's caption, before the record's clock time: "pmset record · ".
QString recordKicker(const DataSources& sources);
// The tooltip of a moment's button that shows its raw record.
QString showRecord(const DataSources& sources);
// The Right Now page's footnote.
QString liveFootnote(const DataSources& sources);
// The settings' notes on the night window, on the energy figures and on privacy.
QString nightWindowNote(const DataSources& sources);
QString energyNote(const DataSources& sources);
QString privacyNote(const DataSources& sources);
// The first page of the welcome tour.
QString welcomeReads(const DataSources& sources);

// The energy ledger's footnote under its rows; `batteryUsed` when the night's battery use is split among
// the apps.
QString energyFootnote(const DataSources& sources, bool batteryUsed);

// The moon's place: the settings card's title, its toggle and the note beside it, and the tour's third
// page. Without a tray the note and the tour say so and send the user to the Window menu's window instead.
QString moonCardTitle(const DataSources& sources);
QString moonToggle(const DataSources& sources);
QString moonNote(const DataSources& sources);
QString welcomeMoon(const DataSources& sources);
// The Window menu's command that opens the moon's window, "Menu Bar Window", and the path to it,
// "Window › Menu Bar Window", joined by no-break spaces.
QString moonWindow(const DataSources& sources);
QString windowMenuPath(const DataSources& sources);

} // namespace dormio::SourceTexts
