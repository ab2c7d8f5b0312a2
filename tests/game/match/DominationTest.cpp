// Capture points on real characters and colliders, with the domination director counting.
#include "tests/game/match/MatchTest.h"

#include "game/actor/ActorController.h"
#include "game/match/DirectorDomination.h"
#include "game/match/DominationBotsConductor.h"
#include "game/match/DominationIcon.h"
#include "game/match/DominationIconsManager.h"
#include "game/match/DominationPoint.h"
#include "game/match/DominationPointVisualizer.h"
#include "game/scene/ScenePoint.h"
#include "game/scene/ScenePointsManager.h"
#include "game/ui/camera/GameCamera.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

#include <set>
#include <utility>
#include "platform/engine/physics/SphereCollider.h"
#include "platform/multiplayer/NetworkStream.h"
#include "tests/support/ArenaScene.h"

namespace matchtest {
namespace {

class DominationTest : public MatchTest {
protected:
    // A conquest area at `at` and the director that places a point on it.
    DirectorDomination* Arena(const Vector3& at, std::int16_t ms = 100, std::vector<Vector3> more = {}) {
        auto* points = GameObject::Create("ScenePoints")->AddComponent<ScenePointsManager>();
        // `at` goes in front of the others, so it is the first conquest marker.
        more.insert(more.begin(), at);
        for (const Vector3& p : more) {
            GameObject* area = GameObject::Create("ConquestPoint");
            area->transform()->SetPosition(p);
            auto* box = area->AddComponent<engine::BoxCollider>();
            box->SetIsTrigger(true);
            box->SetCenter({0, 1.5f, 0});
            box->SetSize({6, 3, 6});
            // The box is switched off and serves as a measure of the area: a size of 6 gives the
            // point extents of 3. Its centre at half its height puts its floor at the marker's own
            // height.
            box->SetEnabled(false);
            points->conquestPoints.emplace_back(area->transform());
        }
        OfflineRoom(ms, 2);
        auto* d = MakeDirector<DirectorDomination>("DirectorDomination");
        // The tests read ActivePoints as soon as this returns, so the frame that places the points
        // has to run here, after the markers and the room exist.
        Frames(1);
        return d;
    }
    // The holder's colour as the point's particles show it (both systems agree).
    static engine::Color StartColour(DominationPoint& p) {
        DominationPointVisualizer& v = *p.conquestPointVisualizer;
        EXPECT_EQ(v.conquestPointPS_0->main.startColor.color(), v.conquestPointPS_1->main.startColor.color());
        return v.conquestPointPS_1->main.startColor.color();
    }
    // Of two points, the one at positive x and the other.
    static std::pair<DominationPoint*, DominationPoint*> NearAndFar() {
        // Both pointers start as null, so a side without a point stays null. The sign of x decides
        // and not the place in ActivePoints, whose order the tests do not rely on. Were two points
        // on one side, the later one would win.
        std::pair<DominationPoint*, DominationPoint*> out{};
        for (const auto& p : DominationPoint::ActivePoints)
            (p->transform()->position().x > 0 ? out.first : out.second) = p.TryGet();
        return out;
    }
    static DominationPoint* ThePoint() {
        return DominationPoint::ActivePoints.empty() ? nullptr : DominationPoint::ActivePoints[0].TryGet();
    }
};

TEST_F(DominationTest, ARedPointWornDownByOneBlueStaysRedTwentyTicksThenNeutralThenBlue) {
    DirectorDomination* director = Arena({10, 0, 0});
    DominationPoint* point = ThePoint();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->pointIndex, 0);
    // Half of the marker box's side of 6.
    EXPECT_NEAR(point->areaExtents.x, 3, 1e-4);
    ScoreCounter* blueCounter = BotCounter(-1000001, 1);
    ActorData* blue = Spawn("ActorBot", {10, 0, 0}, -1000001, 1);
    Frames(1);
    // The character's second collider on the actor layer counts for it only once.
    GameObject* extra = GameObject::Create("Extra");
    extra->SetLayer(14);
    extra->transform()->SetParent(blue->transform(), false);
    auto* sphere = extra->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.4f);
    // Without this entry the collider would not lead back to the character and the test would show
    // nothing about double counting. With it, both colliders name the same actor, and bluePresence
    // must still be 1 at the end.
    ActorData::actorsByCollider[sphere->GetInstanceID()] = blue;

