#pragma once
// The armour records' mesh templates ("smrMale", "smrFemale"): one kept, inactive copy of the
// "ArmourMeshes" template, whose objects are named after the meshes they carry. A name the
// library lacks finds nothing, and the customizer hides the slot.
#include <string>
#include <unordered_map>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class SkinnedMeshRenderer;
}  // namespace engine

namespace VDR {

class ArmourMeshLibrary : public engine::Component {
public:
    static constexpr const char* kTemplate = "ArmourMeshes";

    // The template renderer of a mesh name, or none.
    static const engine::SkinnedMeshRenderer* Find(const std::string& meshName);
    static ArmourMeshLibrary* Instance();

private:
    void Index();
    std::unordered_map<std::string, engine::Ref<engine::SkinnedMeshRenderer>> byName_;
};

}  // namespace VDR
