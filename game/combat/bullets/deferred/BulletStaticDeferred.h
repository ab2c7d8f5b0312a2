#pragma once
// Base of the bullets that act once after a delay: the warm-up and active phases of a static
// bullet, then one action of the subclass's kind when the active time is up, a wait while the
// effects play out, an optional object spawned just before removal, and the removal itself.
#include "game/combat/bullets/area/BulletStatic.h"

namespace VDR {

class BulletStaticDeferred : public BulletStatic {
public:
    // ---- template values ----
    bool callLifetimeEventEveryFrame = false;
    engine::TemplateRef prefabSpawnOnPreDestroy;

    void PrewarmHitEffects() override;
    void OnLaunchedHook() override;
    void Tick() override;
    void OnPreDestroyHook() override;

    // Each active tick while callLifetimeEventEveryFrame is set, before the end-of-active test.
    virtual void OnLifetimeFrame() {}
    // The action, at most once per launch from the tick.
    virtual void DeferredAction() {}

    // This launch has acted (by the tick, or on a subclass's own path).
    bool acted() const { return acted_; }

protected:
    // Ends the active phase now and acts: the tick's path, and a subclass's own (a detonation).
    void EndActivePhaseAndAct();

private:
    bool acted_ = false;
};

}  // namespace VDR
