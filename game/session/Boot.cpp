/*
 * Starts the game's first scene, remembers why a start-up failed, and formats a text summary of
 * what is loaded. Fail writes to one process-wide string that failure hands back, so a runner can
 * ask after loading whether anything went wrong. Report gathers its lines from the scene manager,
 * the game database and the live engine objects.
 */
#include "game/session/Boot.h"

#include <sstream>

#include "game/core/ObjectPool.h"
#include "game/core/UpdateManager.h"
#include "game/data/GameDatabase.h"
#include "game/localization/LocalizationManager.h"
#include "game/scene/ObjectLifeTimer.h"
#include "game/session/GameStarter.h"
#include "game/session/SceneLoader.h"
#include "game/session/Timer.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace VDR::Boot {

namespace {
std::string& Failure() {
    static std::string failure;
    // A function-local static, so the reset hook is registered once, on the first call, and clears
    // the reason at each runtime reset.
    static bool reset = engine::Runtime::OnReset([] { failure.clear(); });
    (void)reset;
    return failure;
}
}  // namespace

void Fail(const std::string& why) {
    engine::Debug::LogAlways(engine::LogType::Error, "start-up failed: " + why);
    // The first reason wins, since later failures usually follow from it; those are logged but not
    // kept.
    if (Failure().empty()) Failure() = why;
}

const std::string& failure() {
    return Failure();
}

bool LoadStartScene() {
    return engine::SceneManager::LoadScene(0);
}

std::string Report() {
    std::ostringstream out;
    const engine::Scene active = engine::SceneManager::GetActiveScene();
    out << "active scene: " << active.name();
    if (const SceneData* record = SceneLoader::GetActiveSceneData())
        out << " (scene record id " << record->id << ")";
    out << "\n";
    const GameDatabase& db = GameDatabase::Get();
    out << "scene records:";
    for (const SceneData* s : db.scenes)
        out << " " << s->id << "=" << s->sceneFileName << " \"" << s->TranslatedName().value_or("") << "\"";
    out << "\nrecords: " << db.classes.size() << " classes, " << db.gameModes.size() << " modes, "
        << db.difficulties.size() << " difficulties\n";
    out << "kept across loads:";
    // Scene -1 marks objects that belong to no loaded scene; the parent test lists just the roots,
    // not their children.
    for (engine::GameObject* go : engine::Runtime::AllObjects(true))
        if (go->scene() == -1 && !go->transform()->parent()) out << " \"" << go->name() << "\"";
    out << "\n";
    return out.str();
}

}  // namespace VDR::Boot
