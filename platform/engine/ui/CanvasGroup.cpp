/*
 * Works out how the groups above an object affect it. The three queries share one upward walk and
 * differ in what they gather: alpha is multiplied over all the groups reached, while the two
 * permissions end at the first group that refuses.
 */
#include "platform/engine/ui/CanvasGroup.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/ui/UiFields.h"

namespace engine {

void CanvasGroup::SetAlpha(float a) {
    // NaN is caught first, as it compares false with both bounds and a clamp may let it through.
    alpha_ = std::isnan(a) ? 0.0f : Mathf::Clamp01(a);
}

namespace {
// Visits the enabled groups from the object up; stops after one that ignores its parents or
// when `visit` returns false.
template <class F>
void ForGroups(const GameObject* go, F&& visit) {
    for (const GameObject* g = go; g;
         g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
        bool stop = false;
        for (auto& c : g->components()) {
            auto* group = ComponentCast<CanvasGroup>(c.get());
            // A disabled group is skipped whole, so its ignoreParentGroups does not end the walk
            // either.
            if (!group || !group->enabled()) continue;
            if (!visit(*group)) return;
            // Noted rather than acted on at once, so other groups on the same object still count.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
    float a = 1;
    ForGroups(go, [&](const CanvasGroup& g) {
        // Two nested groups at 0.5 give 0.25.
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    bool ok = true;
    // The assignment is also the return value, so the first false is kept and stops the walk.
    // Without any group the answer stays true.
    ForGroups(go, [&](const CanvasGroup& g) { return ok = g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    bool ok = true;
    ForGroups(go, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
    return ok;
}

}  // namespace engine

namespace engine {

[[maybe_unused]] static const bool vdr_ui_registered_CanvasGroup =
    detail::UiType<CanvasGroup>("CanvasGroup")
        .Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
        .Register();

VDR_FIELD_RANGE(CanvasGroup, alpha, 0, 1);

}  // namespace engine