    point->score = -20;
    point->ownedByTeamId = 0;
    // Frames have already run with the bot on the point, so the totals are cleared to leave just
    // what the 40 direct ticks add.
    director->redScore = director->blueScore = 0;
    blueCounter->score = 0;
    std::vector<int> owners;
    // One blue moves the balance by 1 a tick, so after tick n it is n - 20, and owners[n - 1]
    // holds the owner after that tick.
    for (int tick = 1; tick <= 40; ++tick) {
        point->ScoringTick();
        owners.push_back(point->ownedByTeamId);
    }
    EXPECT_EQ(point->score, 20);
    EXPECT_EQ(owners[19], 0) << "tick 20 at balance 0 keeps red";
    EXPECT_EQ(owners[20], 2) << "tick 21 at balance 1 is neutral";
    EXPECT_EQ(owners[38], 2);
    EXPECT_EQ(owners[39], 1) << "tick 40 at balance 20 is blue";
    // The point pays its holder after the tick has settled the owner: red for ticks 1 to 20,
    // nobody for the neutral ticks 21 to 39, and blue for tick 40 alone.
    EXPECT_EQ(director->redScore, 20);
    EXPECT_EQ(director->blueScore, 1);
    EXPECT_EQ(blueCounter->score, 80) << "2 points in each of the 40 ticks";
    EXPECT_EQ(StartColour(*point), point->conquestPointVisualizer->colorPS_1);
    point->RefreshPresence();
    EXPECT_EQ(point->bluePresence, 1);
    // Status 0 goes to the team holding the point at its own end of the balance. Red, facing a
    // point that is fully blue, gets 2.
    EXPECT_EQ(point->blueStatus, 0);
    EXPECT_EQ(point->redStatus, 2);
}

TEST_F(DominationTest, HeldPointsScoreOnceATickUntilTheMaximumAndKillsScoreNothing) {
    DirectorDomination* director = Arena({10, 0, 0}, 3);
    DominationPoint* point = ThePoint();
    // A short interval lets the point's own timer supply the two ticks still missing from the
    // maximum of 3 within the few frames run below.
    point->scoreUpdateTime = 0.02f;
    ActorData* red = Spawn("ActorBot", {10, 0, 0}, -1000001, 0);
    ActorData* red2 = Spawn("ActorBot", {10, 0, 1.2f}, -1000002, 0);
    ActorData* red3 = Spawn("ActorBot", {11.2f, 0, 0}, -1000003, 0);
    Frames(1);
    // One step short of red's end with three reds inside the area, so the tick has to stop at -20
    // instead of passing it. The point counts as red in that same tick and pays its first score.
    point->score = -19;
    point->ScoringTick();
    EXPECT_EQ(point->score, -20) << "clamped";
    EXPECT_EQ(point->ownedByTeamId, 0);
    EXPECT_EQ(director->redScore, 1);
    // The victim is one of the three holders. The other two stay on the point, so it goes on
    // scoring for red in the frames that follow.
    Kill(*red2, -1000001, 0, red->actorId);
    EXPECT_EQ(director->redScore, 1) << "kills do not score";
    (void)red3;
    Frames(3);
    EXPECT_TRUE(director->gameOver);
    EXPECT_EQ(director->redScore, 3);
    Frames(3);
    EXPECT_EQ(director->redScore, 3) << "no report counts after the end";
}

