#include "Dormio/Core/Clock.h"
#include "FixedClock.h"
#include "OstrelKit/KitClock.h"

#include <gtest/gtest.h>

namespace dormio::testing {
namespace {

using namespace std::chrono_literals;

constexpr Date noon = Date::fromUnix(1'700'000'000);

// The app's present moment is the kit's shared clock, stepped or not.
TEST(Clock, ThePresentMomentIsTheKitsSharedClock) {
    {
        FixedClock clock(noon);
        EXPECT_EQ(currentDate(), noon);
        clock.step(1500ms);
        EXPECT_EQ(currentDate(), noon + 1.5);
        EXPECT_EQ(currentDate(), Date::fromUnix(KitClock::shared().unixSeconds()));
    }
    EXPECT_NEAR(currentDate().unix(), KitClock::shared().unixSeconds(), 5);
}

// A held clock stands at the moment it was held at; one stepped already stays as it is.
TEST(Clock, AHeldClockStandsStillUntilItIsLetGo) {
    {
        const HeldClock held;
        EXPECT_EQ(KitClock::shared().mode(), KitClock::Mode::stepped);
        const Date at = currentDate();
        KitClock::shared().advance(0); // no step, and no time passes on its own
        EXPECT_EQ(currentDate(), at);
    }
    EXPECT_EQ(KitClock::shared().mode(), KitClock::Mode::system);

    FixedClock clock(noon);
    {
        const HeldClock held;
        clock.step(2s);
    }
    EXPECT_EQ(KitClock::shared().mode(), KitClock::Mode::stepped);
    EXPECT_EQ(currentDate(), noon + 2);
}

} // namespace
} // namespace dormio::testing
