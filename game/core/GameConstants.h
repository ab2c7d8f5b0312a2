#pragma once
// The game's fixed numbers and names. Nine balance values are tunable: the remote settings replace
// them at run time; everything else never changes.
#include <cstdint>
#include <string_view>

namespace VDR {

class GameConstants {
public:
    GameConstants() = delete;

    // Headless runs set it: the local player's character stays under AI control while the camera
    // follows it, and respawns come at once. Runtime::Reset turns it off.
    static inline bool TEST_MODE = false;

    // Reserved owner and team ids of the sides that are not human players.
    static constexpr std::int32_t BOT_PLAYER_ID = -1000000;
    static constexpr std::int32_t BOT_TEAM_ID = -1000000;
    static constexpr std::int32_t ENEMY_PLAYER_ID = -2000000;
    static constexpr std::int32_t ENEMY_TEAM_ID = -2000000;
    static constexpr std::int32_t NEUTRAL_PLAYER_ID = -3000000;
    static constexpr std::int32_t NEUTRAL_TEAM_ID = -3000000;
    static constexpr std::int32_t TEAM_RED_TEAM_ID = 0;
    static constexpr std::int32_t TEAM_BLUE_TEAM_ID = 1;

    static constexpr std::int32_t LEVEL_MAX = 49;
    static constexpr std::int32_t EQUIPMENT_SETS_AMOUNT_MAX = 10;
    static constexpr std::int32_t MINIONS_MAX = 2;
    static constexpr std::int32_t MINES_MAX = 4;

    // Tunable (remote settings).
    static float STAMINA_PRICE_PROP_ACTIONS;
    static float STAMINA_PRICE_PROP_SPRINT;
    static float STAMINA_ACTION_PRICE_MULTIPLIER_ARCHER;
    static float STAMINA_ACTION_PRICE_MULTIPLIER_MELEE;
    static float STAMINA_ACTION_PRICE_MULTIPLIER_ROGUE;
    static float STAMINA_ACTION_PRICE_MULTIPLIER_WIZARD;
    static constexpr float WEIGHT_MAX = 100.0f;
    static constexpr float WEIGHT_MIN = 25.0f;
    static float OVERWEIGHT_PENALTY_COEFFICIENT_ACTIONS;
    static float OVERWEIGHT_PENALTY_COEFFICIENT_SPRINT;
    static float OVERWEIGHT_PENALTY_MAX;
    static constexpr float MOVEMENT_ACTION_ABUSE_TIME = 2.0f;
    static constexpr std::int32_t MOVEMENT_ACTION_ABUSE_COUNT = 1;
    static constexpr float ROLL_ABUSE_COEFF = 2.0f;
    static constexpr float REGEN_ABSOLUTE_COEFF = 5.0f;
    static constexpr float REGEN_RELATIVE_COEFF_MANA = 0.02f;

    static constexpr std::int32_t POINTS_PER_LEVEL = 3;
    static constexpr float HEALTH_PER_POINT = 5.0f;
    static constexpr float STAMINA_PER_POINT = 5.0f;
    static constexpr float MANA_PER_POINT = 5.0f;
    static constexpr float WEIGHT_PER_POINT = 1.0f;
    static constexpr float ATTACK_STR_PER_POINT = 0.02f;
    static constexpr float ATTACK_DXT_PER_POINT = 0.015f;
    static constexpr float ATTACK_INT_PER_POINT = 0.014f;

    static constexpr float BLOCKED_DAMAGE_TO_STAMINA_COEFF = 0.5f;
    static constexpr std::int32_t MAX_CONSUMABLES = 5;

    // Physics layer masks (bit n = layer n). Layers: 0 walls and floor, 14 actors, 15 hit boxes,
    // 17 barriers, 21 mines, 24 navigation links.
    static constexpr std::int32_t WALLS_ACTORS_LAYERS = (1 << 0) | (1 << 14) | (1 << 17);
    static constexpr std::int32_t WALLS_HITBOXES_BARRIERS_LAYERS = (1 << 0) | (1 << 15) | (1 << 17);
    static constexpr std::int32_t WALLS_BARRIERS_LAYERS = (1 << 0) | (1 << 17);
    static constexpr std::int32_t FLOOR_LAYERS = 1 << 0;
    static constexpr std::int32_t GROUNDED_CHECK_LAYERS = (1 << 0) | (1 << 14);
    static constexpr std::int32_t WALLS_LAYERS = 1 << 0;
    static constexpr std::int32_t ACTORS_LAYERS = 1 << 14;
    static constexpr std::int32_t HITBOXES_LAYERS = 1 << 15;
    // A layer number, not a mask: objects moved here drop out of ray casts and overlaps.
    static constexpr std::int32_t DISABLED_LAYER = 2;
    static constexpr std::int32_t MINES_LAYER = 1 << 21;
    static constexpr std::int32_t NAV_MESH_LINK_LAYER = 1 << 24;

    // Preference keys and player property keys.
    static constexpr std::string_view DISCONNECT_REASON_ID = "DISCONNECT_REASON_ID";
    static constexpr std::string_view BANNED_END_TIME = "BANNED_END_TIME";
    static constexpr std::string_view CAMPAIGN_ROOM_NAME = "CAMPAIGN";
    static constexpr std::string_view PLAYER_PROPS_TEAM_ID = "t";
    static constexpr std::string_view PLAYER_PROPS_PING = "p";
    static constexpr std::string_view DATA_PRIVACY_CONSENT_STATUS_KEY = "DATA_PRIVACY_CONSENT_STATUS";
    static constexpr std::string_view PLAYER_NICKNAME_KEY = "PLAYER_NICKNAME";
    static constexpr std::string_view PLAYER_NICKNAME_ASSIGNED_KEY = "PLAYER_NICKNAME_ASSIGNED";
    static constexpr std::string_view GPGS_AUTO_SIGN_IN_KEY = "GPGS_AUTO_SIGN_IN";
    static constexpr std::string_view GPGS_LOGIN_OFFERED = "GPGS_LOGIN_OFFERED";
    static constexpr std::string_view AUTO_SAVE_NAME = "AUTO_SAVE_NAME";
    static constexpr std::string_view ROOM_LIST_SORT_BY_FIELD_ID = "ROOM_LIST_SORT_BY_FIELD_ID";
    static constexpr std::string_view LEFTIE_MODE = "LEFTIE_MODE";
    static constexpr std::string_view BANNED_ROOMS_DATA = "RELATIONS_DATA";

    static constexpr float WEAPON_FIRE_RANGE_THRESHOLD_MELEE = 0.9f;
    static constexpr float WEAPON_FIRE_RANGE_THRESHOLD_RANGED = 0.8f;

    // Puts the nine tunable values back to their built-in values (done by every engine reset).
    static void RestoreTunables();
};

}  // namespace VDR
