#include "game/session/SceneLoader.h"

#include "game/core/Session.h"
#include "game/core/Singleton.h"
#include "game/data/GameDatabase.h"
#include "game/data/GameModeDataContainer.h"
#include "game/services/GPGSManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/ui/Sprite.h"

namespace VDR {

namespace {
struct Statics {
    engine::Ref<SceneLoader> instance;
    const SceneData* currentSceneData = nullptr;
    bool isLoading = false;
    std::string lastLoadError;
};
Statics& S() {
    static Statics s;
    return s;
}
// A reset world also drops the design data the record pointer points into.
const bool kResetRegistered = engine::Runtime::OnReset([] { S() = Statics{}; });

void SetShown(const engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
void SetText(const engine::Ref<engine::Text>& label, const std::optional<std::string>& text) {
    if (auto* t = label.TryGet()) t->SetText(text.value_or(""));
}
}  // namespace

// The loader's own template is content like any other: a broken one stops the start naming its
// file and field, rather than leaving a loader that knows no scene.
SceneLoader* SceneLoader::FromOwnTemplate() {
    const std::string name(kTemplateName);
    const auto t = engine::Resources::LoadOrThrow(name);      // names the file and the field
    engine::GameObject* go = engine::InstantiateOrThrow(*t);  // names a record or child it cannot find
    SceneLoader* loader = go ? go->GetComponent<SceneLoader>() : nullptr;
    const std::string file = t->file();
    std::string fault;
    if (!loader)
        fault = "no SceneLoader component";
    else if (!loader->sceneDataMenu)
        fault = "SceneLoader.sceneDataMenu names no scene record";
    if (!fault.empty()) {
        if (go) engine::DestroyImmediate(go);
        throw engine::TemplateError(file + ": " + fault);
    }
    go->SetName("(singleton) " + std::string(kFullName));
    engine::DontDestroyOnLoad(go);
    return loader;
}

SceneLoader* SceneLoader::Instance() {
    if (SceneLoader* l = FindSingleton(S().instance)) return l;
    // The template names scene records: the design data registers them as it loads.
    GameDatabase::Get();
    S().instance = FromOwnTemplate();
    return S().instance.Get();
}

bool SceneLoader::isLoading() {
    return S().isLoading;
}

const std::string& SceneLoader::lastLoadError() {
    return S().lastLoadError;
}

void SceneLoader::Awake() {
    BuildTables();
}

// Built by every loader as it wakes, however it was obtained. A record whose id or file name is
// already taken is reported and left out; the others still load.
void SceneLoader::BuildTables() {
    if (tablesBuilt_) return;
    tablesBuilt_ = true;
    for (size_t i = 0; i < scenesData.size(); ++i) {
        const SceneData* scene = scenesData[i].get();
        if (!scene) continue;
        if (scenesById_.contains(scene->id) || scenesByName_.contains(scene->sceneFileName)) {
            engine::Debug::LogError("SceneLoader: scenesData[" + std::to_string(i) + "] repeats scene id " +
                                    std::to_string(scene->id) + " or file '" + scene->sceneFileName +
                                    "'; left out");
            continue;
        }
        scenesById_.emplace(scene->id, scene);
        scenesByName_.emplace(scene->sceneFileName, scene);
    }
    if (auto* splash = splashScreen.TryGet()) splash->SetActive(false);
}

std::string SceneLoader::GetMenuSceneName() {
    const SceneData* menu = Instance()->sceneDataMenu.get();
    return menu ? menu->sceneFileName : std::string();
}

const SceneData* SceneLoader::GetSceneDataById(int id) {
    const auto& table = Instance()->scenesById_;
    auto it = table.find(id);
    return it == table.end() ? nullptr : it->second;
}

const SceneData* SceneLoader::GetSceneDataByName(std::string_view sceneFileName) {
    const auto& table = Instance()->scenesByName_;
    auto it = table.find(std::string(sceneFileName));
    return it == table.end() ? nullptr : it->second;
}

namespace {
const bool kSessionHooks = [] {
    Session::ActiveSceneData.Set(&SceneLoader::GetActiveSceneData);
    Session::SceneDataById.Set(&SceneLoader::GetSceneDataById);
    Session::LoadScene.Set([](const SceneData& scene) -> std::string {
        SceneLoader::LoadScene(scene.sceneFileName, GameModeDataContainer::GetActiveGameMode());
        return SceneLoader::isLoading() ? "" : SceneLoader::lastLoadError();
    });
    return true;
}();
}  // namespace

const SceneData* SceneLoader::GetActiveSceneData() {
    if (!S().currentSceneData)
        S().currentSceneData = GetSceneDataByName(engine::SceneManager::GetActiveScene().name());
    return S().currentSceneData;
}

void SceneLoader::ShowSplash(const SceneData& scene, const GameModeData* gameMode) {
    const bool match = scene.id != 0;
    SetShown(logoImage.TryGet(), !match);
    SetShown(gameModeText.TryGet(), match);
    SetShown(sceneNameText.TryGet(), match);
    if (match) {
        SetText(gameModeText, gameMode->TranslatedName());
        SetText(sceneNameText, scene.TranslatedName());
    }
    if (auto* image = sceneImage.TryGet()) image->SetSprite(engine::Sprite::Named(scene.sceneSprite));
}

void SceneLoader::LoadScene(const std::string& sceneName, const GameModeData* gameMode) {
    if (S().isLoading) return;
    SceneLoader* loader = Instance();
    const SceneData* scene = GetSceneDataByName(sceneName);
    S().currentSceneData = scene;
    S().lastLoadError.clear();
    if (!scene) {
        S().lastLoadError = "no scene record for '" + sceneName + "'";
        engine::Debug::LogError("SceneLoader: " + S().lastLoadError + "; nothing loaded");
        return;
    }
    if (scene->id != 0 && !gameMode) {
        S().lastLoadError = "match scene '" + sceneName + "' needs a game mode";
        engine::Debug::LogError("SceneLoader: " + S().lastLoadError + "; nothing loaded");
        return;
    }
    loader->ShowSplash(*scene, gameMode);
    // A load accepted while the previous one holds or fades replaces it: the earlier routine must
    // not hide the new splash or run the deferred cloud synchronisation.
    if (loader->loadRoutine_.running()) loader->StopCoroutine(loader->loadRoutine_);
    if (auto* splash = loader->splashScreen.TryGet()) splash->SetActive(true);
    loader->loadRoutine_ = loader->StartCoroutine(loader->LoadRoutine(sceneName));
}

void SceneLoader::TurnIndicator(float dt) {
    if (auto* indicator = loadingIndicator.TryGet()) indicator->Rotate(engine::Vector3{0, 0, -90.0f * dt});
}

engine::Coroutine SceneLoader::LoadRoutine(std::string sceneName) {
    if (auto* splash = splashScreen.TryGet()) splash->SetActive(true);
    if (auto* group = canvasGroup.TryGet()) group->SetAlpha(1);
    S().isLoading = true;
    co_await engine::NextFrame{};

    // The splash runs on real time, so a pause held across the load cannot freeze it.
    std::shared_ptr<engine::AsyncOperation> async = engine::SceneManager::LoadSceneAsync(sceneName);
    async->SetAllowSceneActivation(true);
    while (!async->isDone()) {
        TurnIndicator(engine::Time::unscaledDeltaTime());
        co_await engine::NextFrame{};
    }
    S().isLoading = false;
    if (!async->error().empty()) {
        // The previous scene stays: the splash must not cover it, nor its record stand for it.
        S().currentSceneData = nullptr;
        S().lastLoadError = async->error();
        engine::Debug::LogError("SceneLoader: '" + sceneName + "' did not load: " + async->error());
        if (auto* splash = splashScreen.TryGet()) splash->SetActive(false);
        co_return;
    }
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName(sceneName));

    float lifetime = 0;
    while (lifetime < kTotalLifeTime - kFadeTime) {
        lifetime += engine::Time::unscaledDeltaTime();
        TurnIndicator(engine::Time::unscaledDeltaTime());
        co_await engine::NextFrame{};
    }
    lifetime = 0;
    while (lifetime < kFadeTime) {
        if (auto* group = canvasGroup.TryGet()) group->SetAlpha(1.0f - lifetime / kFadeTime);
        lifetime += engine::Time::unscaledDeltaTime();
        TurnIndicator(engine::Time::unscaledDeltaTime());
        co_await engine::NextFrame{};
    }
    if (auto* splash = splashScreen.TryGet()) splash->SetActive(false);
    const SceneData* scene = GetSceneDataByName(sceneName);
    if (hasLoadedOnce_ && scene && scene->id == 0) GPGSManager::Instance()->RunDeferredCloudSync();
    hasLoadedOnce_ = true;
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(SceneLoader, sceneDataMenu, scenesData, sceneImage, logoImage, gameModeText, sceneNameText,
              loadingIndicator, splashScreen, canvasGroup);

}  // namespace VDR
