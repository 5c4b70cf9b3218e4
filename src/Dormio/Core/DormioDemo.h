#pragma once

// Everything the developer modes need of the app beyond its public operations, in one place the store
// owns: demo mode (the store shows the sample data of `DemoData` and reads nothing, and the texts that name
// a source name the Mac's, whose records the samples are), the sample nights' energy shares, the views'
// positions that the snapshot and demo modes force (a scroll target, the History page's span, the scrub
// position on the night trace, the hovered night), and what the scripted demo and the night page exchange
// while it records: the trace's plot rectangle, which the demo aims the pointer at, and the request to open
// one moment's raw records. Where each marked view stands on screen is the kit's `DemoAnchors`, which the
// recorder reads and which knows nothing of Dormio.

#include "DormioKit/Date.h"
#include "DormioKit/Energy.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dormio {

// Energy shares of the sample nights, by night id.
using DemoEnergy = std::map<std::string, std::vector<EnergyShare>>;

class DormioDemo final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool demo READ demo WRITE setDemo NOTIFY demoChanged)
    Q_PROPERTY(std::optional<std::string> snapshotScroll READ snapshotScroll WRITE setSnapshotScroll NOTIFY
                   snapshotScrollChanged)
    Q_PROPERTY(std::optional<int> demoHistorySpan READ demoHistorySpan WRITE setDemoHistorySpan NOTIFY
                   demoHistorySpanChanged)
    Q_PROPERTY(
        std::optional<dormio::Date> demoScrub READ demoScrub WRITE setDemoScrub NOTIFY demoScrubChanged)
    Q_PROPERTY(std::optional<std::string> demoHoverNight READ demoHoverNight WRITE setDemoHoverNight NOTIFY
                   demoHoverNightChanged)
    Q_PROPERTY(dormio::DemoEnergy demoEnergy READ demoEnergy WRITE setDemoEnergy NOTIFY demoEnergyChanged)

public:
    using QObject::QObject;

    bool demo() const { return demo_; }
    void setDemo(bool demo);
    const std::optional<std::string>& snapshotScroll() const { return snapshotScroll_; }
    // `seconds` is how long the night page takes to get there, eased in and out; 0 jumps.
    void setSnapshotScroll(std::optional<std::string> target, double seconds = 0);
    double snapshotScrollSeconds() const { return snapshotScrollSeconds_; }
    std::optional<int> demoHistorySpan() const { return demoHistorySpan_; }
    void setDemoHistorySpan(std::optional<int> span);
    std::optional<Date> demoScrub() const { return demoScrub_; }
    void setDemoScrub(std::optional<Date> scrub);
    const std::optional<std::string>& demoHoverNight() const { return demoHoverNight_; }
    void setDemoHoverNight(std::optional<std::string> id);
    const DemoEnergy& demoEnergy() const { return demoEnergy_; }
    void setDemoEnergy(DemoEnergy energy);

    // The night trace's plot rectangle in the window's coordinates, as the night page last reported it;
    // empty until a trace has been laid out.
    QRectF plotFrame() const { return plotFrame_; }
    void setPlotFrame(const QRectF& frame) { plotFrame_ = frame; }

    // Opens the raw records of the story item with that id and closes every other; none closes them all.
    void postShowInfo(const std::optional<QString>& itemID) { emit showInfo(itemID); }

    // Whether this process records the scripted demo: DORMIO_DEMO_DIR is set, to any value, the empty one
    // too.
    static bool recording() { return qEnvironmentVariableIsSet("DORMIO_DEMO_DIR"); }

signals:
    void demoChanged();
    void snapshotScrollChanged();
    void demoHistorySpanChanged();
    void demoScrubChanged();
    void demoHoverNightChanged();
    void demoEnergyChanged();
    void showInfo(const std::optional<QString>& itemID);

private:
    bool demo_ = false;
    std::optional<std::string> snapshotScroll_;
    double snapshotScrollSeconds_ = 0;
    std::optional<int> demoHistorySpan_;
    std::optional<Date> demoScrub_;
    std::optional<std::string> demoHoverNight_;
    DemoEnergy demoEnergy_;
    QRectF plotFrame_;
};

} // namespace dormio
