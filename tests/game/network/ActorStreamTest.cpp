#include "tests/game/network/AgentRig.h"

#include <cmath>
#include <limits>

namespace nettest {
namespace {

class ActorStream : public enginetest::EngineTest {};

// The owner's record after a start: two writes carry every value (the pitch only with an aim
// bone), then a steady actor sends its two flag bytes alone; the copy ends up with the record.
TEST_F(ActorStream, FullWritesAfterStartThenOnlyFlagBytes) {
    for (bool aim : {false, true}) {
        SCOPED_TRACE(aim ? "aim bone" : "no aim bone");
        Character owner(true, aim), copy(false, aim);
        owner.agent->fullStateSendsLeft = 2;
        owner.agent->SetMaxHealth(120);
        owner.agent->SetHealth(80);
        owner.agent->SetDrawnWeapons(11, 2);
        owner.data->teamId = 3;
        owner.agent->SetRotationHorizontal(90);
        owner.agent->SetRotationVertical(15);
        const size_t full = aim ? 10 : 9;
        for (int i = 0; i < 2; ++i) {
            Update u = Write(*owner.agent);
            EXPECT_EQ(u.values.size(), full);
            Read(*copy.agent, u.values);
        }
        Update steady = Write(*owner.agent);
        ASSERT_EQ(steady.values.size(), 2u);
        EXPECT_EQ(steady.values[1].Get<std::uint8_t>(), 0);
        Read(*copy.agent, steady.values);

        EXPECT_EQ(copy.data->GetHealthMax(), 120);
        EXPECT_EQ(copy.data->GetHealth(), 80);
        EXPECT_EQ(copy.data->teamId, 3);
        EXPECT_EQ(copy.agent->weaponPrimaryId, 11);
        EXPECT_EQ(copy.agent->weaponSecondaryId, 2);
        EXPECT_FLOAT_EQ(copy.agent->GetRotationHorizontal(), 90);
        EXPECT_FLOAT_EQ(copy.agent->GetRotationVertical(), aim ? 15 : 0);
        EXPECT_EQ(copy.agent->targetActorId, -1);
    }
}

// A copy that reads its owner's state before its own start (a joiner dispatching a backlog in one
// frame): the start's stat set-up refills the pools, and the owner sends health only on change.
TEST_F(ActorStream, StateReadBeforeTheCopyStartsOutlivesItsSetUp) {
    Character owner(true, false), copy(false, false, /*bot=*/true);
    owner.agent->fullStateSendsLeft = 1;
    owner.agent->SetMaxHealth(120);
    owner.agent->SetHealth(120);
    Read(*copy.agent, Write(*owner.agent).values);
    owner.agent->SetHealth(80);
    Read(*copy.agent, Write(*owner.agent).values);
    copy.data->OnActorStart(*copy.finder);
    EXPECT_EQ(copy.data->GetHealthMax(), 120);
    EXPECT_EQ(copy.data->GetHealth(), 80);
    EXPECT_EQ(Write(*owner.agent).values.size(), 2u);  // nothing more is coming
}

TEST_F(ActorStream, AttackPressedAndReleasedBetweenWritesIsSentOnce) {
    Character owner(true, false), copy(false, false);
    Write(*owner.agent);
    owner.agent->SetAttack(true);
    owner.agent->SetAttack(false);
    Update first = Write(*owner.agent);
    EXPECT_EQ(first.values[0].Get<std::uint8_t>() & 1, 1);
    Read(*copy.agent, first.values);
    EXPECT_TRUE(copy.agent->attack);
    Update second = Write(*owner.agent);
    EXPECT_EQ(second.values[0].Get<std::uint8_t>() & 1, 0);
    Read(*copy.agent, second.values);
    EXPECT_FALSE(copy.agent->attack);
}

// Switching from no target to one sends the offsets only when they differ from the last ones
// written; the copy keeps its offsets otherwise, and tells the pair apart by element type.
TEST_F(ActorStream, TargetSwitchSendsOffsetsOnlyWhenChanged) {
    Character owner(true, true), copy(false, true);
    owner.agent->SetOffsetAngleHorizontal(10);
    owner.agent->SetOffsetAngleVertical(-4);
    owner.agent->fullStateSendsLeft = 1;
    Read(*copy.agent, Write(*owner.agent).values);  // offsets recorded as written, none sent
    EXPECT_EQ(copy.agent->offsetAngleHorizontalCompr, 0);

    owner.agent->targetActorId = 42;
    Update same = Write(*owner.agent);
    EXPECT_EQ(same.values.size(), 3u);  // flags and the target
    Read(*copy.agent, same.values);
    EXPECT_EQ(copy.agent->targetActorId, 42);
    EXPECT_EQ(copy.agent->offsetAngleHorizontalCompr, 0);

    owner.agent->SetOffsetAngleHorizontal(12.5f);
    Update turned = Write(*owner.agent);
    ASSERT_EQ(turned.values.size(), 3u);
    EXPECT_TRUE(turned.values[2].Is<std::int16_t>());
    Read(*copy.agent, turned.values);
    EXPECT_FLOAT_EQ(copy.agent->GetOffsetAngleHorizontal(), 12.5f);
    EXPECT_FLOAT_EQ(copy.agent->GetOffsetAngleVertical(), 0);
}

TEST_F(ActorStream, AnglesAndHealthPackSafely) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Yaw {
        float degrees;
        int sent;
        float read;
    };
    for (const Yaw& c : {Yaw{359.9f, 239, 358.5f}, Yaw{-10, 234, 351}, Yaw{0, 0, 0}, Yaw{nan, 0, 0},
                         Yaw{720.5f, 0, 0}, Yaw{-std::numeric_limits<float>::infinity(), 0, 0}}) {
        SCOPED_TRACE(c.degrees);
        Character owner(true, false), copy(false, false);
        owner.agent->SetRotationHorizontal(c.degrees);
        owner.agent->fullStateSendsLeft = 1;
        Update u = Write(*owner.agent);
        EXPECT_EQ(u.values.back().Get<std::uint8_t>(), c.sent);
        Read(*copy.agent, u.values);
        EXPECT_FLOAT_EQ(copy.agent->GetRotationHorizontal(), c.read);
    }
    struct Offset {
        float degrees;
        int sent;
        float read;
    };
    for (const Offset& c : {Offset{700, 32750, 655}, Offset{-700, -32750, -655}, Offset{-0.01f, 0, 0},
                            Offset{nan, 0, 0}, Offset{1.234f, 61, 1.22f}}) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(ActorNetworkAgent::CompressOffset(c.degrees), c.sent);
        Character copy(false, false);
        copy.agent->offsetAngleHorizontalCompr = ActorNetworkAgent::CompressOffset(c.degrees);
        EXPECT_FLOAT_EQ(copy.agent->GetOffsetAngleHorizontal(), c.read);
    }
    Character owner(true, false);
    owner.agent->SetHealth(40000);
    EXPECT_EQ(owner.agent->health, 32767);
    owner.agent->SetMaxHealth(-40000);
    EXPECT_EQ(owner.agent->maxHealth, -32768);
}

