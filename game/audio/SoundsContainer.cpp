/*
 * Loads, checks and serves the shared sound records. AddTo, hooked into GameDataContainer, copies
 * them from the sounds template onto the shared object and throws ContentError on bad content.
 * GetInstance finds that container and runs Init, which indexes the records by surface and by
 * sound id. Lookups by surface or id go through these indexes, so they find nothing before Init.
 */
#include "game/audio/SoundsContainer.h"

#include <set>

#include "game/core/Singleton.h"
#include "game/data/GameDataContainer.h"
#include "game/data/GameDatabase.h"
#include "game/data/SceneData.h"
#include "game/localization/ContentError.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

namespace {

// Float seconds of a running clock: 0.1 s apart may come out a hair below 0.1.
constexpr float kTimeSlack = 1e-4f;

std::string SurfaceName(SurfaceType s) {
    return std::to_string(static_cast<int>(s));
}

const bool kAddSoundsRegistered = [] {
    GameDataContainer::AddSounds.Set(&SoundsContainer::AddTo);
    return true;
}();

}  // namespace

SoundsContainer* SoundsContainer::GetInstance() {
    auto& kept = KeptInstance<SoundsContainer>();
    // A live instance is returned as it is; one just found needs Init first, because its indexes
    // are still empty.
    if (SoundsContainer* live = kept.TryGet()) return live;
    SoundsContainer* found = GameDataContainer::Find(kept);
    if (found) found->Init();
    return found;
}

void SoundsContainer::AddTo(engine::GameObject& shared) {
    // Added before the template is loaded, so a content set without one still gets a container,
    // whose empty lists give no sound.
    auto* container = shared.AddComponent<SoundsContainer>();
    auto* source = shared.AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    const std::string file = "content/templates/" + std::string(kTemplateName) + ".json";
    auto t = engine::Resources::Load(kTemplateName);
    if (!t) {
        // A content set without sounds still runs, silently; the loader has logged why.
        engine::Debug::LogError(file + ": no sounds template; the game runs without sound effects");
        return;
    }
    // The template is instantiated only to be read. Its values are copied while the instance
    // lives, and it is destroyed before either throw below, so a failure does not leave it behind.
    engine::GameObject* read = engine::Instantiate(*t);
    const SoundsContainer* records = read ? read->GetComponent<SoundsContainer>() : nullptr;
    if (records) {
        container->surfaceSounds = records->surfaceSounds;
        container->sfxList = records->sfxList;
        container->rollSounds = records->rollSounds;
        container->victoryMusic = records->victoryMusic;
        container->defeatMusic = records->defeatMusic;
        container->clickSound = records->clickSound;
        container->alternateClickSound = records->alternateClickSound;
        if (const auto* s = read->GetComponent<engine::AudioSource>()) {
            source->volume = s->volume;
            source->spatialBlend = s->spatialBlend;
        }
    }
    if (read) engine::DestroyImmediate(read);
    if (!records) throw ContentError({file + ": no SoundsContainer"});

    // Faults in the records and surfaces missing for scenes are gathered first, so that one error
    // reports them together.
    std::vector<std::string> problems = container->Validate(file);
    // Every surface a scene names needs clips.
    for (const SceneData* scene : GameDatabase::Get().scenes) {
        if (!scene || scene->surfaceType == SurfaceType::None) continue;
        if (!container->FindSurfaceRecord(scene->surfaceType))
            problems.push_back(file + ": SoundsContainer.surfaceSounds: no record for surface " +
                               SurfaceName(scene->surfaceType) + " of scene '" + scene->sceneFileName + "'");
    }
    if (!problems.empty()) throw ContentError(std::move(problems));
}

// Scans the list instead of the index, because AddTo calls it before Init has built the index. The
// result points into surfaceSounds and lasts only while that vector is unchanged.
const SurfaceSoundsData* SoundsContainer::FindSurfaceRecord(SurfaceType surface) const {
    for (const auto& s : surfaceSounds)
        if (s.surfaceType == surface) return &s;
    return nullptr;
}

// Changes nothing and returns one text per fault, or an empty list for good records. Each text
// starts with the place, such as SoundsContainer.sfxList[2] for the third effect.
std::vector<std::string> SoundsContainer::Validate(const std::string& source) const {
    std::vector<std::string> problems;
    std::set<SurfaceType> surfaces;
    for (size_t i = 0; i < surfaceSounds.size(); ++i) {
        const SurfaceSoundsData& s = surfaceSounds[i];
        const std::string at = source + ": SoundsContainer.surfaceSounds[" + std::to_string(i) + "]";
        if (!surfaces.insert(s.surfaceType).second)
            problems.push_back(at + ": surface " + SurfaceName(s.surfaceType) + " given twice");
        if (s.stepSounds.empty() || s.landSounds.empty())
            problems.push_back(at + ": surface " + SurfaceName(s.surfaceType) +
                               " has no step or landing clips");
        for (const auto& c : s.stepSounds)
            if (!c) problems.push_back(at + ".stepSounds: an empty clip");
        for (const auto& c : s.landSounds)
            if (!c) problems.push_back(at + ".landSounds: an empty clip");
        // The negated form also catches NaN, for which both comparisons are false.
        if (!(s.maxVolume >= 0 && s.maxVolume <= 1)) problems.push_back(at + ".maxVolume: must be 0 to 1");
    }
    std::set<SfxType> ids;
    for (size_t i = 0; i < sfxList.size(); ++i) {
        const SfxData& s = sfxList[i];
        const std::string at = source + ": SoundsContainer.sfxList[" + std::to_string(i) + "]";
        const int id = static_cast<int>(s.sfxType);
        // Id 0 is refused because PlaySfx treats it as silence and would never play the record.
        if (id < 1 || id > 7) problems.push_back(at + ": sound id " + std::to_string(id) + " is not 1 to 7");
        if (!ids.insert(s.sfxType).second)
            problems.push_back(at + ": sound id " + std::to_string(id) + " given twice");
        if (!s.audioClip) problems.push_back(at + ": no clip");
    }
    return problems;
}

