/*
 * Fills a small map from two fields and raises one entry through a reference.
 */
#include "game/scene/RefTest.h"

#include <limits>

#include "platform/engine/Fields.h"

namespace VDR {

void RefTest::Start() {
    // emplace leaves an entry that is already there untouched.
    testDict.emplace(0, int1);
    testDict.emplace(1, int2);
}

void RefTest::Test1() {
    int& value = testDict[0];
    if (value < std::numeric_limits<int>::max()) ++value;  // held at the top rather than wrapped
}

VDR_COMPONENT(RefTest, int1, int2);
VDR_FIELD_RANGE(RefTest, int1, -1000000000, 1000000000);
VDR_FIELD_RANGE(RefTest, int2, -1000000000, 1000000000);

}  // namespace VDR
