/*
 * Draws a random colour by item type, either from one of four palettes or straight from an HSV
 * range. The palettes belong to the generator that last registered itself in Awake; the static
 * lookup reads them through the kept instance and falls back to an empty list without one.
 */
#include "game/ui/ColorGenerator.h"

#include <algorithm>

#include "game/core/Singleton.h"
#include "platform/engine/Fields.h"
#include "platform/engine/math/Random.h"

namespace VDR {
namespace {
using engine::Color;
using engine::Random;

// An entry picked over [0, end); an empty palette gives white and draws nothing.
Color Pick(const std::vector<Color>& palette, int end) {
    if (palette.empty()) return Color::white;
    const int i = Random::Range(0, end);
    // The clamp keeps the index valid when end is 0, as happens for a one-entry palette passed
    // with size - 1.
    return palette[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(palette.size()) - 1))];
}
}  // namespace

void ColorGenerator::Awake() {
    KeptInstance<ColorGenerator>() = this;
}

void ColorGenerator::OnDestroy() {
    // Clears the slot just for the registered generator, so destroying an older one leaves a newer
    // registration in place.
    if (KeptInstance<ColorGenerator>().TryGet() == this) KeptInstance<ColorGenerator>().Reset();
}

Color ColorGenerator::GetRandomColor(std::int32_t itemType) {
    const ColorGenerator* g = KeptInstance<ColorGenerator>().TryGet();
    static const std::vector<Color> kNone;
    const auto& p1 = g ? g->palette1 : kNone;
    const auto& p2 = g ? g->palette2 : kNone;
    const auto& p3 = g ? g->palette3 : kNone;
    const auto& p4 = g ? g->palette4 : kNone;
    // Drawn for every type although type 17 alone uses it; moving it into that case would shift
    // the random sequence for the others.
    const float brightness = Random::Range(0.75f, 1.25f);
    auto size = [](const std::vector<Color>& p) { return static_cast<int>(p.size()); };
    switch (itemType) {
        case 16:
        case 20:
            return Pick(p1, size(p1) - 1);  // the last entry is never picked
        case 17:
            return Random::ColorHSV(0, 1, 0.5f, 0.5f, 0.5f, 0.5f) * brightness;
        case 18:
            return Pick(p2, size(p2) - 1);
        case 21:
            return Random::ColorHSV(0, 1, 0.25f, 0.25f, 0.5f, 0.5f);
        case 22:
        case 23:
        case 24: {
            const Color c = Pick(p3, size(p3));
            return c * Random::Range(0.75f, 1.0f);
        }
        case 25:
        case 26:
        case 27:
        case 28:
        case 29:
        case 30:
            return Pick(p4, size(p4));
        default:
            return Random::ColorHSV(0, 1, 0, 1, 0, 1);
    }
}

VDR_COMPONENT(ColorGenerator, palette1, palette2, palette3, palette4);

}  // namespace VDR