TEST_F(DominationTest, StreamValuesReadBackAndOutOfRangeOnesAreDropped) {
    Arena({10, 0, 0});
    DominationPoint* point = ThePoint();
    // A value packs owner and balance as (owner + 1) * 1000 + balance + 20. So 2040 is owner 1 at
    // 20, 3020 is owner 2 at 0, and 1000 is owner 0 at -20. A new reader is built for each call,
    // so reading starts at the first value.
    auto read = [&](std::int16_t v) {
        net::ValueArray values{v};
        net::StreamReader reader(values);
        multiplayer::NetworkStream stream(reader);
        point->OnNetworkSerializeView(stream, {});
    };
    read(2040);
    EXPECT_EQ(point->ownedByTeamId, 1);
    EXPECT_EQ(point->score, 20);
    // By that packing 4020 would be owner 3, 1041 a balance of 21, and 20 an owner of -1, while
    // -1000 lies below the whole range. Each must leave both fields as they were, since half a
    // change would pair an owner with a balance it never had.
    for (std::int16_t bad : {std::int16_t(4020), std::int16_t(1041), std::int16_t(20), std::int16_t(-1000)}) {
        read(bad);
        EXPECT_EQ(point->ownedByTeamId, 1) << bad;
        EXPECT_EQ(point->score, 20) << bad;
    }
    read(3020);
    EXPECT_EQ(point->ownedByTeamId, 2);
    EXPECT_EQ(point->score, 0);
    read(1000);
    // The tick recolours against the owner this client last showed, also when the stream moved it.
    point->ScoringTick();
    EXPECT_EQ(StartColour(*point), point->conquestPointVisualizer->colorPS_0);

    // Nobody stands on the point, so the tick left the owner at 0 and the balance at -20, and
    // writing gives back the 1000 that was read.
    net::StreamWriter writer;
    multiplayer::NetworkStream out(writer);
    point->OnNetworkSerializeView(out, {});
    EXPECT_EQ(writer.values(), (net::ValueArray{std::int16_t(1000)}));
}

TEST_F(DominationTest, TheConductorSendsFreeBotsToTheNeediestNearPointAndFreesThemWhenItGoes) {
    // The bot starts at the origin, 10 from one point and 30 from the other. Both are neutral and
    // empty, so distance is what separates them.
    DirectorDomination* director = Arena({10, 0, 0}, 100, {{-30, 0, 0}});
    ASSERT_EQ(DominationPoint::ActivePoints.size(), 2u);
    auto [near, far] = NearAndFar();
    ActorData* bot = Spawn("ActorBot", {0, 0, 0}, -1000001, 0);
    ActorData* human = Spawn("ActorPlayerWarrior", {0, 0, 3}, 0, 0);
    human->isHuman = true;
    Frames(60);  // more than the conductor's second
    auto* conductor = director->conquestBotsConductor.TryGet();
    ASSERT_NE(conductor, nullptr);
    ASSERT_EQ(conductor->orders.count(-1000001), 1u);
    EXPECT_EQ(conductor->orders.count(0), 0u) << "humans get no orders";
    auto* ai = bot->GetComponent<ActorControllerAi>();
    EXPECT_EQ(conductor->ordersSent, 1);
    EXPECT_EQ(ai->scenePointMode, 1) << "capture an empty neutral point";
    EXPECT_EQ(ai->assignedScenePoint.TryGet(), near->scenePoint.TryGet());
    EXPECT_FLOAT_EQ(ai->protectRadiusRanged, 3);
    // The index operator would insert an empty order for a missing id. The assertion on count
    // above has to come first, or the lookup would make the very entry it is meant to check.
    const int nearKey = conductor->orders[-1000001].pointIndex;
    EXPECT_EQ(conductor->pointsByIndex[static_cast<std::size_t>(nearKey)].TryGet(), near);
    Frames(60);
    EXPECT_EQ(conductor->ordersSent, 1) << "the same order is not sent again";

    // The point goes: its bot is free and goes to the other one.
    engine::DestroyImmediate(near->gameObject());
    Frames(60);
    ASSERT_EQ(conductor->orders.count(-1000001), 1u);
    EXPECT_EQ(
        conductor->pointsByIndex[static_cast<std::size_t>(conductor->orders[-1000001].pointIndex)].TryGet(),
        far);
    EXPECT_EQ(conductor->ordersSent, 2);
    EXPECT_EQ(ai->assignedScenePoint.TryGet(), far->scenePoint.TryGet());
}

