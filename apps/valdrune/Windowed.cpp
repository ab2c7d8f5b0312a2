/*
 * Turns the live match into simple figures and effects for the desktop front end, and keeps the
 * frames on the wall clock. Open gives the front end its key bindings and two callbacks: one picks
 * a body colour for a renderer, the other walks the actors and objects and fills a SceneFrame.
 * Whatever is drawn as a figure or a shot is also entered in the frame's `shaped` set, so it
 * stands for its own renderers. Afterwards the caller alternates Show, which draws, waits and
 * measures the frame, with Pump, which takes the input. The measured time decides how much game
 * time the next step covers.
 */
#include "apps/valdrune/Windowed.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/actor/ActorData.h"
#include "game/combat/bullets/Bullet.h"
#include "game/combat/bullets/area/BulletStatic.h"
#include "game/combat/bullets/projectiles/BulletProjectile.h"
#include "game/combat/bullets/stream/BulletStream.h"
#include "game/combat/bullets/stream/BulletStreamSpray.h"
#include "game/combat/effects/ActorEffectsManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/combat/weapons/DummyWeaponsManager.h"
#include "game/combat/weapons/Weapon.h"
#include "game/core/GameConstants.h"
#include "game/data/GameModeData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/match/DeadBody.h"
#include "game/scene/VisualEffectsContainer.h"
#include "game/ui/ActorCustomizerPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/system/Prefs.h"
#include "platform/frontend/Frontend.h"

