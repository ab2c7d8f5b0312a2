/*
 * Holds the tunable values and puts them back on an engine reset. One table feeds both the initial
 * values and RestoreTunables, so the two cannot drift apart.
 */
#include "game/core/GameConstants.h"

#include <array>

#include "platform/engine/Runtime.h"

namespace VDR {

namespace {
// Built-in values of the tunables, in declaration order.
constexpr std::array<float, 9> kBuiltIn = {0.1f, 0.055f, 1.0f, 0.9f, 0.8f, 1.4f, 2.0f, 3.0f, 3.0f};
}  // namespace

// Constant-initialised, so they hold the built-in values before any other static runs.
float GameConstants::STAMINA_PRICE_PROP_ACTIONS = kBuiltIn[0];
float GameConstants::STAMINA_PRICE_PROP_SPRINT = kBuiltIn[1];
float GameConstants::STAMINA_ACTION_PRICE_MULTIPLIER_ARCHER = kBuiltIn[2];
float GameConstants::STAMINA_ACTION_PRICE_MULTIPLIER_MELEE = kBuiltIn[3];
float GameConstants::STAMINA_ACTION_PRICE_MULTIPLIER_ROGUE = kBuiltIn[4];
float GameConstants::STAMINA_ACTION_PRICE_MULTIPLIER_WIZARD = kBuiltIn[5];
float GameConstants::OVERWEIGHT_PENALTY_COEFFICIENT_ACTIONS = kBuiltIn[6];
float GameConstants::OVERWEIGHT_PENALTY_COEFFICIENT_SPRINT = kBuiltIn[7];
float GameConstants::OVERWEIGHT_PENALTY_MAX = kBuiltIn[8];

// The pointers must stand in the order of kBuiltIn, because values are matched by index alone:
// entry 3, 0.9, goes to the melee multiplier. The loop runs to the table's size, so a new tunable
// needs an entry in both lists.
void GameConstants::RestoreTunables() {
    float* const fields[] = {&STAMINA_PRICE_PROP_ACTIONS,
                             &STAMINA_PRICE_PROP_SPRINT,
                             &STAMINA_ACTION_PRICE_MULTIPLIER_ARCHER,
                             &STAMINA_ACTION_PRICE_MULTIPLIER_MELEE,
                             &STAMINA_ACTION_PRICE_MULTIPLIER_ROGUE,
                             &STAMINA_ACTION_PRICE_MULTIPLIER_WIZARD,
                             &OVERWEIGHT_PENALTY_COEFFICIENT_ACTIONS,
                             &OVERWEIGHT_PENALTY_COEFFICIENT_SPRINT,
                             &OVERWEIGHT_PENALTY_MAX};
    for (size_t i = 0; i < kBuiltIn.size(); ++i) *fields[i] = kBuiltIn[i];
}

namespace {
// Initialising this constant registers the handler at load. TEST_MODE is cleared separately
// because RestoreTunables covers only the balance values.
const bool kResetRegistered = engine::Runtime::OnReset([] {
    GameConstants::RestoreTunables();
    GameConstants::TEST_MODE = false;
});
}  // namespace

}  // namespace VDR
