#include "platform/engine/Component.h"

#include <unordered_map>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/system/Debug.h"

namespace engine {

namespace detail {
namespace {
uint32_t gCastTargets = 0;
// Lookup types first asked about after a table is made: room for them is taken with the table,
// so a first lookup in play allocates nothing.
constexpr uint32_t kCastTargetsAhead = 64;
}  // namespace

void CastTable::Store(uint32_t target, int32_t offset) {
    if (target >= offsets.capacity()) offsets.reserve(target + 1 + kCastTargetsAhead);
    if (target >= offsets.size()) offsets.resize(target + 1, kUnknown);
    offsets[target] = offset;
}

CastTable* CastTableOf(const std::type_info& type) {
    // Never freed: a component torn down by a static's destructor at exit may still look others up.
    static auto* tables = new std::unordered_map<const std::type_info*, std::unique_ptr<CastTable>>;
    auto& table = (*tables)[&type];
    if (!table) {
        table = std::make_unique<CastTable>();
        table->offsets.reserve(gCastTargets + kCastTargetsAhead);
    }
    return table.get();
}

uint32_t NewCastTarget() {
    return gCastTargets++;
}
}  // namespace detail

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(const std::string& t) const {
    return gameObject_->CompareTag(t);
}
bool Component::isActiveAndEnabled() const {
    return gameObject_->activeInHierarchy() && enabled();
}

std::string Component::typeName() const {
    return ComponentRegistry::NameOf(typeid(*this));
}

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!gameObject()->activeInHierarchy() || pendingDestroy_) return;
    auto& w = detail::World::Get();
    if (on)
        w.EnableComponent(this);
    else
        w.DisableComponent(this);
}

CoroutineHandle Behaviour::StartCoroutine(Coroutine routine) {
    auto state = std::allocate_shared<detail::RoutineState>(detail::BlockAllocator<detail::RoutineState>{});
    if (!isActiveAndEnabled()) {
        // The engine refuses routines on inactive behaviours.
        Debug::LogWarning("Coroutine couldn't be started because the game object '" + name() +
                          "' is inactive!");
        state->done = true;
        return CoroutineHandle(state);
    }
    auto root = routine.release();
    if (!root) {
        state->done = true;
        return CoroutineHandle(state);
    }
    root.promise().state = state.get();
    state->rootOwned = root;
    state->stack.push_back(root);
    state->owner = this;
    routines_.push_back(state);
    detail::World& world = detail::World::Get();
    world.routines.push_back(state);
    // The frames' snapshots of the routines take their room as routines start, not as they run;
    // those being walked now (this start may come from a routine they resumed) are left alone.
    for (size_t depth = world.routineDepth; depth < world.routineScratch.size(); ++depth)
        world.routineScratch[depth].reserve(world.routines.capacity());
    state->Resume();
    return CoroutineHandle(state);
}

void Behaviour::StopCoroutine(const CoroutineHandle& handle) {
    auto s = handle.state();
    if (!s || s->owner != this) return;
    s->done = true;
    s->owner = nullptr;
    std::erase(routines_, s);
    // Whoever is resuming it holds its own reference, so frames never die while running.
    std::erase(detail::World::Get().routines, s);
}

void Behaviour::StopAllCoroutines() {
    auto& all = detail::World::Get().routines;
    for (auto& s : routines_) {
        s->done = true;
        s->owner = nullptr;
        std::erase(all, s);
    }
    routines_.clear();
}

size_t Behaviour::runningCoroutines() const {
    size_t n = 0;
    for (auto& s : routines_) n += s->done ? 0 : 1;
    return n;
}

}  // namespace engine
