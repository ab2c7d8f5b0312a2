// The pooled visual effects' life at 60 frames a second: waits, starts, plays, fades and goes back
// to the pool; follows, parents and locks; the particle form and the weapon's item form.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/core/MatchCamera.h"
#include "game/core/ObjectPool.h"
#include "game/core/UpdateManager.h"
#include "game/scene/VisualEffectBase.h"
#include "game/scene/VisualEffectItem.h"
#include "game/scene/VisualEffectPS.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/system/Paths.h"
#include "tests/support/EngineTest.h"

using namespace VDR;
using engine::GameObject;
using engine::Vector3;

namespace {

// A float cannot hold 1/60 exactly, so the timed cases below use lengths that fall between frames.
// 0.105 s is 6.3 frames, for example, and a small rounding error cannot change its tick count.
constexpr float kFrame = 1.0f / 60;

class VisualEffectTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Time::SetFixedDeltaTime(kFrame);
        savedCamera = MatchCamera::AddShake.Get();
        // The camera shake is the visible sign that an effect has started. The replacement only
        // counts calls, so no camera is needed.
        MatchCamera::AddShake.Set([](const Vector3&, CameraShakeData*) { ++shakes; });
        shakes = 0;
    }
    void TearDown() override {
        MatchCamera::AddShake.Set(savedCamera);
        EngineTest::TearDown();
    }
    // An inactive effect object to pool: a VisualEffectBase (or T) with an audio source.
    template <class T = VisualEffectBase>
    T* Effect(const char* name = "Effect") {
        // The object is made inactive before its components are added, so the effect cannot begin
        // before a test has filled in its fields and activated it.
        GameObject* go = GameObject::Create(name);
        go->SetActive(false);
        auto* audio = go->AddComponent<engine::AudioSource>();
        // With this off, a sound in the history can only come from the effect's own start.
        audio->playOnAwake = false;
        // A volume other than 1 lets a test tell the restored original from a plain reset to full
        // volume.
        audio->volume = 0.8f;
        audio->clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"whoosh", 1.0f});
        T* e = go->AddComponent<T>();
        e->audioSource = audio;
        return e;
    }
    // The template must already have its pool. Activating the object is what begins its use, so
    // anything read from the returned effect is its state after that.
    template <class T>
    T* Spawn(const PoolTemplate& t) {
        GameObject* go = ObjectPool::Spawn(t);
        go->SetActive(true);
        return go->GetComponent<T>();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Runtime::Step(kFrame);
    }
    decltype(MatchCamera::AddShake.Get()) savedCamera = nullptr;
    // Static because the shake hook is a lambda without captures and has no fixture to reach it
    // through.
    static inline int shakes = 0;
};

