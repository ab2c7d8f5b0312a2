/*
 * Keeps one process-wide table of 32 layer names and translates between names, layer indices and
 * bit masks. Lookups and renames share that table, so a new name counts from the next call on.
 */
#include "platform/engine/physics/LayerMask.h"

#include <array>

#include "platform/engine/Runtime.h"

namespace engine {

namespace {

std::array<std::string, 32> DefaultNames() {
    std::array<std::string, 32> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = DefaultNames();
    // Registered once, on first use; a reset refills the table in place, so references to it stay
    // valid.
    static bool reset = Runtime::OnReset([] { Names() = DefaultNames(); });
    (void)reset;
    return names;
}

}  // namespace

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    int mask = 0;
    for (std::string_view n : layerNames)
        if (int layer = NameToLayer(n); layer >= 0) mask |= 1 << layer;
    return mask;
}

int LayerMask::NameToLayer(std::string_view layerName) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
    if (layerName.empty()) return -1;
    auto& names = Names();
    for (int i = 0; i < 32; ++i)
        if (names[static_cast<size_t>(i)] == layerName) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return {};
    return Names()[static_cast<size_t>(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer > 31) return;
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace engine
