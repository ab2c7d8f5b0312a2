#pragma once
// The one shared sound component: the sound-effect and surface tables, the interface clicks, the
// roll clips and the end-of-match music. Effects and clicks play on its own source. It sits on
// the shared "GameDataContainer" object with the other data containers.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/audio/SoundData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

namespace VDR {

class SoundsContainer : public engine::Behaviour {
public:
    // Template fields.
    std::vector<SurfaceSoundsData> surfaceSounds;
    std::vector<SfxData> sfxList;
    std::vector<ClipRef> rollSounds;
    MusicData victoryMusic;
    MusicData defeatMusic;
    SfxData clickSound;
    SfxData alternateClickSound;

    engine::Ref<engine::AudioSource> audioSource;
    std::map<SurfaceType, const SurfaceSoundsData*> surfaceIndex;
    std::map<SfxType, const SfxData*> sfxIndex;
    float lastSfxTime = 0;  // unscaled seconds

    static constexpr float kMinSfxInterval = 0.1f;
    static constexpr const char* kTemplateName = "GameDataContainer";

    // The kept container, else one in the scenes, else the one on the shared object; indexed.
    static SoundsContainer* GetInstance();
    // Puts the container of the "GameDataContainer" template, with its source, on the shared data
    // object being built. Throws ContentError naming the file and record of duplicate ids and of
    // surfaces without clips.
    static void AddTo(engine::GameObject& shared);

    void Init();
    void PlaySfx(SfxType id);
    void PlaySfx(int id) { PlaySfx(static_cast<SfxType>(id)); }
    void PlayClick(bool alternate);
    const SfxData* FindSfx(SfxType id) const;
    ClipRef GetStepSound(SurfaceType surface) const;
    ClipRef GetLandSound(SurfaceType surface) const;
    float GetSurfaceMaxVolume(SurfaceType surface) const;
    ClipRef GetRollSound() const;
    const SurfaceSoundsData* FindSurface(SurfaceType surface) const;
    // The record in the table itself, before indexing.
    const SurfaceSoundsData* FindSurfaceRecord(SurfaceType surface) const;

    // The problems of a set of records, each naming `source` and the record.
    std::vector<std::string> Validate(const std::string& source) const;
};

}  // namespace VDR
