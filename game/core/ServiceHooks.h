#pragma once
// What the settings and online services (services/) need of the layers above them: the progress
// stores' cloud texts, the controls panel, the consent screen, notifications and the newer-version
// prompt. The upper layers fill these in (session/ServiceHooksWiring.cpp); an entry nobody filled
// answers its stated default, so services/ runs alone in its tests.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VDR {

struct CloudLevelNode {
    int classId = 0;
    float level = 0;
};

struct ServiceHooks {
    // LightBakingManager: the class-level export text; the export's nodes; the cloud import
    // (false: not imported); one class raised to a fractional level when below it.
    static inline std::function<std::string()> exportLevels;
    static inline std::function<std::vector<CloudLevelNode>()> lastLevelsExport;
    static inline std::function<bool(std::string_view)> importLevels;
    static inline std::function<void(int, float)> mergeClassLevel;
    // PhysicsStaticManager: the balance text, its once-only import, the current balance, a reward.
    static inline std::function<std::string()> exportBalance;
    static inline std::function<void(std::string_view)> importBalance;
    static inline std::function<void(int, bool)> addCurrency;
    // EquipmentSetsContainer: all sets' text and their once-only import.
    static inline std::function<std::string()> exportSets;
    static inline std::function<bool(std::string_view)> importSets;
    // ControlsSettingsManager.OpenControlsPanel.
    static inline std::function<void()> openControlsPanel;
    // UIManager.ShowConsentScreen(argument) on the current UI manager; false without one.
    static inline std::function<bool(int)> showConsentScreen;
    // NotificationsManager.ShowNotification(kind, value, text) with red colours; nothing without one.
    static inline std::function<void(int, float, const std::string&)> showNotification;
};

}  // namespace VDR