// A mistyped element fails the rest of its update only: what was read before it stays, and the
// next update is read as usual.
TEST_F(ActorStream, MistypedElementDropsOnlyTheRestOfItsUpdate) {
    Character copy(false, false);
    copy.data->SetHealthMax(100);
    copy.data->SetHealth(100);
    const std::uint8_t targetHealth = (1 << 5) | (1 << 6);
    net::ValueArray bad{targetHealth, std::uint8_t(1 << 2), std::int32_t(7), std::int32_t(50),
                        std::int32_t(4)};
    EXPECT_THROW(Read(*copy.agent, ThroughWire(bad).values), net::InvalidCastError);
    EXPECT_EQ(copy.agent->targetActorId, 7);
    EXPECT_EQ(copy.data->GetHealth(), 100);
    EXPECT_EQ(copy.data->teamId, 0);

    EXPECT_THROW(Read(*copy.agent, {std::int16_t(1), std::uint8_t(0)}), net::InvalidCastError);
    net::ValueArray good{std::uint8_t(1 << 6), std::uint8_t(1 << 2), std::int16_t(50), std::int32_t(4)};
    Read(*copy.agent, ThroughWire(good).values);
    EXPECT_EQ(copy.data->GetHealth(), 50);
    EXPECT_EQ(copy.data->teamId, 4);
}

TEST_F(ActorStream, AnUpdateForACharacterControlledHereIsIgnored) {
    Character owner(true, false), other(true, false);
    owner.agent->fullStateSendsLeft = 1;
    owner.agent->SetHealth(5);
    other.agent->SetHealth(70);
    Read(*other.agent, Write(*owner.agent).values);
    EXPECT_EQ(other.agent->health, 70);
}

// A steady character costs its two flag bytes per update: under 60 bytes a second at 12 updates.
TEST_F(ActorStream, SteadyCharacterCostsTwoFlagBytes) {
    Character owner(true, true);
    owner.agent->fullStateSendsLeft = 2;
    Write(*owner.agent);
    Write(*owner.agent);
    Update steady = Write(*owner.agent);
    EXPECT_EQ(steady.values.size(), 2u);
    EXPECT_LE(steady.payloadBytes * 12, 60u);
}

// A spawn at the world origin, unturned and without a target travels light; moved, targeted or
// turned it carries its pose, x50 and saturated: (1.234, 0, -700) is 61, 0, -32768.
TEST_F(ActorStream, ProjectileSpawnsTravelLightOnlyWhenThereIsNothingToSay) {
    Character owner(true, false);
    owner.agent->inRoom = true;
    owner.agent->SendProjectileSpawn(false, 11, engine::Vector3::zero, engine::Quaternion::identity, -1);
    owner.agent->SendProjectileSpawn(false, 11, {1, 0, 0}, engine::Quaternion::identity, -1);
    owner.agent->SendProjectileSpawn(false, 11, engine::Vector3::zero, engine::Quaternion::identity, 4);
    owner.agent->SendProjectileSpawn(false, 11, engine::Vector3::zero, engine::Quaternion::Euler(0, 90, 0),
                                     -1);
    owner.agent->SendProjectileSpawn(false, 11, {1.234f, 0, -700}, engine::Quaternion::identity, -1);
    const auto& sent = owner.agent->sentProjectileSpawns;
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_TRUE(sent[0].light);
    EXPECT_FALSE(sent[1].light);
    EXPECT_FALSE(sent[2].light);
    EXPECT_FALSE(sent[3].light);
    EXPECT_EQ(sent[3].packed[4], 4500);
    EXPECT_EQ(sent[4].packed[0], 61);
    EXPECT_EQ(sent[4].packed[1], 0);
    EXPECT_EQ(sent[4].packed[2], -32768);
    EXPECT_FLOAT_EQ(sent[4].packed[0] / 50.0f, 1.22f);
    EXPECT_FLOAT_EQ(sent[4].packed[2] / 50.0f, -655.36f);

    owner.agent->inRoom = false;  // outside a room nothing goes out
    owner.agent->SendProjectileSpawn(false, 11, {1, 0, 0}, engine::Quaternion::identity, -1);
    EXPECT_EQ(sent.size(), 5u);
}

}  // namespace
}  // namespace nettest
