// The capture tools on a stand-in for the window's camera captures: the recorder's cameras and
// the pictures it computes and names, the numbered sequence's end, the key, and the item icon
// maker's layout and one-at-a-time pictures; headless, a capture fails and says why.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "game/scene/ItemsScreensMaker.h"
#include "game/scene/RefTest.h"
#include "game/scene/TransparentBackgroundScreenshotRecorder.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/CameraCapture.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/system/Screen.h"
#include "tests/support/EngineTest.h"

using namespace VDR;
using engine::CapturedPicture;
using engine::GameObject;
using engine::Vector3;

namespace {

using Recorder = TransparentBackgroundScreenshotRecorder;

// A 3x1 view: pixel 0 shows the background, pixel 1 an opaque red object, pixel 2 a blue one at
// half opacity; rendering notes which items are shown then.
class ScreenshotToolsTest : public enginetest::EngineTest {
protected:
    // The two callbacks replace the window: the first computes a picture for a camera, the second
    // stands in for writing a file and keeps the bytes in memory. Both fill this fixture's own
    // members, so they must be cleared before the fixture goes.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(3, 1);
        engine::CameraCapture::Provide(
            [this](const engine::Camera& cam, CapturedPicture& out, std::string&) {
                // The picture depends on the camera's background only in pixels 0 and 2, and its
                // alpha is 255 throughout. Transparency can therefore only be worked out by
                // comparing a picture over black with one over white.
                const engine::Color bg = cam.backgroundColor;
                // Adding 0.5 before the cut rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 =
                // 128, not 127. The expected alpha of the half-opaque pixel rests on that 128.
                const auto byte = [](float v) { return static_cast<std::uint8_t>(v * 255 + 0.5f); };
                out.width = 3, out.height = 1;
                out.rgba = {byte(bg.r),
                            byte(bg.g),
                            byte(bg.b),
                            255,
                            255,
                            0,
                            0,
                            255,
                            byte(0.5f * bg.r),
                            byte(0.5f * bg.g),
                            byte(0.5f + 0.5f * bg.b),
                            255};
                std::string shown;
                // Stays empty in tests that add no items. Each name is followed by a space, which
                // is why the expected strings of the icon test end in one.
                for (const engine::Ref<GameObject>& item : items)
                    if (item && item->activeSelf()) shown += item->name() + " ";
                // Keeps the camera's name in front, so a test can check the order of the black and
                // white captures as well as what was visible in each.
                renders.push_back(cam.gameObject()->name() + ": " + shown);
                return true;
            },
            [this](const std::string& path, const CapturedPicture& p, std::string&) {
                // The list keeps repeats and their order, while the map keeps just the latest
                // picture of a path. Two pictures under one name thus show as two entries here and
                // one there.
                written.push_back(path);
                files[path] = p.rgba;
                return true;
            });
    }
    void TearDown() override {
        engine::CameraCapture::Clear();
        EngineTest::TearDown();
    }
    // The camera gets its position and field of view before the recorder is added, because the
    // recorder has its two capture cameras, set up like this one, as soon as AddComponent returns.
    Recorder* MakeRecorder() {
        GameObject* go = GameObject::Create("Recording Camera");
        go->transform()->SetPosition({1, 2, 3});
        go->AddComponent<engine::Camera>()->fieldOfView = 35;
        return go->AddComponent<Recorder>();
    }
    std::vector<engine::Ref<GameObject>> items;
    std::vector<std::string> renders, written;
    std::map<std::string, std::vector<std::uint8_t>> files;
};

