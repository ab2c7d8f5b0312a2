#pragma once
// Covers the menu while the game connects to the multiplayer service; its close button hides it
// and drops the connection, also one still being made, so no lobby opens afterwards.
#include "game/ui/framework/UISingleScreenBase.h"

namespace VDR {

class UISingleScreenConnectionProgress : public UISingleScreenBase {
public:
    void ActionsOnAwake() override;
    void CancelConnection();
};

}  // namespace VDR
