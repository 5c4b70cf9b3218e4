#pragma once

// The texts that say where the data comes from, for the sources a store names (`Store::dataSources`).
// Where the Linux layers are read they name what they read (the system journal, UPower's history,
// logind's inhibitor locks); where `pmset` runs, a file or a test's text stands in or the sample data is
// shown, they keep the pages' own words. Every other text keeps its words everywhere.

#include "Dormio/Core/System/LogSources.h"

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

} // namespace dormio::SourceTexts
