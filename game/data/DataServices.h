#pragma once
// What the game data needs from subsystems built on top of it (remote settings, the cloud-save
// manager, the UI and HUD managers, the class levels and the wallet). Those subsystems depend on
// the data, so they plug their operation in here instead of the data including them. An operation
// that nobody plugged in answers its stated default.
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Runtime.h"

namespace VDR {

struct DataServices {
    // RemoteSettingsManager.priceCoefficient; default 1.
    static inline std::function<float()> priceCoefficient;
    // GPGSManager.IsAuthenticated; default false.
    static inline std::function<bool()> isAuthenticated;
    // GPGSManager.RequestCloudSync(reason, signInIfNeeded); default nothing.
    static inline std::function<void(int, bool)> requestCloudSync;
    // UIManager.OfferSignIn(argument) on the current UI manager; false when no UI manager exists.
    static inline std::function<bool(int)> offerSignIn;
    // UIManager.ShowDialog(message, first label, second label) without actions, under a title on
    // its panel when one is given; default nothing.
    static inline std::function<void(const std::optional<std::string>&, const std::optional<std::string>&,
                                     const std::optional<std::string>&, const std::optional<std::string>&)>
        showDialog;
    // NotificationsManager.Show(type, value, text, sprite) with no second text, two transparent
    // colours and a false flag; default nothing.
    static inline std::function<void(int, float, const std::optional<std::string>&, const std::string&)>
        showNotification;
    // LightBakingManager.GetStoredValue(class id) and GetLevelForXp(class id); default 0.
    static inline std::function<int(int)> classLevelIndex;
    static inline std::function<int(int)> classLevelForXp;
    // The current room's "m" (its game mode id); none outside a room or without the property.
    static inline std::function<std::optional<int>()> roomGameModeId;
    // PhysicsStaticManager.lastBalance; default 0.
    static inline std::function<int()> walletBalance;

    static float PriceCoefficient() { return priceCoefficient ? priceCoefficient() : 1.0f; }
    static bool IsAuthenticated() { return isAuthenticated && isAuthenticated(); }
    static void RequestCloudSync(int reason, bool signInIfNeeded) {
        if (requestCloudSync) requestCloudSync(reason, signInIfNeeded);
    }
    static bool OfferSignIn(int argument) { return offerSignIn && offerSignIn(argument); }
    static void ShowDialog(const std::optional<std::string>& text, const std::optional<std::string>& first,
                           const std::optional<std::string>& second,
                           const std::optional<std::string>& title = std::nullopt) {
        if (showDialog) showDialog(text, first, second, title);
    }
    static void ShowNotification(int type, float value, const std::optional<std::string>& text,
                                 const std::string& sprite) {
        if (showNotification) showNotification(type, value, text, sprite);
    }
    static int ClassLevelIndex(int classId) { return classLevelIndex ? classLevelIndex(classId) : 0; }
    static int ClassLevelForXp(int classId) { return classLevelForXp ? classLevelForXp(classId) : 0; }
    static std::optional<int> RoomGameModeId() { return roomGameModeId ? roomGameModeId() : std::nullopt; }
    static int WalletBalance() { return walletBalance ? walletBalance() : 0; }

private:
    // A clean world forgets every hook, so no test leaves its stand-ins behind.
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] {
        priceCoefficient = nullptr;
        isAuthenticated = nullptr;
        requestCloudSync = nullptr;
        offerSignIn = nullptr;
        showDialog = nullptr;
        showNotification = nullptr;
        classLevelIndex = nullptr;
        classLevelForXp = nullptr;
        roomGameModeId = nullptr;
        walletBalance = nullptr;
    });
};

}  // namespace VDR