// The indexes hold pointers into surfaceSounds and sfxList, so after any change to these vectors
// Init has to run again. It can be repeated, since it clears both indexes first.
void SoundsContainer::Init() {
    audioSource = GetComponent<engine::AudioSource>();
    surfaceIndex.clear();
    sfxIndex.clear();
    // A duplicate is skipped whole, so the index never holds half of a broken table.
    for (auto& s : surfaceSounds) {
        // Fills the clip counts that GetStepSound and GetLandSound pass on; a count left at 0
        // would make them return no clip.
        s.Init();
        if (!surfaceIndex.emplace(s.surfaceType, &s).second)
            engine::Debug::LogError("SoundsContainer on '" + gameObject()->name() + "': surface " +
                                    SurfaceName(s.surfaceType) +
                                    " given twice; the second record is skipped");
    }
    for (const auto& s : sfxList)
        if (!sfxIndex.emplace(s.sfxType, &s).second)
            engine::Debug::LogError("SoundsContainer on '" + gameObject()->name() + "': sound id " +
                                    std::to_string(static_cast<int>(s.sfxType)) +
                                    " given twice; the second record is skipped");
}

const SfxData* SoundsContainer::FindSfx(SfxType id) const {
    auto it = sfxIndex.find(id);
    return it == sfxIndex.end() ? nullptr : it->second;
}

void SoundsContainer::PlaySfx(SfxType id) {
    if (id == SfxType::None) return;
    const SfxData* sfx = FindSfx(id);
    if (!sfx) return;
    // Real time: a paused game clock must not hold every later sound back.
    const float now = engine::Time::unscaledTime();
    // The interval is shared by all ids, and a sound that comes too early is dropped, not queued.
    // With an interval of 0.1 the limit is 0.0999: a gap of 0.09995 plays, one of 0.05 does not.
    if (now - lastSfxTime < kMinSfxInterval - kTimeSlack) return;
    lastSfxTime = now;
    if (engine::AudioSource* source = audioSource.TryGet())
        source->PlayOneShot(sfx->audioClip, sfx->volumeScale);
}

// Reads lastSfxTime without setting it: a click right after an effect is dropped, but a click
// holds back neither an effect nor the next click.
void SoundsContainer::PlayClick(bool alternate) {
    const float now = engine::Time::unscaledTime();
    if (now - lastSfxTime < kMinSfxInterval - kTimeSlack) return;
    engine::AudioSource* source = audioSource.TryGet();
    if (!source) return;
    // One-shots would otherwise overlap. Stop cuts off what this source is still playing, which
    // can also be the tail of an earlier effect.
    if (source->isPlaying()) source->Stop();
    const SfxData& click = alternate ? alternateClickSound : clickSound;
    source->PlayOneShot(click.audioClip, click.volumeScale);
}

const SurfaceSoundsData* SoundsContainer::FindSurface(SurfaceType surface) const {
    auto it = surfaceIndex.find(surface);
    return it == surfaceIndex.end() ? nullptr : it->second;
}

// Null when the surface has no record or the record has no clips, so callers have to test the
// result.
ClipRef SoundsContainer::GetStepSound(SurfaceType surface) const {
    const SurfaceSoundsData* s = FindSurface(surface);
    return s ? RandomClip(s->stepSounds, s->stepSoundsArrayLength) : nullptr;
}

ClipRef SoundsContainer::GetLandSound(SurfaceType surface) const {
    const SurfaceSoundsData* s = FindSurface(surface);
    return s ? RandomClip(s->landSounds, s->landSoundsArrayLength) : nullptr;
}

// An unknown surface gives 0, which is silence, in step with the null clip the two getters above
// return for it.
float SoundsContainer::GetSurfaceMaxVolume(SurfaceType surface) const {
    const SurfaceSoundsData* s = FindSurface(surface);
    return s ? s->maxVolume : 0.0f;
}

// Roll sounds keep no stored count, so the list's own size is the limit; an empty list gives null.
ClipRef SoundsContainer::GetRollSound() const {
    return RandomClip(rollSounds, static_cast<int>(rollSounds.size()));
}

VDR_COMPONENT(SoundsContainer, surfaceSounds, sfxList, rollSounds, victoryMusic, defeatMusic, clickSound,
              alternateClickSound);

}  // namespace VDR