// A bot freed because its point is safe stands on that point: it is sent where it is needed, and
// back to a safe point only once every point is safe for its team.
TEST_F(DominationTest, ABotFreedFromItsSafePointGoesWhereItIsNeededUntilEveryPointIsSafe) {
    DirectorDomination* director = Arena({10, 0, 0}, 100, {{-30, 0, 0}});
    ASSERT_EQ(DominationPoint::ActivePoints.size(), 2u);
    auto [near, far] = NearAndFar();
    // Red holds the near point at its end of the balance, its bot on it.
    near->score = -20;
    near->ownedByTeamId = 0;
    ActorData* bot = Spawn("ActorBot", {10, 0, 0}, -1000001, 0);
    auto* ai = bot->GetComponent<ActorControllerAi>();
    auto* conductor = director->conquestBotsConductor.TryGet();
    ASSERT_NE(conductor, nullptr);
    Frames(60);
    // A precondition for what follows: if the point were not yet safe for red, the bot could be
    // kept there for another reason.
    ASSERT_EQ(near->redStatus, 0);
    EXPECT_EQ(ai->assignedScenePoint.TryGet(), far->scenePoint.TryGet())
        << "a neutral point 40 m off, not the safe one underfoot";
    EXPECT_EQ(ai->scenePointMode, 1);

    // Both held at red's end: the nearer one is guarded.
    far->score = -20;
    far->ownedByTeamId = 0;
    Frames(60);
    ASSERT_EQ(far->redStatus, 0);
    EXPECT_EQ(ai->assignedScenePoint.TryGet(), near->scenePoint.TryGet());
    EXPECT_EQ(ai->scenePointMode, 2);
}