TEST_F(ScreenshotToolsTest, TheKeyTakesAPictureClearWhereOnlyTheBackgroundShowsIntoTheSameNumberedFile) {
    Recorder::MakeScreenshot("early");  // no recorder yet: nothing
    Recorder* r = MakeRecorder();
    ASSERT_TRUE(r->whiteCam && r->blackCam);
    EXPECT_EQ(r->whiteCamGameObject->name(), "White Background Camera");
    EXPECT_EQ(r->blackCam->backgroundColor, engine::Color::black);
    EXPECT_EQ(r->whiteCam->fieldOfView, 35);
    // As children of the recorder, the capture cameras keep its viewpoint when it moves.
    EXPECT_EQ(r->whiteCamGameObject->transform()->parent(), r->transform());
    EXPECT_EQ(r->blackCamGameObject->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(Recorder::instance(), r);

    // Game time goes 1/24 s a frame while the recorder is awake, whatever the frame took.
    engine::Runtime::Step(0.5);
    // The step was asked for half a second, yet the frame counts as 1/24 s, so recorded motion
    // stays even however slow the captures are.
    EXPECT_NEAR(engine::Time::deltaTime(), 1.0 / 24, 1e-6);

    // The key is pressed before the step that is to see it. Two presses give the same file name,
    // since a picture taken by key does not move the sequence number on.
    for (int press = 0; press < 2; ++press) {
        engine::Input::KeyPress(engine::KeyCode::K);
        engine::Runtime::Step(1.0 / 60);
    }
    ASSERT_EQ(written, (std::vector<std::string>{"Screenshots/0000 shot.png", "Screenshots/0000 shot.png"}));
    EXPECT_EQ(renders.size(), 4u) << "over black, then over white, each time";
    EXPECT_FALSE(r->blackCam->enabled()) << "a capture camera is off between captures";
    // Half opacity is 1 - 128/255 in 8 bits: 127.
    const std::vector<std::uint8_t> expected{0, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 127};
    // Pixel 0 differs by the full 255 between the two backgrounds, so its alpha is 0 and its
    // colour is cleared. Pixel 1 is the same over both, so its alpha is 255. Pixel 2 has blue 128
    // over black; divided by its opacity of 127/255 that passes 255, hence the full blue.
    EXPECT_EQ(files["Screenshots/0000 shot.png"], expected);

    r->CaptureOneFrame("Axe");
    r->CaptureOneFrame("../outside");  // not a plain name: refused, said, nothing written
    engine::Runtime::Step(1.0 / 60);
    EXPECT_EQ(written.back(), "Screenshots/Axe.png");
    // The two key presses and Axe; the refused name adds nothing.
    EXPECT_EQ(written.size(), 3u);
    EXPECT_NE(Recorder::lastError().find("'../outside' is not a plain file name"), std::string::npos);
}

TEST_F(ScreenshotToolsTest, TheNumberedSequenceWritesItsFramesAndThenStops) {
    Recorder* r = MakeRecorder();
    // Each run of the coroutine writes one frame and moves the number on by one, so 24 runs name
    // the files 0000 to 0023.
    for (int run = 0; run < 24; ++run) {
        r->StartCoroutine(r->CaptureFrame());
        engine::Runtime::Step(1.0 / 60);
    }
    ASSERT_EQ(written.size(), 24u);
    EXPECT_EQ(written.front(), "Screenshots/0000 shot.png");
    EXPECT_EQ(written.back(), "Screenshots/0023 shot.png");
    // The 25th run, and two started with it, write nothing and end.
    const engine::CoroutineHandle a = r->StartCoroutine(r->CaptureFrame());
    // Starting a second run before the next step checks that runs begun together after the end
    // both finish, with neither left waiting.
    const engine::CoroutineHandle b = r->StartCoroutine(r->CaptureFrame());
    engine::Runtime::Step(1.0 / 60);
    EXPECT_EQ(written.size(), 24u);
    EXPECT_FALSE(a.running() || b.running());

    // Recording every frame stops by itself at the length asked for.
    r->videoFrame = 0;
    // The frame number was put back to 0 first, as it stood at the end of the last sequence; the
    // names therefore begin at 0000 again.
    r->framesToCapture = 3;
    r->recordSequence = true;
    written.clear();
    // Six frames for a length of three: the spare ones would show up as extra files if recording
    // went on.
    engine::Runtime::StepFrames(6, 1.0 / 60);
    EXPECT_EQ(written, (std::vector<std::string>{"Screenshots/0000 shot.png", "Screenshots/0001 shot.png",
                                                 "Screenshots/0002 shot.png"}));
    // 24 from the first sequence and 3 from this one; rewinding the frame number does not rewind
    // this count.
    EXPECT_EQ(Recorder::shotsWritten(), 27);
}

TEST_F(ScreenshotToolsTest, WithoutAWindowACaptureFailsSayingWhyAndWritesNothing) {
    engine::CameraCapture::Clear();
    Recorder* r = MakeRecorder();
    r->CaptureOneFrame("Sword");
    engine::Runtime::Step(1.0 / 60);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(Recorder::shotsWritten(), 0);
    EXPECT_NE(Recorder::lastError().find("no window draws the frames"), std::string::npos);
    // A recorder gone leaves the frames at the caller's pace.
    engine::DestroyImmediate(r->gameObject());
    // The frame time follows the step again, 0.05 s and not 1/24 s, so the recorder's hold on the
    // clock ends with it.
    engine::Runtime::Step(0.05);
    EXPECT_NEAR(engine::Time::deltaTime(), 0.05, 1e-6);
}

TEST_F(ScreenshotToolsTest, TheIconMakerCentresEachItemOnItselfAndHasItPicturedAloneUnderItsSpriteName) {
    MakeRecorder();
    GameObject* parent = GameObject::Create("Items");
    // The scale makes local and world distances differ, so centring that forgot the parent's scale
    // would miss. It is also the scaleFactor expected below.
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* makerObject = GameObject::Create("Maker");
    makerObject->transform()->SetPosition({0, 1, 10});
    makerObject->SetActive(false);  // filled in before it starts, as a scene would
    auto* maker = makerObject->AddComponent<ItemsScreensMaker>();
    maker->autoMoveObjects = true;
    maker->offset = 7;  // Middle ignores it
    for (const char* name : {"AxePrefab", "BowPrefab"}) {
        GameObject* item = GameObject::Create(name);
        item->transform()->SetParent(parent->transform(), false);
        item->transform()->SetLocalPosition({5, 0, 0});
        GameObject* mesh = GameObject::Create("Mesh");
        mesh->transform()->SetParent(item->transform(), false);
        // The mesh centre lies 0.5 + 0.25 = 0.75 above the item's pivot, which the parent's scale
        // makes 1.5 in the world. Putting the pivot on the maker would leave the centre at y 2.5;
        // the expected centre is the maker's own y of 1.
        mesh->transform()->SetLocalPosition({0, 0.5f, 0});
        auto m = std::make_shared<engine::Mesh>();
        m->bounds = engine::Bounds({0, 0.25f, 0}, {0.5f, 1, 0.2f});
        mesh->AddComponent<engine::MeshFilter>()->sharedMesh = m;
        mesh->AddComponent<engine::MeshRenderer>();
        items.push_back(item);
        maker->prefabs.push_back(item);
    }
    makerObject->SetActive(true);
    engine::Runtime::StepFrames(6, 1.0 / 60);

    EXPECT_FLOAT_EQ(maker->scaleFactor, 2);
    for (const engine::Ref<GameObject>& item : items) {
        // The true argument includes inactive objects, which is needed because the items are
        // hidden again by now.
        const auto* r = item->GetComponentInChildren<engine::MeshRenderer>(true);
        const Vector3 centre = r->bounds().center;
        EXPECT_NEAR(centre.x, 0, 1e-4f);
        EXPECT_NEAR(centre.y, 1, 1e-4f);
        EXPECT_NEAR(centre.z, 10, 1e-4f);
        EXPECT_FALSE(item->activeSelf()) << "hidden again after its picture";
    }
    EXPECT_EQ(written, (std::vector<std::string>{"Screenshots/AxeSprite.png", "Screenshots/BowSprite.png"}));
    // One name in each entry proves the other item was hidden during both captures of a picture,
    // and that the second item waited for the first to be done.
    EXPECT_EQ(renders, (std::vector<std::string>{
                           "Black Background Camera: AxePrefab ", "White Background Camera: AxePrefab ",
                           "Black Background Camera: BowPrefab ", "White Background Camera: BowPrefab "}));
    EXPECT_TRUE(maker->finished());
    maker->CreateScreenshot();
    engine::Runtime::Step(1.0 / 60);
    EXPECT_EQ(written.back(), "Screenshots/scr.png");
}

TEST_F(ScreenshotToolsTest, RefTestHoldsItsTwoValuesAndCountsOnTheFirst) {
    auto* t = GameObject::Create("Ref")->AddComponent<RefTest>();
    // Set before the first step, after which the dictionary holds them under keys 0 and 1. Two
    // Test1 calls then take 4 to 6, while Test2 leaves 9 as it is.
    t->int1 = 4, t->int2 = 9;
    engine::Runtime::Step(1.0 / 60);
    t->Test1();
    t->Test1();
    t->Test2();
    int untouched = 3;
    t->Ref(untouched);
    EXPECT_EQ(t->testDict, (std::map<int, int>{{0, 6}, {1, 9}}));
    EXPECT_EQ(untouched, 3);
    t->testDict[0] = std::numeric_limits<int>::max();
    t->Test1();
    EXPECT_EQ(t->testDict[0], std::numeric_limits<int>::max()) << "held, not wrapped";
}

}  // namespace
