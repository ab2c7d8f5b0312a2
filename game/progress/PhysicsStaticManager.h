#pragma once
// The wallet: the player's one currency balance, stored scrambled under "networkPingStats", raised
// as CurrencyChanged on every change and followed by a cloud synchronisation (reason 3). The cloud
// record carries it as plain decimal text; the first cloud record of a device can only raise it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace VDR {

class PhysicsStaticManager : public engine::Behaviour {
public:
    std::string cps;  // the scrambler key, from the progress settings
    std::string balanceKey = "networkPingStats";
    std::string cloudImportKey = "networkUrlRec";
    bool initialised = false;

    // The balance last passed to SetBalance; 0 until then.
    static std::int32_t lastBalance;

    static PhysicsStaticManager* Instance();
    void Awake() override;
    void Initialise();

    std::int32_t GetBalance();
    void SetBalance(std::int32_t value);
    void AddCurrencyA(std::int32_t amount, bool notify);
    static float GetRemoteMultiplier();
    void ImportCloudBalance(std::string_view text);
    std::string ExportCloudBalance();

    std::string BalanceToText(std::int32_t value) const;
    // The first digit run, signed by a minus just before it; none without digits or beyond 32 bits.
    static std::optional<std::int32_t> ParseBalance(std::string_view text);

private:
    // The stored balance: absent gives 0, unreadable gives none (logged and backed up).
    std::optional<std::int32_t> ReadStored(bool& absent);
    std::string prefix_;
    bool usable_ = false;
};

}  // namespace VDR
