// The spawn record's layout, widths and read-back checks.
#include <gtest/gtest.h>

#include "game/match/ActorSpawnData.h"

namespace {

using VDR::ActorSpawnData;
using VDR::SpawnRecordError;

// The tests write a filled spawn record to a value array, check the element types and read it
// back, then feed both directions input they must refuse. Full supplies a fresh valid record each
// time, so a test changes one thing and any refusal comes from that change. Write reports a bad
// value by throwing, while Read returns an empty result and puts the reason in the error string.
ActorSpawnData Full() {
    ActorSpawnData d;
    d.aiDriven = true;
    d.displayName = "Bot 3";
    d.levelInitial = 12;
    d.levelBonus = 2;
    d.playerId = -1000003;
    d.teamId = 1;
    d.aiRole = 4;
    ActorSpawnData::Equipment e;
    e.gr = false;
    e.cl = 2;
    // 255 here, and 32767 and -32768 in the slots, are the limits of their element types, so a
    // narrower or differently signed element would not bring them back.
    e.items = {255, 1, 2, 3, 4, 5, 6, 7, 8};
    e.colours[0] = 0x7fabcdef;
    e.slots = {32767, -32768, 3, 4, 5, 6, 7};
    e.stats = {255, 0, 10, 20};
    d.equipment = e;
    return d;
}

TEST(ActorSpawnDataTest, FullAndShortRecordsKeepTheirTypesAndComeBackWhole) {
    const net::ValueArray full = Full().Write();
    // Seven head elements come first and the equipment follows: items start at 9, colours at 18,
    // slots at 29 and stats at 36, with the last stat at 39.
    ASSERT_EQ(full.size(), 40u);
    EXPECT_TRUE(full[0].Is<bool>());
    EXPECT_TRUE(full[2].Is<std::uint8_t>());
    EXPECT_TRUE(full[4].Is<std::int32_t>());
    EXPECT_TRUE(full[9].Is<std::uint8_t>());
    EXPECT_TRUE(full[18].Is<std::int32_t>());
    EXPECT_TRUE(full[29].Is<std::int16_t>());
    EXPECT_TRUE(full[39].Is<std::uint8_t>());
    auto back = ActorSpawnData::Read(full);
    ASSERT_TRUE(back && back->equipment);
    EXPECT_EQ(back->displayName, "Bot 3");
    EXPECT_EQ(back->playerId, -1000003);
    EXPECT_EQ(back->equipment->items[0], 255);
    EXPECT_EQ(back->equipment->slots[1], -32768);
    EXPECT_EQ(back->equipment->colours[0], 0x7fabcdef);
    EXPECT_FALSE(back->equipment->gr);

    ActorSpawnData chest = Full();
    // Without equipment only the seven head elements are written, and reading them back must leave
    // the equipment unset rather than filled with defaults.
    chest.equipment.reset();
    const net::ValueArray shortRecord = chest.Write();
    ASSERT_EQ(shortRecord.size(), 7u);
    auto shortBack = ActorSpawnData::Read(shortRecord);
    ASSERT_TRUE(shortBack);
    EXPECT_FALSE(shortBack->equipment);
}

TEST(ActorSpawnDataTest, ValuesOutsideTheirElementAreRefusedNotWrapped) {
    struct Case {
        const char* what;
        void (*set)(ActorSpawnData&);
    };
    // Several cases sit one step outside the range, such as 256 for a byte. Wrapping would hide
    // the mistake: 300 would arrive as 44.
    const Case cases[] = {
        {"stat 300", [](ActorSpawnData& d) { d.equipment->stats[0] = 300; }},
        {"item 256", [](ActorSpawnData& d) { d.equipment->items[3] = 256; }},
        {"weapon 32768", [](ActorSpawnData& d) { d.equipment->slots[0] = 32768; }},
        {"level -1", [](ActorSpawnData& d) { d.levelInitial = -1; }},
        {"bonus 256", [](ActorSpawnData& d) { d.levelBonus = 256; }},
        {"class 300", [](ActorSpawnData& d) { d.equipment->cl = 300; }},
    };
    for (const Case& c : cases) {
        ActorSpawnData d = Full();
        c.set(d);
        EXPECT_THROW(d.Write(), SpawnRecordError) << c.what;
    }
}

TEST(ActorSpawnDataTest, RecordsOfAnotherLengthOrTypeAreRefusedWithTheReason) {
    std::string error;
    net::ValueArray eight = Full().Write();
    // Eight lies between the two accepted lengths, 7 and 40, so it is neither a short record nor a
    // full one.
    eight.resize(8);
    EXPECT_FALSE(ActorSpawnData::Read(eight, &error));
    EXPECT_NE(error.find("8 elements"), std::string::npos) << error;

    net::ValueArray wrongType = Full().Write();
    wrongType[36] = net::Value(std::int32_t(300));  // a stat sent as an int
    EXPECT_FALSE(ActorSpawnData::Read(wrongType, &error));
    EXPECT_NE(error.find("element 36"), std::string::npos) << error;

    net::ValueArray wrongHead = Full().Write();
    // The value 3 would fit an int, but the player id must arrive as exactly a 32-bit element;
    // narrower types are not widened. The error string is reused, yet the earlier message about
    // element 36 cannot satisfy this search.
    wrongHead[4] = net::Value(std::int16_t(3));
    EXPECT_FALSE(ActorSpawnData::Read(wrongHead, &error));
    EXPECT_NE(error.find("element 4"), std::string::npos) << error;
}

}  // namespace
