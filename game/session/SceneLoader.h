#pragma once
// Every scene change goes through the scene loader: it covers the screen with a splash (the target
// scene's picture and, for match scenes, the mode's and scene's names), loads the scene in place
// of all loaded scenes, holds the splash briefly and fades it out. It also keeps the scene records
// by id and by file name and knows the record of the current scene.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/data/GameModeData.h"
#include "game/data/SceneData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Records.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace VDR {

class SceneLoader : public engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "SceneLoader";
    static constexpr std::string_view kFullName = "VDR.SceneLoader";
    static constexpr float kTotalLifeTime = 1.0f;  // hold plus fade, after the load
    static constexpr float kFadeTime = 0.3f;

    engine::RecordRef<SceneData> sceneDataMenu;
    std::vector<engine::RecordRef<SceneData>> scenesData;
    engine::Ref<engine::Image> sceneImage;
    engine::Ref<engine::Image> logoImage;
    engine::Ref<engine::Text> gameModeText;
    engine::Ref<engine::Text> sceneNameText;
    engine::Ref<engine::Transform> loadingIndicator;
    engine::Ref<engine::GameObject> splashScreen;
    engine::Ref<engine::CanvasGroup> canvasGroup;

    // The live loader, else one in the loaded scenes, else one made from the resource template.
    // Throws engine::TemplateError naming the file and field when its own template is broken.
    static SceneLoader* Instance();

    // Starts a load unless one is still loading. A match scene needs its game mode; a scene or
    // mode that is missing is logged and nothing is loaded.
    static void LoadScene(const std::string& sceneName, const GameModeData* gameMode);
    static std::string GetMenuSceneName();
    // The record of the scene being loaded or, after that, of the active scene.
    static const SceneData* GetActiveSceneData();
    static const SceneData* GetSceneDataById(int id);
    static const SceneData* GetSceneDataByName(std::string_view sceneFileName);
    static bool isLoading();
    // Why the last load asked for did not happen (no record, no mode, the scene did not load);
    // empty when it succeeded or is still running.
    static const std::string& lastLoadError();

    bool hasLoadedOnce() const { return hasLoadedOnce_; }

    void Awake() override;

private:
    static SceneLoader* FromOwnTemplate();
    void BuildTables();
    void ShowSplash(const SceneData& scene, const GameModeData* gameMode);
    void TurnIndicator(float dt);
    engine::Coroutine LoadRoutine(std::string sceneName);

    std::unordered_map<int, const SceneData*> scenesById_;
    std::unordered_map<std::string, const SceneData*> scenesByName_;
    engine::CoroutineHandle loadRoutine_;
    bool tablesBuilt_ = false;
    bool hasLoadedOnce_ = false;
};

}  // namespace VDR
