#pragma once
// Layer masks: one bit per layer 0..31, with the project's layer names.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    // Mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> layerNames);
    // -1 for an unknown name.
    static int NameToLayer(std::string_view layerName);
    // Empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The project's layer table (the engine's built-in names until the game sets its own).
    static void SetLayerName(int layer, std::string name);
};

}  // namespace engine