TEST_F(VisualEffectTest, PhasesRunTheirLengthsAndReleaseToThePool) {
    struct Case {
        float delay, play, fade;
        int framesAlive;  // the frame after these releases it
    };
    // Each phase ends on the tick after its timer reached its length; a length of 0 still takes
    // the one tick that moves on.
    for (Case c : {Case{0, 0, 0, 2}, Case{0.105f, 0, 0, 9}, Case{0, 0.21f, 0, 15}, Case{0, 0, 0.31f, 21},
                   Case{0.105f, 0.21f, 0.31f, 41}}) {
        // The first case traced: each of the three phases takes its one tick, so the effect is
        // alive after 2 frames and released on the 3rd. A delay of 0.105 s is 6.3 frames, reached
        // on tick 7 and ended on tick 8; with one tick each for play and fade that makes 10, so 9
        // frames alive. All three lengths together take 8 + 14 + 20 = 42 ticks.
        SCOPED_TRACE(testing::Message() << c.delay << " " << c.play << " " << c.fade);
        // Each case begins with an empty world, and SetUp sets the shake count back to 0 and the
        // step length to one frame.
        engine::Runtime::Reset();
        SetUp();
        VisualEffectBase* proto = Effect();
        proto->delayTime = c.delay;
        proto->playDuration = c.play;
        proto->fadeTime = c.fade;
        // Without an intensity there might be no shake to count, and the shake is how the start
        // frame is found.
        proto->cameraShakeData.shakeIntensity = 1;
        PoolTemplate t(proto->gameObject());
        ObjectPool::CreatePool(t, 1);
        auto* e = Spawn<VisualEffectBase>(t);
        int startedOn = 0;
        for (int f = 1; f <= c.framesAlive; ++f) {
            Frames(1);
            ASSERT_TRUE(e->gameObject()->activeSelf()) << "frame " << f;
            // Keeps the first frame on which the shake had happened; later frames leave it alone.
            if (shakes && !startedOn) startedOn = f;
        }
        Frames(1);
        EXPECT_FALSE(e->gameObject()->activeSelf());
        EXPECT_EQ(ObjectPool::CountPooled(t), 1);
        // Exactly one over the whole life: neither the fade nor the release shakes again.
        EXPECT_EQ(shakes, 1);
        // For a delay of 0.105 s this is ceil(6.3) + 1 = 8, the tick that ends the wait. With no
        // delay it is 1.
        EXPECT_EQ(startedOn, static_cast<int>(std::ceil(c.delay / kFrame)) + 1) << "the start ends the wait";
        // A released effect must leave the update list, or it would go on being ticked while it
        // lies in the pool.
        EXPECT_EQ(UpdateManager::Instance()->updateListCount(), 0);
    }
}

TEST_F(VisualEffectTest, AFollowedTargetDestroyedReleasesTheEffectThatTickWithoutFading) {
    VisualEffectBase* proto = Effect();
    // Ten seconds of play and one of fade put both timers far beyond the few frames run here, so
    // only the lost target can explain the release.
    proto->playDuration = 10;
    proto->fadeTime = 1;
    PoolTemplate t(proto->gameObject());
    ObjectPool::CreatePool(t, 1);
    auto* e = Spawn<VisualEffectBase>(t);
    GameObject* actor = GameObject::Create("Actor");
    actor->transform()->SetPosition({1, 0, 0});
    // The first argument chooses the secondary part instead of the main one, and the third aims at
    // the centre of the target's collider instead of its origin. Here the main part follows the
    // actor's origin.
    e->Attach(false, actor->transform(), false, VfxAttachMode::FollowPosition);
    Frames(3);
    actor->transform()->SetPosition({4, 0, 2});
    Frames(1);
    EXPECT_EQ(e->transform()->position(), Vector3(4, 0, 2)) << "snaps without a follow speed";
    engine::Destroy(actor);
    // The effect still finds its target during this frame's tick, so it goes on playing. The next
    // frame is the first without the target.
    Frames(1);  // the destroy lands at the end of this frame
    ASSERT_TRUE(e->gameObject()->activeSelf());
    EXPECT_EQ(e->phase(), VisualEffectBase::Playing);
    Frames(1);
    EXPECT_FALSE(e->gameObject()->activeSelf()) << "released on the first tick without its target";
    EXPECT_EQ(ObjectPool::CountPooled(t), 1);
}

TEST_F(VisualEffectTest, StopOnAParentedEffectLeavesItInTheWorldAndFades) {
    VisualEffectBase* e = Effect();
    e->playDuration = 10;
    // 0.16 s is 9.6 frames: the timer reaches it on the 10th tick and the one after that releases.
    e->fadeTime = 0.16f;  // released on the 11th fading tick
    // This object was never pooled, so its release only switches it off.
    e->releaseMode = VfxReleaseMode::Deactivate;
    GameObject* actor = GameObject::Create("Actor");
    auto* box = actor->AddComponent<engine::BoxCollider>();
    // The centre is local to the actor, so with the actor at (2, 0, 3) the effect belongs at (2,
    // 1, 3).
    box->SetCenter({0, 1, 0});
    actor->transform()->SetPosition({2, 0, 3});
    e->gameObject()->SetActive(true);
    e->Attach(false, actor->transform(), true, VfxAttachMode::Parent);
    EXPECT_EQ(e->transform()->parent(), actor->transform());
    EXPECT_EQ(e->transform()->position(), Vector3(2, 1, 3)) << "at the collider's centre";
    Frames(2);
    e->Stop();
    EXPECT_EQ(e->transform()->parent(), nullptr);
    EXPECT_EQ(e->phase(), VisualEffectBase::Fading);
    // Moving the actor after the stop would carry the effect along if it were still a child.
    actor->transform()->SetPosition({9, 0, 9});
    Frames(3);
    EXPECT_EQ(e->transform()->position(), Vector3(2, 1, 3)) << "left where it stood";
    // Together with the three above this makes 9 fading ticks, which must leave it active. The two
    // that follow bring the 11th.
    Frames(6);
    EXPECT_TRUE(e->gameObject()->activeSelf());
    Frames(2);
    EXPECT_FALSE(e->gameObject()->activeSelf()) << "deactivated after its fade";
}

