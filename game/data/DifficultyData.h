#pragma once
// A named level that a room is created with: an id and its texts.
#include "game/data/GameData.h"

namespace VDR {

class DifficultyData : public GameData {};

}  // namespace VDR
