#include "game/scene/RefTest.h"

#include "platform/engine/Fields.h"

namespace VDR {

void RefTest::Start() {
    testDict.emplace(0, int1);
    testDict.emplace(1, int2);
}

void RefTest::Test1() {
    testDict[0] += 1;
}

VDR_COMPONENT(RefTest, int1, int2);

}  // namespace VDR
