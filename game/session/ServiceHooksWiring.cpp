// The settings and online services reach the progress stores and the UI through core's
// ServiceHooks; this is where those hooks meet what answers them.
#include "game/core/ServiceHooks.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/progress/PhysicsStaticManager.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/hud/NotificationsManager.h"
#include "game/ui/input/ControlsSettingsManager.h"
#include "platform/engine/Runtime.h"

namespace VDR {
namespace {
// The constant exists for its initialiser, which fills the hooks during static initialisation.
// Each lambda looks its manager up when the hook is called, so no Instance() runs while statics
// are still being built.
const bool kServiceHooks = [] {
    ServiceHooks::exportLevels = [] { return LightBakingManager::Instance()->ExportLevels(); };
    ServiceHooks::lastLevelsExport = [] {
        std::vector<CloudLevelNode> nodes;
        // When LastExport holds nothing the result is an empty list, which a caller cannot tell
        // from an export without nodes. Each node's i and v are copied, so the list does not
        // depend on the manager's export afterwards.
        if (const auto& last = LightBakingManager::Instance()->LastExport())
            for (const BakingNode& n : last->d) nodes.push_back({n.i, n.v});
        return nodes;
    };
    ServiceHooks::importLevels = [](std::string_view text) {
        return LightBakingManager::Instance()->ImportLevels(text);
    };
    ServiceHooks::mergeClassLevel = [](int classId, float level) {
        LightBakingManager::Instance()->MergeClassLevel(classId, level);
    };
    ServiceHooks::exportBalance = [] { return PhysicsStaticManager::Instance()->ExportCloudBalance(); };
    ServiceHooks::importBalance = [](std::string_view text) {
        PhysicsStaticManager::Instance()->ImportCloudBalance(text);
    };
    ServiceHooks::addCurrency = [](int amount, bool notify) {
        PhysicsStaticManager::Instance()->AddCurrencyA(amount, notify);
    };
    ServiceHooks::exportSets = [] { return EquipmentSetsContainer::ExportSets(); };
    ServiceHooks::importSets = [](std::string_view text) {
        return EquipmentSetsContainer::Instance()->ImportSets(text);
    };
    // The result tells the caller whether there was a UIManager to ask; on false no screen was
    // requested.
    ServiceHooks::showConsentScreen = [](int argument) {
        UIManager* ui = engine::FindObjectOfType<UIManager>();
        if (!ui) return false;
        ui->ShowConsentScreen(argument);
        return true;
    };
    // Callers choose only the kind, value and first text; the remaining arguments are fixed here.
    // Without a manager the notification is dropped, not queued.
    ServiceHooks::showNotification = [](int kind, float value, const std::string& text) {
        if (NotificationsManager* n = NotificationsManager::GetInstance())
            n->ShowNotification(kind, value, text, "", "", engine::Color::red, engine::Color::red, false);
    };
    ServiceHooks::openControlsPanel = [] { ControlsSettingsManager::OpenControlsPanel(); };
    return true;
}();
}  // namespace
}  // namespace VDR