namespace VDR::runner {

frontend::ControlMap GameControls() {
    using engine::KeyCode;
    frontend::ControlMap map;
    map.joystick = "MatchControls/StickArea";
    map.lookPad = "MatchControls/LookPad";
    // The digit keys count from 1 and the paths from 0: key 3 is Ability2, and key 4 starts again
    // at Consumable0. The paths are plain text, so the compiler does not notice when a control is
    // renamed.
    map.buttons = {
        {KeyCode::Space, "MatchControls/AttackButton"}, {KeyCode::Alpha1, "MatchControls/Ability0"},
        {KeyCode::Alpha2, "MatchControls/Ability1"},    {KeyCode::Alpha3, "MatchControls/Ability2"},
        {KeyCode::Alpha4, "MatchControls/Consumable0"}, {KeyCode::Alpha5, "MatchControls/Consumable1"}};
    return map;
}

namespace {

// In team modes, a fighter of a side wears its colour.
bool TeamColour(const ActorData& actor, engine::Color& out) {
    const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
    // On false `out` is left untouched, so callers must test the result before they read the
    // colour.
    if (!mode || !mode->teamBasedGameMode ||
        (actor.teamId != GameConstants::TEAM_RED_TEAM_ID && actor.teamId != GameConstants::TEAM_BLUE_TEAM_ID))
        return false;
    const bool red = actor.teamId == GameConstants::TEAM_RED_TEAM_ID;
    out = red ? engine::Color{0.9f, 0.2f, 0.2f, 1} : engine::Color{0.2f, 0.39f, 0.9f, 1};
    if (const VisualEffectsContainer* fx = VisualEffectsContainer::GetInstance()) {
        const engine::Color team = red ? fx->redTeamColor : fx->blueTeamColor;
        // A container colour with zero alpha counts as not set, and the built-in red or blue
        // stays.
        if (team.a > 0) out = team;
    }
    // Set last, so a half-transparent team colour from the container still gives a solid body.
    out.a = 1;
    return true;
}

// The customizer's colours on the actor's materials, each from the first material that has it;
// white is a material's default, not a colour the customizer chose. One walk over the renderers.
struct Dress {
    // The index is shared with `colour` and `chosen`, and DressFigure reads it by number: 0 top, 1
    // legs, 2 skin, 3 hair. Reordering the names means changing DressFigure too.
    static constexpr const char* kProperties[4] = {"_CLOTH1COLOR", "_CLOTH2COLOR", "_SKINCOLOR",
                                                   "_HAIRCOLOR"};
    engine::Color colour[4];
    bool chosen[4] = {false, false, false, false};
};
// Gathers the materials in order of preference, then settles each of the four colours at the first
// material that has the property.
Dress DressOf(const engine::GameObject& root) {
    Dress d;
    bool found[4] = {false, false, false, false};
    std::vector<std::shared_ptr<engine::Material>> materials;
    // The customizer's own material first: a merged body keeps a copy made before the last change.
    if (const auto* customizer = root.GetComponent<ActorCustomizerPlayer>();
        customizer && customizer->bodyMaterial)
        materials.push_back(customizer->bodyMaterial);
    for (const engine::Renderer* r : root.GetComponentsInChildren<engine::Renderer>())
        if (auto material = r->sharedMaterial()) materials.push_back(std::move(material));
    for (const auto& material : materials) {
        for (int i = 0; i < 4; ++i) {
            if (found[i] || !material->HasProperty(Dress::kProperties[i])) continue;
            // Marked before the colour is judged: a white in the first material settles the
            // matter, and a colour in a later one cannot replace it.
            found[i] = true;
            engine::Color c = material->GetColor(Dress::kProperties[i]);
            c.a = 1;
            d.colour[i] = c;
            // White sums to 3, and the margin absorbs rounding: 1, 1, 0.98 sums to 2.98 and counts
            // as white, while 1, 1, 0.9 sums to 2.9 and counts as chosen.
            d.chosen[i] = c.r + c.g + c.b < 2.97f;
        }
    }
    return d;
}

// Fighters nobody dressed wear a colour of their own, by their player.
engine::Color PaletteColour(int n) {
    static const engine::Color kPalette[] = {
        {0.75f, 0.55f, 0.2f, 1}, {0.3f, 0.6f, 0.35f, 1}, {0.55f, 0.35f, 0.65f, 1}, {0.25f, 0.55f, 0.7f, 1},
        {0.7f, 0.3f, 0.3f, 1},   {0.6f, 0.6f, 0.3f, 1},  {0.35f, 0.4f, 0.7f, 1},   {0.65f, 0.45f, 0.45f, 1}};
    // The cast keeps the index in range for negative numbers: -1 becomes 4294967295, which gives
    // entry 7. Players 0 and 8 share a colour.
    return kPalette[static_cast<unsigned>(n) % 8];
}

// The weapon types of the content (content/data/weapons/weaponTypes.json) as what is drawn.
frontend::FigureGear GearOf(const Weapon* weapon) {
    const WeaponTypeData* type = weapon ? weapon->type() : nullptr;
    // No weapon, or one without a type, becomes 0 and so None. Type 3 ends there too, since a
    // shield is drawn through the figure's `shield` flag.
    switch (type ? type->id : 0) {
        case 1:
            return frontend::FigureGear::Blade;
        case 2:
            return frontend::FigureGear::Greatsword;
        case 4:
            return frontend::FigureGear::Bow;
        case 5:
            return frontend::FigureGear::Crossbow;
        case 6:
            return frontend::FigureGear::Staff;
        case 7:
            return frontend::FigureGear::Dagger;
        default:
            return frontend::FigureGear::None;
    }
}
// Same numbering as the cases in GearOf, which has none for it; AddDummy and AddFighter test for
// it themselves.
constexpr int kShieldType = 3;

// True when the layer's current state has one of the names. `phase` is written only then, so a
// chain of calls joined by || leaves the phase of the one that matched.
bool IsState(const engine::Animator& animator, int layer, std::initializer_list<const char*> names,
             float& phase) {
    // A layer the animator lacks is passed on as a negative index and simply matches nothing.
    if (layer < 0) return false;
    const engine::AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(layer);
    for (const char* name : names)
        if (info.IsName(name)) {
            // A time beyond the end holds at the end instead of wrapping: 1.4 becomes 1.
            phase = std::clamp(info.normalizedTime, 0.f, 1.f);
            return true;
        }
    return false;
}

// What the animator is playing, as a figure's motion and where it is in it.
void MotionOf(const engine::Animator& animator, const ActorData& actor, frontend::FigureDraw& f) {
    using M = frontend::FigureMotion;
    const int full = animator.GetLayerIndex("ActionsFullBody"),
              masked = animator.GetLayerIndex("ActionsMasked"), base = animator.GetLayerIndex("Base");
    float phase = 0;
    f.speed = animator.GetFloat("MovementSpeed_f");
    // The order of the tests is the priority, as several layers can play at once. Death beats
    // everything, a knocked fighter does not roll or attack, full actions come before running, and
    // idle is what remains.
    if (actor.GetHealth() <= 0) {
        f.motion = M::Die;
    } else if (actor.IsKnocked() || IsState(animator, base, {"Crawl"}, phase) ||
               IsState(animator, full, {"Stun", "Frozen"}, phase)) {
        f.motion = M::Knocked;
        // Driven by the game clock and not by the state's own time, because IsKnocked can hold
        // with no matching state playing.
        f.phase = static_cast<float>(engine::Time::time() * 0.5);
    } else if (IsState(animator, full, {"Roll", "Leap"}, phase)) {
        f.motion = M::Roll, f.phase = phase;
    } else if (IsState(animator, full,
                       {"Slash", "DoubleSlash", "HeavySmash", "AbilityStrike", "AbilityFeint"}, phase) ||
               IsState(animator, masked, {"MaskedSwing", "Throw"}, phase)) {
        f.motion = M::Attack, f.phase = phase;
    } else if (IsState(animator, masked, {"Block", "BlockHit"}, phase)) {
        f.motion = M::Block, f.phase = phase;
    } else if (IsState(animator, masked, {"BowShot", "CrossbowShot"}, phase) ||
               IsState(animator, full, {"AbilityShot"}, phase)) {
        f.motion = M::Shoot, f.phase = phase;
    } else if (IsState(animator, full, {"CastFullBody", "Reviving"}, phase) ||
               IsState(animator, masked, {"CastMasked", "CastFake", "DrinkPotion"}, phase)) {
        f.motion = M::Cast, f.phase = phase;
    } else if (f.speed > 0.2f) {
        // Reached only when no action matched, so an attack on the move shows as the attack. At
        // speed 3.2 the phase below goes round twice a second.
        f.motion = M::Run;
        // A stride's length is about 1.6 m: the legs keep pace with the ground.
        f.phase = static_cast<float>(std::fmod(engine::Time::time() * f.speed / 1.6, 1.0));
    } else {
        f.motion = M::Idle;
        // One idle cycle takes four seconds: at 6 s the product is 1.5 and the phase 0.5.
        f.phase = static_cast<float>(std::fmod(engine::Time::time() * 0.25, 1.0));
    }
}

// A fighter under a buff glows about its body in the buff's colour (the first one running).
void AddBuffGlow(frontend::SceneFrame& frame, const ActorData& actor, const frontend::FigureDraw& f) {
    const ActorEffectsManager* effects = actor.effectsManager.TryGet();
    if (!effects || actor.GetHealth() <= 0) return;
    for (const auto& effect : effects->effects()) {
        const ActorEffectData* data = effect ? effect->EffectData().get() : nullptr;
        // Effects without data and those that are not positive are passed over; the return at the
        // end of the loop body keeps it to one glow however many buffs run.
        if (!data || data->GetEffectType() != EffectType::Positive) continue;
        frontend::EffectDraw e;
        e.kind = frontend::EffectDraw::Kind::Glow;
        // Placed relative to the figure's height: a figure 1.8 high gets its glow 0.99 above its
        // position, with size 0.9.
        e.from = f.position + engine::Vector3{0, f.height * 0.55f, 0};
        e.size = f.height * 0.5f;
        e.color = data->indicatorColor;
        // Replaces the alpha of the indicator colour, so every buff glows equally strongly.
        e.color.a = 0.45f;
        frame.effects.push_back(e);
        return;
    }
}

// The cut of the hair the customizer put on, by its mesh; none where a helmet hides it.
frontend::FigureHair HairOf(const ActorCustomizerPlayer& customizer) {
    const engine::SkinnedMeshRenderer* hair = customizer.hairRenderer.TryGet();
    // A hidden hair object counts as no hair, which is how a helmet shows here.
    if (!hair || !hair->gameObject()->activeInHierarchy() || !hair->sharedMesh)
        return frontend::FigureHair::None;
    const std::string& mesh = hair->sharedMesh->name;
    // The match is case-sensitive and "long" is tried first. A mesh whose name holds neither word
    // is drawn as short hair.
    if (mesh.find("long") != std::string::npos) return frontend::FigureHair::Long;
    if (mesh.find("cropped") != std::string::npos) return frontend::FigureHair::Cropped;
    return frontend::FigureHair::Short;
}

// The colours the character was dressed in; `cloth` where its top was not chosen, or always. Its
// body and its hair's cut as the customizer shaped them.
void DressFigure(frontend::FigureDraw& f, const engine::GameObject& go, engine::Color cloth, bool always) {
    if (const auto* customizer = go.GetComponent<ActorCustomizerPlayer>()) {
        f.female = !customizer->male;
        f.hairStyle = HairOf(*customizer);
    }
    const Dress dress = DressOf(go);
    // With `always` set the given cloth replaces even a chosen top, which keeps team colours
    // readable; legs, skin and hair still follow the customizer.
    f.cloth = dress.chosen[0] && !always ? dress.colour[0] : cloth;
    if (dress.chosen[1]) {
        const engine::Color& l = dress.colour[1];
        // The legs are drawn a fifth darker than the chosen colour, 0.5 becoming 0.4, so they
        // stand apart from a top of the same colour.
        f.legs = {l.r * 0.8f, l.g * 0.8f, l.b * 0.8f, 1};
    }
    // Skin and hair that were not chosen keep the defaults of FigureDraw.
    if (dress.chosen[2]) f.skin = dress.colour[2];
    if (dress.chosen[3]) f.hair = dress.colour[3];
}

// A character of the armory, standing at its place, in what it is being dressed and armed in.
void AddDummy(frontend::SceneFrame& frame, const engine::GameObject& go, const DummyWeaponsManager& weapons) {
    frontend::FigureDraw f;
    f.position = go.transform()->position();
    f.yaw = go.transform()->eulerAngles().y;
    DressFigure(f, go, PaletteColour(0), false);
    // Only the weapon set on show has its objects.
    for (int kind : {DummyWeaponsManager::kSet0Primary, DummyWeaponsManager::kSet0Secondary,
                     DummyWeaponsManager::kSet1Primary, DummyWeaponsManager::kSet1Secondary}) {
        // The kinds run primary before secondary, and the first weapon that can be drawn is kept.
        // A secondary is therefore drawn only when the primary gives None, while a shield is noted
        // wherever it turns up.
        const engine::GameObject* shown = weapons.Shown(kind);
        const Weapon* weapon = shown && shown->activeInHierarchy() ? shown->GetComponent<Weapon>() : nullptr;
        if (weapon && weapon->type() && weapon->type()->id == kShieldType)
            f.shield = true;
        else if (f.weapon == frontend::FigureGear::None)
            f.weapon = GearOf(weapon);
    }
    frame.figures.push_back(f);
    frame.shaped.insert(&go);
}

// Builds one fighter's figure: place, motion, colours, then gear. The figure must be complete
// before it is pushed, and the glow comes last because it is placed by the figure's position and
// height.
void AddFighter(frontend::SceneFrame& frame, const ActorData& actor) {
    const engine::GameObject* go = actor.gameObject();
    const engine::Animator* animator = go->GetComponent<engine::Animator>();
    // Leaving here also keeps the object out of `shaped`, so no figure stands for its renderers.
    if (!animator || !go->activeInHierarchy()) return;
    frontend::FigureDraw f;
    const engine::Transform* t = actor.actorTransform ? actor.actorTransform.TryGet() : go->transform();
    f.position = t->position();
    f.yaw = t->eulerAngles().y;
    MotionOf(*animator, actor, f);
    engine::Color c;
    const bool team = TeamColour(actor, c);
    // `team` goes in twice: it picks the colour and, as `always`, makes it override the chosen
    // top. `c` is read only when TeamColour has filled it.
    DressFigure(f, *go, team ? c : PaletteColour(actor.playerId), team);
    if (const auto* weapons = go->GetComponent<ActorWeaponsManager>()) {
        f.weapon = GearOf(weapons->primaryWeapon());
        // The ranged weapon shows only when the primary one gives nothing to draw.
        if (f.weapon == frontend::FigureGear::None) f.weapon = GearOf(weapons->rangedWeapon());
        for (const Weapon* w : {weapons->secondaryWeapon(), weapons->blockingWeapon()})
            if (w && w->type() && w->type()->id == kShieldType) f.shield = true;
    }
    frame.figures.push_back(f);
    frame.shaped.insert(go);
    AddBuffGlow(frame, actor, f);
}

// Takes the colour of the first particle system found on or below the object, with a fixed alpha
// of 0.85. A start colour with zero alpha counts as none and gives the fallback.
engine::Color ParticleColour(const engine::GameObject& go, engine::Color fallback) {
    if (const auto* ps = go.GetComponentInChildren<engine::ParticleSystem>()) {
        engine::Color c = ps->main.startColor.colorMax;
        if (c.a > 0) return {c.r, c.g, c.b, 0.85f};
    }
    return fallback;
}

// Chooses the effect by the bullet's class and enters the object in `shaped` only when an effect
// was added.
void AddShot(frontend::SceneFrame& frame, Bullet& bullet) {
    using K = frontend::EffectDraw::Kind;
    const engine::Transform* t = bullet.transform();
    const engine::Vector3 at = t->position(), ahead = t->forward();
    frontend::EffectDraw e;
    if (auto* stream = dynamic_cast<BulletStream*>(&bullet)) {
        if (!stream->streamActive) return;
        // Keeps the drawn length usable whatever the data says: a range of 0 draws 1, and a range
        // of 100 draws 40.
        const float reach = std::clamp(bullet.range, 1.f, 40.f);
        const bool spray = dynamic_cast<BulletStreamSpray*>(&bullet) != nullptr;
        e.kind = spray ? K::Cone : K::Beam;
        e.from = at, e.to = at + ahead * reach;
        e.size = spray ? 22 : 0.18f;
        e.color = ParticleColour(*bullet.gameObject(), spray ? engine::Color{1, 0.55f, 0.2f, 0.55f}
                                                             : engine::Color{0.6f, 0.85f, 1, 0.85f});
    } else if (dynamic_cast<BulletStatic*>(&bullet)) {
        e.kind = K::Ring;
        e.from = at;
        // A range of 0 or less is drawn as 2; others are held between 0.5 and 20.
        e.size = std::clamp(bullet.range > 0 ? bullet.range : 2.f, 0.5f, 20.f);
        e.color = ParticleColour(*bullet.gameObject(), {1, 0.45f, 0.2f, 0.8f});
    } else if (dynamic_cast<BulletProjectile*>(&bullet)) {
        e.kind = K::Bolt;
        // The bolt trails behind the bullet: at z 10 flying towards +z, it runs from 9.2 to 10.
        e.from = at - ahead * 0.8f, e.to = at;
        e.size = 0.09f;
        e.color = ParticleColour(*bullet.gameObject(), {1, 0.92f, 0.6f, 0.95f});
    } else {
        return;  // a swing is the figure's; an instant ray draws its own line
    }
    frame.effects.push_back(e);
    frame.shaped.insert(bullet.gameObject());
}

}  // namespace

// The callback returns false for a renderer that belongs to no actor or whose material has no
// cloth colour, and `out` then means nothing. Unlike DressOf it looks at this renderer's material
// alone and accepts white.
frontend::BodyColour GameBodyColours() {
    return [](const engine::Renderer& r, engine::Color& out) {
        const ActorData* actor = r.gameObject()->GetComponentInParent<ActorData>();
        if (!actor) return false;
        if (TeamColour(*actor, out)) return true;
        const auto material = r.sharedMaterial();
        if (!material || !material->HasProperty("_CLOTH1COLOR")) return false;
        out = material->GetColor("_CLOTH1COLOR");
        out.a = 1;
        return true;
    };
}

frontend::SceneShapes GameShapes() {
    return [](frontend::SceneFrame& frame) {
        // The list holds references that may have outlived their actor, hence TryGet; archetypes
        // other than Player and Npc get no figure.
        for (const engine::Ref<ActorData>& ref : ActorData::allActors)
            if (const ActorData* a = ref.TryGet(); a && (a->actorArchetype == ActorArchetype::Player ||
                                                         a->actorArchetype == ActorArchetype::Npc))
                AddFighter(frame, *a);
        for (engine::GameObject* go : engine::Runtime::AllObjects(false)) {
            if (!go->activeInHierarchy()) continue;
            if (auto* bullet = go->GetComponent<Bullet>(); bullet && bullet->enabled())
                AddShot(frame, *bullet);
            if (const auto* dummy = go->GetComponent<DummyWeaponsManager>()) AddDummy(frame, *go, *dummy);
            // The fallen lie where their bodies are.
            if (go->GetComponent<DeadBody>() || go->GetComponent<DeadBodySkinnedMesh>()) {
                frontend::FigureDraw f;
                f.position = go->transform()->position();
                f.yaw = go->transform()->eulerAngles().y;
                f.motion = frontend::FigureMotion::Die;
                // The fallen wear one grey, whatever their team or clothes were.
                f.cloth = {0.42f, 0.4f, 0.38f, 1};
                frame.figures.push_back(f);
                frame.shaped.insert(go);
            }
        }
    };
}

std::unique_ptr<Windowed> Windowed::Open(const RunnerOptions& o, std::string& error) {
    frontend::FrontendOptions fo;
    fo.width = o.width;
    fo.height = o.height;
    fo.controls = GameControls();
    fo.bodyColour = GameBodyColours();
    fo.shapes = GameShapes();
    fo.warn = [](const std::string& line) { std::fprintf(stderr, "valdrune: %s\n", line.c_str()); };
    // Nothing more can be shown or played: what is stored is written before the process ends.
    fo.displayLost = [] {
        // Flush comes before Wait, as at the runner's normal exit: the write is asked for first,
        // then waited out.
        engine::Prefs::Flush();
        engine::Prefs::Wait();
        std::fputs("valdrune: the window's display was lost; the game stopped\n", stderr);
    };
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Windowed> w(new Windowed());
    w->frontend_ = frontend::Frontend::Open(fo, error);
    if (!w->frontend_) return nullptr;
    // What the window goes on without (fonts, sound, controllers), a line each.
    const std::string& said = w->frontend_->warnings();
    // Empty lines are skipped and the last line needs no newline: "a\n\nb" warns of "a" and then
    // "b". Setting `nl` to the size for that last line is also what ends the loop.
    for (size_t at = 0, nl; at < said.size(); at = nl + 1) {
        nl = said.find('\n', at);
        if (nl == std::string::npos) nl = said.size();
        if (nl > at) fo.warn(said.substr(at, nl - at));
    }
    w->frameTime_ = o.frameTime;
    // Both clocks start together, so the first Show is due one frame time after opening and
    // measures its frame from here.
    w->next_ = w->shown_ = std::chrono::steady_clock::now();
    return w;
}

// Defined here because the header only declares Frontend, and the unique_ptr needs the full type
// to delete it.
Windowed::~Windowed() = default;

bool Windowed::Pump() {
    return frontend_->PumpEvents();
}

double PacedStep(double wallSeconds, double frameTime) {
    // Written as a negation so that NaN, which fails every comparison, also takes the frame time.
    if (!(wallSeconds >= frameTime)) return frameTime;
    // With a frame time of 1/60, a frame of 0.03 s steps 0.03 and a stall of 2 s steps 0.1. The
    // inner max matters for slow rates: a frame time of 0.25 is not cut down to 0.1.
    return std::min(wallSeconds, std::max(kMaxStepSeconds, frameTime));
}

void WaitOutFrame(std::chrono::steady_clock::time_point& due, double frameTime) {
    // Counted from the last due time and not from now, so small oversleeps do not add up over many
    // frames.
    due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(frameTime));
    const auto now = std::chrono::steady_clock::now();
    // A frame due at 100 ms but ready at 130 moves the pace to 130, without a wait; the next is
    // then due one frame time after that.
    if (due < now)
        due = now;
    else
        std::this_thread::sleep_until(due);
}

void Windowed::Show() {
    frontend_->Draw();
    WaitOutFrame(next_, frameTime_);
    // Read after the wait, so the measure covers the game step, the drawing and the sleep. At 60
    // frames a second, 10 ms of work measures about 16.7 ms, and 40 ms of work measures 40.
    const auto shown = std::chrono::steady_clock::now();
    lastFrame_ = std::chrono::duration<double>(shown - shown_).count();
    shown_ = shown;
}

}  // namespace VDR::runner
