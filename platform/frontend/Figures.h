#pragma once
// Fighters and the shots between them as the front end draws them, from plain data the game fills
// in each frame: no art ships, so a fighter is a figure of boxes (head, body, arms, legs, what it
// holds) posed from what it is doing, and a shot is a shape of its kind.
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"

namespace frontend {

struct SolidDraw;

// What a figure is doing; each has its own pose, and `phase` (0 to 1) runs through it.
enum class FigureMotion { Idle, Run, Attack, Block, Roll, Knocked, Die, Cast, Shoot };
// What it holds in its hands.
enum class FigureGear { None, Blade, Greatsword, Dagger, Bow, Crossbow, Staff };
// How its hair is cut; none under a helmet that hides it.
enum class FigureHair { None, Cropped, Short, Long };

struct FigureDraw {
    engine::Vector3 position;  // between its feet
    float yaw = 0;             // degrees about y; 0 faces +z
    float height = 1.8f;
    FigureMotion motion = FigureMotion::Idle;
    float phase = 0;
    float speed = 0;  // of running, metres a second
    engine::Color skin{0.86f, 0.68f, 0.55f, 1}, cloth{0.5f, 0.5f, 0.55f, 1}, legs{0.3f, 0.28f, 0.26f, 1},
        hair{0.25f, 0.17f, 0.1f, 1};
    FigureGear weapon = FigureGear::None;
    bool shield = false;
    FigureHair hairStyle = FigureHair::Short;
    bool female = false;  // a narrower chest and wider hips
};

// The colours of what a figure holds, so a picture can find them.
inline const engine::Color kBladeColour{0.78f, 0.82f, 0.9f, 1};
inline const engine::Color kWoodColour{0.55f, 0.36f, 0.18f, 1};
inline const engine::Color kShieldColour{0.46f, 0.3f, 0.16f, 1};

// Where a figure's weapon hand is, in the world, in the pose it is drawn in.
engine::Vector3 FigureHand(const FigureDraw& figure);

// The figure's boxes (unit cubes placed by their models) added to `out`.
void PoseFigure(const FigureDraw& figure, std::vector<SolidDraw>& out);

// A shot or a spell as its kind: a flying bolt with its head, a beam, a spray's cone, the ground
// ring of an area, a glow.
struct EffectDraw {
    enum class Kind { Bolt, Beam, Cone, Ring, Glow } kind = Kind::Glow;
    engine::Vector3 from, to;  // bolt: tail to head; beam: its ends; cone: apex to the middle of its end;
                               // ring and glow: the centre (to unused)
    float size = 0.5f;         // bolt and beam: width; cone: half angle (degrees); ring and glow: radius
    engine::Color color{1, 0.8f, 0.4f, 1};
};

}  // namespace frontend
