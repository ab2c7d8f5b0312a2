/*
 * Finds a class by id through a hash index built once from the list on the data object. Awake and
 * GetInstance both ask for the index, so a lookup works whichever comes first.
 */
#include "game/data/ClassesDataContainer.h"

#include <stdexcept>
#include <string>

#include "game/core/Singleton.h"
#include "game/data/GameDataContainer.h"

namespace VDR {
namespace {
engine::Ref<ClassesDataContainer>& Kept() {
    return KeptInstance<ClassesDataContainer>();
}
}  // namespace

void ClassesDataContainer::Awake() {
    Kept() = this;
    BuildIndex();
}

ClassesDataContainer* ClassesDataContainer::GetInstance() {
    auto* c = GameDataContainer::Find(Kept());
    c->BuildIndex();
    return c;
}

void ClassesDataContainer::BuildIndex() {
    if (indexBuilt_) return;
    for (const ClassData* c : classes)
        if (!classesById_.emplace(c->id, c).second)
            throw std::invalid_argument("ClassesDataContainer: two classes with id " + std::to_string(c->id));
    // Set after the loop, so an exception for a duplicate id leaves the flag false.
    indexBuilt_ = true;
}

const ClassData* ClassesDataContainer::GetClassData(std::int32_t classId) {
    auto* c = GetInstance();
    auto it = c->classesById_.find(classId);
    // Null after a miss; the fallback class returned below is not recorded as found.
    c->lastFound_ = it == c->classesById_.end() ? nullptr : it->second;
    if (c->lastFound_) return c->lastFound_;
    if (c->classes.empty()) throw std::out_of_range("ClassesDataContainer: no classes");
    return c->classes.front();
}

}  // namespace VDR
