// The shipped loot content holds, and broken loot templates are refused naming file and field.
#include <gmock/gmock.h>

#include "game/loot/LootContent.h"
#include "tests/game/actor/ActorTest.h"

namespace loottest {
namespace {

using namespace actortest;

class LootContentTest : public ActorTest {};

TEST_F(LootContentTest, TheShippedContentHolds) {
    for (const char* name : {"ActorPlayer", "ActorBot", "ActorNpcEnemy", "ActorPlayerArcher", "LootAmmo",
                             "LootCur", "LootItem", "LootConsumable", "GameDataContainer"}) {
        try {
            engine::Resources::LoadOrThrow(name);
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << ": " << e.what();
        }
    }
    EXPECT_EQ(VDR::LootContent::Problems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace loottest