TEST_F(VisualEffectTest, TheSecondaryPartPlacesTheMainOneOrLocksItsRotation) {
    VisualEffectBase* e = Effect();
    GameObject* second = GameObject::Create("Second");
    second->transform()->SetParent(e->transform(), false);
    // The secondary part is a child of the main one, so moving the main part carries it along,
    // while moving the secondary alone would change its local position.
    e->secondaryTransform = second->transform();
    e->playDuration = 10;
    e->gameObject()->SetActive(true);
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition({5, 0, 0});
    target->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));

    // Mode 0 with the secondary flag moves the main part.
    e->Attach(true, target->transform(), false, VfxAttachMode::PlaceOnce);
    EXPECT_EQ(e->transform()->position(), Vector3(5, 0, 0));
    // A zero local position shows that the whole effect was moved and the secondary part was not
    // shifted inside it.
    EXPECT_EQ(second->transform()->localPosition(), Vector3::zero);

    // Mode 4 on the secondary part locks the main part to the secondary's rotation then.
    e->Attach(true, target->transform(), false, VfxAttachMode::ParentLockRotation);
    EXPECT_TRUE(e->lockRotation());
    // Turned away by hand to 10 degrees; the next tick must bring back the 90 that the secondary
    // part took from the target.
    e->transform()->SetRotation(engine::Quaternion::Euler(0, 10, 0));
    Frames(1);
    EXPECT_NEAR(e->transform()->eulerAngles().y, 90, 1e-3);
    // Any later attach clears the lock unless it locks again.
    e->Attach(false, target->transform(), false, VfxAttachMode::PlaceOnce);
    EXPECT_FALSE(e->lockRotation());
}

TEST_F(VisualEffectTest, APooledEffectStartsEachUseWithItsVolumeOffsetsAndTargetsFresh) {
    VisualEffectBase* proto = Effect();
    // About three frames, right at the edge of a tick. The test waits for the release instead of
    // counting frames, so it does not matter which side the rounding falls on.
    proto->playDuration = 0.05f;
    proto->fadeTime = 0.1f;
    PoolTemplate t(proto->gameObject());
    ObjectPool::CreatePool(t, 1);
    GameObject* actor = GameObject::Create("Actor");
    actor->AddComponent<engine::BoxCollider>()->SetCenter({0, 2, 0});
    size_t objects = 0;  // counted after the first use, which creates the update list
    // The pool holds a single object, so each round gets back the one just released and would show
    // any state left over from it.
    for (int use = 0; use < 100; ++use) {
        SCOPED_TRACE(use);
        auto* e = Spawn<VisualEffectBase>(t);
        ASSERT_EQ(e->followTarget(0), nullptr) << "the last use's target is gone";
        EXPECT_EQ(e->followOffset(0), Vector3::zero);
        // Every other use aims at the collider's centre; the others must not inherit its offset.
        e->Attach(false, actor->transform(), use % 2 == 0, VfxAttachMode::FollowPosition);
        EXPECT_EQ(e->followOffset(0), use % 2 == 0 ? Vector3(0, 2, 0) : Vector3::zero);
        // There is no delay, so this first tick already starts the effect, and the start is where
        // the volume is put back.
        Frames(1);
        EXPECT_FLOAT_EQ(e->audioSource->volume, 0.8f) << "the start restores the faded volume";
        while (e->gameObject()->activeSelf()) Frames(1);
        // The release leaves the faded volume as it is. This makes the check after the next start
        // a real one, since that use begins with a volume below 0.8.
        EXPECT_LT(e->audioSource->volume, 0.8f) << "faded";
        ASSERT_EQ(ObjectPool::CountPooled(t), 1);
        if (use == 0) objects = engine::Runtime::AllObjects(true).size();
    }
    // After a hundred uses the world holds as many objects as after the first, so no use leaves an
    // extra object behind.
    EXPECT_EQ(engine::Runtime::AllObjects(true).size(), objects) << "the pool stays flat";
}

