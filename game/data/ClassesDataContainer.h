#pragma once
// Every character class, found by class id; an id that no class has gives the first class.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/data/ClassData.h"
#include "platform/engine/Component.h"

namespace VDR {

class ClassesDataContainer : public engine::Component {
public:
    std::vector<const ClassData*> classes;  // set on the data object; [0] is the fallback

    static ClassesDataContainer* GetInstance();
    // Throws std::out_of_range when there are no classes.
    static const ClassData* GetClassData(std::int32_t classId);
    // Once; a second class with one id throws and leaves the index unbuilt.
    void BuildIndex();
    bool indexBuilt() const { return indexBuilt_; }

    void Awake() override;

private:
    std::unordered_map<std::int32_t, const ClassData*> classesById_;
    const ClassData* lastFound_ = nullptr;
    bool indexBuilt_ = false;
};

}  // namespace VDR
