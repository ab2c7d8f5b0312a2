// A test program in which one hook is called but nothing sets it, and another is set: its main
// must name the first, keep quiet about the second, and run no test.
#include <gtest/gtest.h>

#include "game/core/Hook.h"

namespace probe {

struct Probe {
    VDR_HOOK(Probe, LeftUnset, int());
    VDR_HOOK(Probe, Answered, int());
};

const bool kAnswered = [] {
    Probe::Answered.Set([] { return 1; });
    return true;
}();

TEST(UnsetHookProbe, Runs) {
    EXPECT_EQ(Probe::Answered(), 1);
    EXPECT_EQ(Probe::LeftUnset(), 0);
}

}  // namespace probe