TEST_F(VisualEffectTest, TheStartSoundComesFromTheSoundSetOrTheSourcesOwnClip) {
    const auto saved = VisualEffectBase::PickWeaponSound.Get();
    // An id other than "clang" gets an empty pick, which stands for a sound set with nothing to
    // play. The blocked flag chooses between two clips of the same set.
    VisualEffectBase::PickWeaponSound.Set([](const std::string& id, bool blocked) {
        VfxSoundPick p;
        if (id == "clang")
            p = {std::make_shared<engine::AudioClip>(engine::AudioClip{blocked ? "block" : "hit", 0.5f}),
                 0.3f};
        return p;
    });
    struct Case {
        std::string set;
        bool blocked;
        const char* clip;  // nullptr: nothing plays
    };
    for (const Case& c : {Case{"", false, "whoosh"}, Case{"clang", false, "hit"},
                          Case{"clang", true, "block"}, Case{"empty", false, nullptr}}) {
        SCOPED_TRACE(c.set + (c.blocked ? " blocked" : ""));
        // The history is shared by all sources, so without this the sounds of earlier cases would
        // be counted in this one.
        engine::AudioSource::ClearHistory();
        VisualEffectBase* e = Effect();
        e->weaponSoundsData = c.set;
        e->blocked = c.blocked;
        e->gameObject()->SetActive(true);
        e->audioSource->SetVolume(0.1f);  // as a fade leaves it
        Frames(1);
        // Checked before the silent case leaves the loop: the volume is restored even when no
        // sound is played.
        EXPECT_FLOAT_EQ(e->audioSource->volume, 0.8f);
        const auto& history = engine::AudioSource::History();
        if (!c.clip) {
            EXPECT_TRUE(history.empty());
            continue;
        }
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history.back().clip, c.clip);
        // A clip from a sound set is played as a one-shot, while the source's own clip, used when
        // no set is named, is played normally.
        EXPECT_EQ(history.back().oneShot, !c.set.empty());
    }
    VisualEffectBase::PickWeaponSound.Set(saved);
}

TEST_F(VisualEffectTest, TheParticleFormFadesForItsLongestLifetimeAndRevivesOnRestart) {
    auto* e = Effect<VisualEffectPS>();
    e->keepRenderersEnabled = false;
    // Shorter than the longest particle lifetime on purpose: the fade must be stretched from 0.5
    // to 1.2 s, or the last particles would be cut off. The 0.3 s system alone would not need it.
    e->fadeTime = 0.5f;
    for (float life : {0.3f, 1.2f}) {
        GameObject* child = GameObject::Create("Sparks");
        child->transform()->SetParent(e->transform(), false);
        auto* ps = child->AddComponent<engine::ParticleSystem>();
        ps->main.startLifetime = engine::MinMaxCurve(life);
        ps->main.playOnAwake = false;
        child->AddComponent<engine::ParticleSystemRenderer>();
        e->particleSystems.emplace_back(ps);
    }
    e->particleSystems.emplace_back();  // a system gone before creation is skipped
    // Called directly because the object is still inactive; the systems must be in the list
    // beforehand for their lifetimes to count.
    e->Initialize();
    EXPECT_FLOAT_EQ(e->fadeTime, 1.2f);
    e->playDuration = 0.1f;
    e->gameObject()->SetActive(true);
    // Index 1 is the system with the 1.2 s lifetime, which the fade time was taken from.
    engine::ParticleSystem* ps = e->particleSystems[1].Get();
    auto* renderer = ps->gameObject()->GetComponent<engine::ParticleSystemRenderer>();
    Frames(1);
    EXPECT_TRUE(ps->isEmitting());
    EXPECT_TRUE(renderer->enabled());
    while (e->phase() != VisualEffectBase::Fading) Frames(1);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(renderer->enabled());
    // The fade lasts 1.2 s, or 72 frames, so after ten the effect is still fading when it is
    // restarted.
    Frames(10);
    e->Restart(0);
    EXPECT_EQ(e->phase(), VisualEffectBase::Waiting);
    EXPECT_TRUE(ps->isEmitting()) << "restart revives a fading effect at once";
    // Restarting with 0 leaves the play duration as it was.
    EXPECT_FLOAT_EQ(e->playDuration, 0.1f);
}

