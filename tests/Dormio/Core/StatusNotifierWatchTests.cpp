// The StatusNotifier watcher on a private session bus, coming, going and coming back, and trays registering
// with it as its host and leaving: each is told, so that the application asks again whether it has a tray.
#include "Dormio/Core/System/StatusNotifierWatch.h"
#include "FakeSessionBus.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace dormio {
namespace {

TEST(StatusNotifierWatch, EveryComingAndGoingOfTheTrayIsTold) {
    testing::FakeSessionBus bus;
    ASSERT_TRUE(bus.running());
    StatusNotifierWatch watch(bus.connection());
    QSignalSpy told(&watch, &StatusNotifierWatch::changed);
    struct Step {
        const char* what;
        std::optional<bool> host;
    };
    for (const Step& step : {Step{"a panel with a tray starts", true}, Step{"its tray leaves", false},
                             Step{"a tray registers again", true}, Step{"the panel ends", std::nullopt},
                             Step{"a watcher with no tray yet starts", false}}) {
        SCOPED_TRACE(step.what);
        told.clear();
        bus.statusNotifierWatcher(step.host);
        EXPECT_TRUE(told.wait(5000));
    }
}

} // namespace
} // namespace dormio
