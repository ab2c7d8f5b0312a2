#pragma once
// An information panel of the multiplayer menu: a single screen as the base makes it.
#include "game/ui/framework/UISingleScreenBase.h"

namespace VDR {

class MultiplayerUIInfoPanel : public UISingleScreenBase {};

}  // namespace VDR
