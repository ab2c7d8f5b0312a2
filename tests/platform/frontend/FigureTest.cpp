// Fighters drawn as figures: a character posed in each of its motions, seen from the front, shows
// a silhouette of its own (against the idle one), and the blade it carries is drawn in its hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/system/Screen.h"
#include "platform/frontend/Figures.h"
#include "platform/frontend/Frontend.h"
#include "tests/platform/frontend/WindowPlayer.h"
#include "tests/support/EngineTest.h"

namespace {

using frontend::FigureDraw;
using frontend::FigureMotion;
using frontend::Picture;

constexpr int kSide = 360;
const engine::Color kBackdrop{0.16f, 0.2f, 0.27f, 1};

bool IsBackdrop(const std::uint8_t* px) {
    return std::abs(px[0] - 41) <= 3 && std::abs(px[1] - 51) <= 3 && std::abs(px[2] - 69) <= 3;
}

class FigureTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        frontend::FrontendOptions o;
        o.width = o.height = kSide;
        o.audio = false;
        o.shapes = [this](frontend::SceneFrame& frame) { frame.figures.push_back(figure); };
        std::string error;
        window = frontend::Frontend::Open(o, error);
        ASSERT_TRUE(window) << error;
        // In front of the figure, a little above its middle, looking back at it.
        engine::GameObject* cam = engine::GameObject::Create("Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPositionAndRotation({0, 1.1f, 4.2f}, engine::Quaternion::Euler(5, 180, 0));
        camera = cam->AddComponent<engine::Camera>();
        camera->fieldOfView = 50;
    }
    void TearDown() override {
        window.reset();
        EngineTest::TearDown();
    }
    Picture Draw(const std::string& name) {
        Picture p;
        window->Draw(&p);
        frontendtest::WindowPlayer::Keep("figures/" + name, p);
        return p;
    }

    FigureDraw figure;
    engine::Camera* camera = nullptr;
    std::unique_ptr<frontend::Frontend> window;
};

TEST_F(FigureTest, EachMotionHasASilhouetteOfItsOwnAndTheBladeIsInTheHand) {
    figure.weapon = frontend::FigureGear::Blade;
    figure.shield = true;
    figure.cloth = {0.2f, 0.5f, 0.3f, 1};
    figure.motion = FigureMotion::Idle;
    const Picture idle = Draw("idle");
    int shown = 0;
    for (size_t i = 0; i < idle.rgba.size(); i += 4) shown += IsBackdrop(&idle.rgba[i]) ? 0 : 1;
    ASSERT_GT(shown, kSide * kSide / 50) << "the figure does not show";

    const struct {
        const char* name;
        FigureMotion motion;
        float phase, speed;
    } cases[] = {
        {"run", FigureMotion::Run, 0.25f, 5},
        {"attack-raised", FigureMotion::Attack, 0.35f, 0},
        {"attack-struck", FigureMotion::Attack, 0.55f, 0},
        {"block", FigureMotion::Block, 0.5f, 0},
        {"roll", FigureMotion::Roll, 0.4f, 0},
        {"knocked", FigureMotion::Knocked, 0.2f, 0},
        {"die", FigureMotion::Die, 1, 0},
        {"cast", FigureMotion::Cast, 0.5f, 0},
        {"shoot", FigureMotion::Shoot, 0.6f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        figure.motion = c.motion;
        figure.phase = c.phase;
        figure.speed = c.speed;
        const Picture posed = Draw(c.name);
        // Pixels where one of the two pictures shows the figure and the other the backdrop.
        int differ = 0;
        for (size_t i = 0; i < posed.rgba.size(); i += 4)
            differ += IsBackdrop(&posed.rgba[i]) != IsBackdrop(&idle.rgba[i]) ? 1 : 0;
        EXPECT_GT(differ, shown / 10) << differ << " of " << shown << " pixels";
    }

    // The blade's colour is drawn about the hand, where the pose puts it, in a raised swing too.
    for (const auto& [motion, phase] : {std::pair{FigureMotion::Idle, 0.f}, {FigureMotion::Attack, 0.3f}}) {
        figure.motion = motion;
        figure.phase = phase;
        const Picture p = Draw(std::string("hand-") + (motion == FigureMotion::Idle ? "idle" : "attack"));
        const engine::Vector3 s = camera->WorldToScreenPoint(frontend::FigureHand(figure));
        ASSERT_GT(s.z, 0);
        int steel = 0;
        const int cx = static_cast<int>(s.x), cy = kSide - 1 - static_cast<int>(s.y);
        for (int y = cy - 40; y <= cy + 40; ++y)
            for (int x = cx - 40; x <= cx + 40; ++x) {
                if (x < 0 || y < 0 || x >= kSide || y >= kSide) continue;
                const std::uint8_t* px = p.At(x, y);
                // The blade's blue-grey steel, lit or in shade.
                if (px[2] > px[0] + 8 && px[2] > 90 && std::abs(px[0] - px[1]) < 25) ++steel;
            }
        EXPECT_GT(steel, 12) << "no blade about the hand at " << cx << "," << cy;
    }
}

}  // namespace
