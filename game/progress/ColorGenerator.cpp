/*
 * Picks random colours by numeric item type through a static call that reads the palettes of
 * whichever component is registered in KeptInstance. Awake registers the instance and OnDestroy
 * withdraws it, so palette colours are there between those two calls. The remaining types draw
 * straight from HSV space and need no instance.
 */
#include "game/progress/ColorGenerator.h"

#include <algorithm>

#include "game/core/Singleton.h"
#include "platform/engine/Fields.h"
#include "platform/engine/math/Random.h"

namespace VDR {
namespace {
using engine::Color;
using engine::Random;

// An entry drawn from [0, end); an empty palette gives opaque white and draws nothing.
Color Pick(const std::vector<Color>& palette, int end) {
    if (palette.empty()) return Color::white;
    // Two callers pass the size less one, which is 0 for a single entry; raising the end to 1
    // still draws entry 0. With five entries their end is 4, so indexes 0 to 3 can come up.
    const int i = Random::Range(0, std::max(end, 1));
    return palette[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(palette.size()) - 1))];
}

int Size(const std::vector<Color>& p) {
    return static_cast<int>(p.size());
}
}  // namespace

void ColorGenerator::Awake() {
    KeptInstance<ColorGenerator>() = this;
    for (auto* palette : {&skinPalette, &hairPalette})
        for (Color& c : *palette) c.a = 1.0f;
}

void ColorGenerator::OnDestroy() {
    // The check keeps a newer instance registered when an older one is destroyed after it.
    if (KeptInstance<ColorGenerator>().TryGet() == this) KeptInstance<ColorGenerator>().Reset();
}

Color ColorGenerator::GetRandomColor(std::int32_t itemType) {
    const ColorGenerator* g = KeptInstance<ColorGenerator>().TryGet();
    static const std::vector<Color> kNone;
    // Only type 17 uses this value. Moving the draw into that case would shift the random numbers
    // that follow for the other types.
    const float brightness = Random::Range(0.75f, 1.25f);
    switch (itemType) {
        case 16:
        case 20: {
            const auto& p = g ? g->skinPalette : kNone;
            return Pick(p, Size(p) - 1);  // with two or more entries the last is never drawn
        }
        case 17:
            return Random::ColorHSV(0, 1, 0.5f, 0.5f, 0.5f, 0.5f) * brightness;
        case 18: {
            const auto& p = g ? g->hairPalette : kNone;
            return Pick(p, Size(p) - 1);
        }
        case 21:
            return Random::ColorHSV(0, 1, 0.25f, 0.25f, 0.5f, 0.5f);
        case 22:
        case 23:
        case 24: {
            const auto& p = g ? g->metalPalette : kNone;
            if (p.empty()) return Color::white;
            const Color c = Pick(p, Size(p));
            return c * Random::Range(0.75f, 1.0f);
        }
        case 25:
        case 26:
        case 27:
        case 28:
        case 29:
        case 30: {
            const auto& p = g ? g->fabricPalette : kNone;
            return Pick(p, Size(p));
        }
        default:
            return Random::ColorHSV(0, 1, 0, 1, 0, 1);
    }
}

VDR_COMPONENT(ColorGenerator, skinPalette, hairPalette, metalPalette, fabricPalette);

}  // namespace VDR