// Adds a weapon with a capsule on an anchor below it, and a pooled glow to hang there. The effect
// is a child of the anchor, so hiding the weapon also disables the effect, which the release tests
// depend on.
class VisualEffectItemTest : public VisualEffectTest {
protected:
    void SetUp() override {
        VisualEffectTest::SetUp();
        weapon = GameObject::Create("Weapon");
        anchor = GameObject::Create("Anchor");
        anchor->transform()->SetParent(weapon->transform(), false);
        capsule = anchor->AddComponent<engine::CapsuleCollider>();
        capsule->SetHeight(2);
        capsule->SetRadius(0.25f);
        GameObject* go = GameObject::Create("Glow");
        go->SetActive(false);
        item = go->AddComponent<VisualEffectItem>();
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        // 0.1 s is 6 frames, the time a release has to wait for living particles.
        ps->main.startLifetime = engine::MinMaxCurve(0.1f);
        ps->main.playOnAwake = false;
        item->weaponVfxElements.push_back({ps, 16, true, false, 1});
        t = PoolTemplate(go);
        ObjectPool::CreatePool(t, 1);
    }
    // Parents the effect before fitting it, the way a drawn weapon would carry it. It does not
    // start the particles; a test does that with SetPlaying.
    VisualEffectItem* SpawnOnWeapon() {
        auto* v = Spawn<VisualEffectItem>(t);
        v->transform()->SetParent(anchor->transform(), false);
        v->FitToCollider(*capsule);
        return v;
    }
    GameObject *weapon = nullptr, *anchor = nullptr;
    engine::CapsuleCollider* capsule = nullptr;
    VisualEffectItem* item = nullptr;
    PoolTemplate t;
};

TEST_F(VisualEffectItemTest, FitsItsSystemsToTheWeaponsCapsule) {
    struct Case {
        bool addRadii, radiusIsSize;
        float density, length, rate, radius, size;
    };
    // The capsule is 2 high with a radius of 0.25. With both radii added the length is 2 + 2 ×
    // 0.25 = 2.5 and the rate 16 × 2.5 = 40. Without them 19.95 × 2 = 39.9 is cut to 39, not
    // rounded. When the radius serves as particle size, the shape's radius becomes 0 and the size
    // the diameter, 0.5.
    for (Case c : {Case{true, false, 16, 2.5f, 40, 0.25f, 1}, Case{false, false, 19.95f, 2, 39, 0.25f, 1},
                   Case{false, true, 16, 2, 32, 0, 0.5f}}) {
        SCOPED_TRACE(c.density);
        WeaponVfxElement& e = item->weaponVfxElements[0];
        e.addCapsuleRadiusToLenght = c.addRadii;
        e.radiusIsParticlesSize = c.radiusIsSize;
        e.particlesEmissionDensity = c.density;
        item->FitToCollider(*capsule);
        const engine::ParticleSystem* ps = e.vfxParticleSystem.Get();
        EXPECT_FLOAT_EQ(ps->shape.length, c.length);
        // Moved back by half its length along z, so the emitting shape is centred on the anchor.
        EXPECT_EQ(ps->shape.position, Vector3(0, 0, -0.5f * c.length));
        EXPECT_FLOAT_EQ(ps->emission.rateOverTime.constant(), c.rate);
        EXPECT_FLOAT_EQ(ps->shape.radius, c.radius);
        EXPECT_FLOAT_EQ(ps->main.startSize.constant(), c.size);
    }
    // Fitting also records the longest particle lifetime, which is how long a release waits.
    EXPECT_FLOAT_EQ(item->maxParticleLifetime, 0.1f);
}

