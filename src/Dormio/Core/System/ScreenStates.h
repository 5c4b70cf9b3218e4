#pragma once

// Whether the screen was lit, through the machine's time awake, as the power log tells it on Linux, where the
// journal keeps no record of the screen. In this order:
// - what a live read saw wins over every inference;
// - across a gap in the reads (the app quit, or not yet started) the state seen last holds until the
//   journal logs a change: a sleep, a wake, the lid;
// - where nothing was seen, a shut lid darkens the screen, unless logind said the machine was docked;
// - otherwise the screen counts as lit only where the journal shows a person at an edge of the time awake:
//   it began with a wake a person caused, or ended in a sleep a person asked for, or the lid moved there;
//   every other stretch nobody saw counts as dark, and says why.
// Pure; times are seconds since 1970.

#include "Dormio/Core/System/HeldAwake.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dormio::ScreenStates {

// A stretch the machine was awake, as the journal tells it.
struct Awake {
    int64_t from = 0;
    std::optional<int64_t> to;  // none: still awake at the journal's newest entry
    bool personAtStart = false; // it began with a wake a person caused
    bool personAtEnd = false;   // it ended in a sleep a person asked for
};

// A stretch the lid was shut while the machine stayed up; open while it lasts.
struct LidShut {
    int64_t from = 0;
    std::optional<int64_t> to;
};

// A stretch awake that nobody saw the screen of, counted as dark.
struct Unseen {
    int64_t to = 0;  // where a read first saw it, or the stretch ended (the largest value: it has not)
    std::string why; // why nobody saw it, in a few words
};

struct Screen {
    std::vector<std::pair<int64_t, bool>> changes; // when the screen turned on (true) or off, in order
    std::map<int64_t, Unseen> unseen;              // by where each begins
};

inline constexpr const char* notRunning = "Dormio wasn’t running to see the screen";
inline constexpr const char* notTold = "Dormio couldn’t see the screen";

Screen of(std::vector<Awake> awake, std::vector<LidShut> lid, const HeldAwake& seen);

} // namespace dormio::ScreenStates