TEST_F(DominationTest, TheDirectorPlacesOnePointOnEachOfTheArenasConquestMarkers) {
    ASSERT_TRUE(testsupport::LoadArenaWithoutMatch("ArenaFrostpeak"));
    Hud();
    OfflineRoom(std::int16_t(100), 2);
    MakeDirector<DirectorDomination>("DirectorDomination");
    Frames(1);
    ASSERT_EQ(DominationPoint::ActivePoints.size(), 3u);
    // Sets make the check independent of the order in ActivePoints. They also catch duplicates:
    // two points sharing an index or a letter would leave fewer than three entries.
    std::set<int> indices;
    std::set<std::string> letters;
    for (const auto& p : DominationPoint::ActivePoints) {
        indices.insert(p->pointIndex);
        // The arena's icons manager made each point its screen icon, lettered by index.
        DominationIcon* icon = p->conquestPointVisualizer->icon.TryGet();
        ASSERT_NE(icon, nullptr);
        ASSERT_FALSE(icon->removed());
        letters.insert(icon->nameText->text());
        ASSERT_TRUE(p->scenePoint.IsLive());
        EXPECT_TRUE(p->scenePoint->scenePointArea.IsLive());
        EXPECT_GT(p->areaExtents.x, 1.0f) << "the marker's box read at wake";
    }
    EXPECT_EQ(indices, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(letters, (std::set<std::string>{"A", "B", "C"}));
    EXPECT_EQ(DominationIconsManager::Instance()->iconsList.size(), 3u);
}

TEST_F(DominationTest, TheVisualizerShowsTheLeadTheFillAndTheCanvasNearTheCamera) {
    ASSERT_TRUE(testsupport::LoadArenaWithoutMatch("ArenaFrostpeak"));
    Hud();
    OfflineRoom(std::int16_t(100), 2);
    MakeDirector<DirectorDomination>("DirectorDomination");
    Frames(1);
    DominationPoint* point = ThePoint();
    ASSERT_NE(point, nullptr);
    DominationPointVisualizer& v = *point->conquestPointVisualizer;
    DominationIcon* icon = v.icon.TryGet();
    ASSERT_NE(icon, nullptr);
    engine::Image& front = *v.frontImage;
    engine::Image& back = *v.backgroundImage;
    engine::Image& iconFront = *icon->frontImage;
    EXPECT_EQ(iconFront.color(), v.colorNeutral) << "made in the neutral colour";

    // The colours are pointers into the visualizer, so a null one can stand for a row in which
    // nothing may be recoloured.
    struct Case {
        int balance, owner;
        const engine::Color* sprite;  // none: unchanged
        const engine::Color* iconColour;
        float fill;
    };
    // The order of the rows matters, since an unchanged row keeps the colours of the row before
    // it: the third and fourth still show those set at balance 20. The fill is the distance from
    // zero over 20, so -7 gives 0.35 and 6 gives 0.3. A lead against the holder does not recolour
    // until it reaches the maximum, as -5 and then -20 on a blue point show.
    const Case cases[] = {
        {-7, 2, &v.colorSprite_0, &v.colorIcon_0, 0.35f},
        {20, 0, &v.colorSprite_1, &v.colorIcon_1, 1.0f},  // the maximum whatever the holder
        {0, 1, nullptr, nullptr, 0.0f},
        {-5, 1, nullptr, nullptr, 0.25f},  // red gaining on a blue point: colours stay
        {-20, 1, &v.colorSprite_0, &v.colorIcon_0, 1.0f},
        {6, 1, &v.colorSprite_1, &v.colorIcon_1, 0.3f},
    };
    for (const Case& c : cases) {
        const engine::Color frontBefore = front.color(), iconBefore = iconFront.color();
        v.ShowProgress(c.balance, c.owner, -20, 20);
        EXPECT_EQ(front.color(), c.sprite ? *c.sprite : frontBefore) << c.balance;
        EXPECT_EQ(iconFront.color(), c.iconColour ? *c.iconColour : iconBefore) << c.balance;
        EXPECT_NEAR(front.fillAmount(), c.fill, 1e-5) << c.balance;
        // The background takes the rest of the ring, so the two fills add up to 1.
        EXPECT_NEAR(back.fillAmount(), 1 - c.fill, 1e-5) << c.balance;
        EXPECT_NEAR(iconFront.fillAmount(), c.fill, 1e-5) << c.balance;
    }
    v.SetOwnerColors(0);
    EXPECT_EQ(StartColour(*point), v.colorPS_0);
    // 7 is no team, and an owner outside the known ones falls back to the neutral colour.
    v.SetOwnerColors(7);
    EXPECT_EQ(StartColour(*point), v.colorNeutral);

    // The state canvas follows the game camera's distance, once per call; exactly 25 changes nothing.
    // The arena's own game camera makes way for the one the test moves.
    if (GameCamera* arenaCamera = GameCamera::GetOrFindInstance())
        engine::DestroyImmediate(arenaCamera->gameObject());
    auto* camera = GameObject::Create("GameCamera")->AddComponent<GameCamera>();
    engine::GameObject& canvas = *v.stateCanvasGo;
    const Vector3 at = point->transform()->position();
    struct Step {
        float distance;
        bool shownBefore, shownAfter;
    };
    // Beyond 25 hides and below 25 shows. The distance of exactly 25 is tried once from hidden and
    // once from shown, because a single try could not tell "unchanged" from a limit that belongs
    // to one of the two sides.
    for (const Step& s : {Step{30, true, false}, Step{25, false, false}, Step{20, false, true},
                          Step{25, true, true}, Step{26, true, false}}) {
        canvas.SetActive(s.shownBefore);
        // The offset runs along one axis from the point itself, so its length is exactly the
        // step's distance.
        camera->transform()->SetPosition(at + Vector3(0, 0, s.distance));
        v.UpdateCanvasVisibility();
        EXPECT_EQ(canvas.activeSelf(), s.shownAfter) << s.distance;
    }
    engine::DestroyImmediate(camera->gameObject());
    canvas.SetActive(false);
    v.UpdateCanvasVisibility();
    EXPECT_FALSE(canvas.activeSelf()) << "no game camera: the canvas keeps its state";

    // A fourth point's icon has no letter.
    auto* extra = GameObject::Create("Extra")->AddComponent<DominationPointVisualizer>();
    // The anchor is set before Init, which makes the icon over it. Indices 0 to 2 give A, B and C;
    // index 3 still gets an icon, with an empty label.
    extra->iconPoint = extra->transform();
    extra->Init(3);
    ASSERT_NE(extra->icon.TryGet(), nullptr);
    EXPECT_EQ(extra->icon->nameText->text(), "");
}

}  // namespace
}  // namespace matchtest