TEST_F(VisualEffectItemTest, ReleaseWaitsForTheParticlesUnlessTheWeaponIsHiddenOrTheEffectDisabled) {
    // Drawn: the release waits out the particles' lifetime, once however often it is asked.
    VisualEffectItem* v = SpawnOnWeapon();
    v->SetPlaying(true);
    v->Release();
    v->Release();
    EXPECT_TRUE(v->releasePending);
    // The second request must not start a second wait, which could hand the same object back to
    // the pool twice.
    EXPECT_EQ(v->runningCoroutines(), 1u);
    // Three frames are within the 6 of the particles' lifetime; the five that follow go past it.
    Frames(3);
    EXPECT_TRUE(v->gameObject()->activeSelf());
    Frames(5);
    EXPECT_FALSE(v->gameObject()->activeSelf());
    EXPECT_EQ(ObjectPool::CountPooled(t), 1);

    // Drawn again during the wait: it plays on.
    v = SpawnOnWeapon();
    v->Release();
    v->SetPlaying(true);
    // Far longer than the wait would have lasted, so a release that was still pending would have
    // happened by now.
    Frames(20);
    EXPECT_TRUE(v->gameObject()->activeSelf());
    EXPECT_FALSE(v->releasePending);

    // Hidden with its weapon, then released: back to the pool at once.
    weapon->SetActive(false);
    // The object is already inactive, so there is nothing to see fading and no wait could run on
    // it. The pool count is checked without stepping a frame.
    v->Release();
    EXPECT_EQ(ObjectPool::CountPooled(t), 1);
    weapon->SetActive(true);
    // Had the effect stayed under the anchor, showing the weapon again would have shown a released
    // effect with it.
    EXPECT_EQ(anchor->transform()->childCount(), 0);

    // Hidden while its release waits: back to the pool, not left under the anchor.
    v = SpawnOnWeapon();
    v->Release();
    // Here the order is reversed: the wait is already running when the weapon is hidden. Being
    // disabled has to finish the release itself, again before any frame passes.
    weapon->SetActive(false);
    EXPECT_EQ(ObjectPool::CountPooled(t), 1);
    weapon->SetActive(true);
    EXPECT_EQ(anchor->transform()->childCount(), 0);
}

TEST_F(VisualEffectTest, AnEffectTemplateWithAReleaseModeOutOfRangeIsRefusedNamingFileAndField) {
    // The process id keeps test runs that go on side by side out of each other's folder.
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("vdr-vfx-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "templates" / "BadVfx.json")
        << R"({"components": {"VisualEffectBase": {"playDuration": 1, "releaseMode": 3}}})";
    const std::string saved = std::getenv("VDR_CONTENT_DIR") ? std::getenv("VDR_CONTENT_DIR") : "";
    // Resources are looked up below this folder, so the template can be loaded by its bare name,
    // without the folder or the extension.
    setenv("VDR_CONTENT_DIR", dir.c_str(), 1);
    std::string error;
    try {
        engine::Resources::LoadOrThrow("BadVfx");
    } catch (const std::exception& e) {
        // If loading throws nothing, the text stays empty and both checks below fail.
        error = e.what();
    }
    setenv("VDR_CONTENT_DIR", saved.c_str(), 1);
    std::filesystem::remove_all(dir);
    EXPECT_NE(error.find("BadVfx.json"), std::string::npos) << error;
    EXPECT_NE(error.find("releaseMode"), std::string::npos) << error;
}

}  // namespace
