// What the UI check reads back from a drawn frame: contrast, fit, overlap, and what a panel covers.
#include "tests/platform/frontend/UiCheck.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/ui/ObjectFinder.h"
#include "game/ui/armory/ArmoryColorSelectionButton.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManagerGame.h"
#include "game/ui/framework/UISingleScreenBase.h"
#include "game/ui/hud/HealthBarHover.h"
#include "game/ui/hud/NotificationsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectClip.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/SpriteCatalog.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiTheme.h"
#include "platform/frontend/GlRenderer.h"
#include "platform/frontend/TextCache.h"
#include "platform/frontend/TextLayout.h"
namespace uicheck {
namespace {

using frontend::Picture;

using frontendtest::Box;
using frontendtest::BoxOf;
using frontendtest::ScreenBox;

std::string PathOf(const engine::GameObject* go) {
    std::string path = go->name();
    for (const engine::Transform* t = go->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

bool Within(const engine::GameObject* inner, const engine::GameObject* outer) {
    for (const engine::Transform* t = inner->transform(); t; t = t->parent())
        if (t->gameObject() == outer) return true;
    return false;
}

// The area two boxes share, 0 when they only touch (within a pixel).
float Overlap(const Box& a, const Box& b) {
    const float ox = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
    const float oy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return ox <= 1 || oy <= 1 ? 0 : ox * oy;
}

// `box` grown by `by` on every side.
Box Grown(const Box& box, float by) {
    return {box.x0 - by, box.y0 - by, box.x1 + by, box.y1 + by};
}

// Glyphs that only touch a button they are not part of still read as standing on it: a label
// keeps this far (in pixels) from another's element.
constexpr float kLabelClearance = 2;

// Where a label's glyphs land, as the renderer lays them out.
Box InkBox(frontend::TextCache& cache, const frontend::UiText& t) {
    const Box rect = BoxOf(t.corners);
    const float cx = (rect.x0 + rect.x1) / 2, cy = (rect.y0 + rect.y1) / 2;
    Box ink{cx, cy, cx, cy};
    bool any = false;
    for (const frontend::LaidLine& l : frontend::LayOutText(cache, t)) {
        if (l.width <= 0) continue;
        const Box line{l.x, l.y, l.x + l.width, l.y + l.height};
        ink = any ? Box{std::min(ink.x0, line.x0), std::min(ink.y0, line.y0), std::max(ink.x1, line.x1),
                        std::max(ink.y1, line.y1)}
                  : line;
        any = true;
    }
    return ink;
}

// A press on the graphic does something: it is the face of an interactable selectable, or its
// object takes presses itself (a touch button, an ability's button).
bool TakesPresses(engine::GameObject* go, const engine::Graphic* graphic) {
    if (const auto* s = go->GetComponent<engine::Selectable>()) {
        const engine::Graphic* target = s->targetGraphic.TryGet();
        return s->IsInteractable() && (!target || target == graphic);
    }
    return engine::CanvasGroup::AllowsInteraction(go) &&
           (engine::ExecuteEvents::CanHandle<engine::IPointerDownHandler>(go) ||
            engine::ExecuteEvents::CanHandle<engine::IPointerClickHandler>(go));
}

// Hangs from a layer whose elements follow points of the world (names over heads, numbers).
bool FollowsTheWorld(const engine::GameObject* go) {
    const VDR::ObjectFinder* finder = VDR::ObjectFinder::Instance();
    if (!finder) return false;
    for (const engine::Transform* layer : {finder->markersLayer.TryGet(), finder->labelsLayer.TryGet()})
        if (layer && Within(go, layer->gameObject())) return true;
    return false;
}

// Part of a dropdown's opened list, which lies over the controls below the dropdown.
bool InOpenedList(const engine::GameObject* go) {
    for (const engine::Transform* t = go->transform(); t && t->parent(); t = t->parent())
        if (t->gameObject()->name() == "Dropdown List" &&
            t->parent()->gameObject()->GetComponent<engine::Dropdown>())
            return true;
    return false;
}

// What of `box` is drawn: the part within the clip over `go`, if any.
Box ClippedBox(const engine::GameObject* go, const Box& box) {
    engine::Vector2 low, high;
    if (!engine::RectClip::ClipOf(go, low, high)) return box;
    return {std::max(box.x0, low.x), std::max(box.y0, low.y), std::min(box.x1, high.x),
            std::min(box.y1, high.y)};
}

// The newest open modal panel; none when no panel is open.
engine::GameObject* OpenPanel() {
    VDR::UIManager* ui = VDR::UIManager::Instance();
    if (!ui) return nullptr;
    for (auto it = ui->openSingleScreens.rbegin(); it != ui->openSingleScreens.rend(); ++it)
        if (VDR::UISingleScreenBase* panel = it->TryGet(); panel && panel->IsShown())
            return panel->gameObject();
    return nullptr;
}

bool Shows(const engine::Graphic* g) {
    return g->IsDrawn() && g->EffectiveAlpha() >= 0.05f;
}

// Where a figure shows in the window (bottom-up, as the UI's points): the box around its
// corners; false when none of it is in front of the camera and in the window.
bool FigureBox(const frontend::SceneFrame& scene, const frontend::FigureDraw& figure, float width,
               float height, Box& out) {
    if (!scene.hasCamera) return false;
    const engine::Matrix4x4 toClip = scene.projection * scene.view;
    bool any = false;
    for (const float dx : {-0.45f, 0.45f})
        for (const float dz : {-0.45f, 0.45f})
            for (const float y : {0.f, figure.height}) {
                const engine::Vector3 p = figure.position + engine::Vector3{dx, y, dz};
                const engine::Vector4 c = toClip * engine::Vector4{p.x, p.y, p.z, 1};
                if (c.w <= 0.01f) continue;
                const float x = (c.x / c.w + 1) / 2 * width, sy = (c.y / c.w + 1) / 2 * height;
                out = any ? Box{std::min(out.x0, x), std::min(out.y0, sy), std::max(out.x1, x),
                                std::max(out.y1, sy)}
                          : Box{x, sy, x, sy};
                any = true;
            }
    return any && out.x1 > 0 && out.x0 < width && out.y1 > 0 && out.y0 < height;
}

// Under this contrast a label below a panel no longer reads through it.
constexpr float kMaxContrastThrough = 1.5f;

engine::Color PixelColor(const Picture& p, int x, int y) {
    const std::uint8_t* c = p.At(x, y);
    return {c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, 1};
}

struct ChangedPx {
    int x, y, change;
};

// The pixels of `box` (bottom-up, as the UI's points) whose colour in `with` differs from
// `without` by more than `threshold`, summed over the channels.
std::vector<ChangedPx> ChangedPixels(const Picture& with, const Picture& without, const Box& box,
                                     int threshold) {
    std::vector<ChangedPx> changed;
    const int x0 = std::max(0, static_cast<int>(box.x0)),
              x1 = std::min(with.width - 1, static_cast<int>(box.x1));
    const int y0 = std::max(0, static_cast<int>(box.y0)),
              y1 = std::min(with.height - 1, static_cast<int>(box.y1));
    for (int sy = y0; sy <= y1; ++sy)
        for (int x = x0; x <= x1; ++x) {
            const int y = with.height - 1 - sy;
            const std::uint8_t *a = with.At(x, y), *b = without.At(x, y);
            const int d = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            if (d > threshold) changed.push_back({x, y, d});
        }
    return changed;
}

// How a label reads: its glyphs are the pixels the label changes; the ink is what they show
// where the label changes them most, the ground what the frame without labels shows there.
float LabelContrast(const Picture& with, const Picture& without, const Box& box, int* glyphPixels) {
    std::vector<ChangedPx> changed = ChangedPixels(with, without, box, 24);
    *glyphPixels = static_cast<int>(changed.size());
    if (changed.empty()) return 0;
    std::sort(changed.begin(), changed.end(),
              [](const ChangedPx& a, const ChangedPx& b) { return a.change > b.change; });
    // The glyphs' cores: the eighth changed most (their edges blend into the ground).
    const size_t core = std::max<size_t>(1, changed.size() / 8);
    engine::Color ink{0, 0, 0, 1}, ground{0, 0, 0, 1};
    for (size_t i = 0; i < core; ++i) {
        const engine::Color a = PixelColor(with, changed[i].x, changed[i].y);
        const engine::Color b = PixelColor(without, changed[i].x, changed[i].y);
        ink.r += a.r / core, ink.g += a.g / core, ink.b += a.b / core;
        ground.r += b.r / core, ground.g += b.g / core, ground.b += b.b / core;
    }
    return engine::ContrastRatio(ink, ground);
}

}  // namespace

void UiCheck::Home(const std::string& home) {
    for (int i = 0; i < 8; ++i) {
        p_.Frames(20);
        const VDR::UIManager* ui = VDR::UIManager::Instance();
        if (engine::UiDriver::IsShown(home) && ui && !ui->IsSingleScreenOpen()) return;
        // The back key closes the newest panel or message first, then steps back a screen.
        p_.Key(SDLK_ESCAPE);
    }
    ADD_FAILURE() << "the main screen does not come back";
}

void UiCheck::Run(const std::vector<Screen>& screens, const std::string& home) {
    for (const Screen& s : screens) {
        if (s.fromHome) Home(home);
        SCOPED_TRACE(size_ + " " + s.name);
        for (const Step& step : s.open) Do(step);
        p_.Frames(30);  // fades run out
        if (!s.shows.empty()) {
            const engine::GameObject* go = engine::UiDriver::Find(s.shows);
            EXPECT_TRUE(go && engine::UiDriver::IsShown(go))
                << s.shows << " is not shown"
                << (go ? std::string(go->activeInHierarchy() ? " (active" : " (inactive") +
                             (engine::detail::UnderEnabledCanvases(go) ? ", canvases on" : ", a canvas off") +
                             ", group alpha " + std::to_string(engine::CanvasGroup::EffectiveAlpha(go)) + ")"
                       : std::string(" (no such object)"));
        }
        Check(s.name, s.covers);
        for (const Step& step : s.leave) Do(step);
        p_.Frames(30);
    }
}

void UiCheck::RunBack(const std::vector<Screen>& screens, const std::string& home) {
    for (const Screen& s : screens) {
        Home(home);
        SCOPED_TRACE(size_ + " " + s.name);
        for (const Step& step : s.open) Do(step);
        p_.Frames(30);
        ASSERT_TRUE(engine::UiDriver::IsShown(s.shows)) << s.shows << " is not shown";
        p_.Down(SDLK_ESCAPE);
        p_.Up(SDLK_ESCAPE);
        p_.Frames(40);
        EXPECT_FALSE(engine::UiDriver::IsShown(s.shows)) << "the back key leaves " << s.shows << " open";
        EXPECT_TRUE(engine::UiDriver::IsShown(s.covers)) << "the back key does not go back to " << s.covers;
    }
}

void UiCheck::Do(const Step& step) {
    switch (step.kind) {
        case Step::Kind::Click:
            EXPECT_TRUE(engine::UiDriver::Find(step.path)) << "no " << step.path;
            if (const engine::GameObject* go = engine::UiDriver::Find(step.path))
                EXPECT_TRUE(engine::UiDriver::IsShown(go)) << step.path << " is not shown to click";
            p_.Click(step.path);
            p_.Frames(20);  // a panel it closes fades out first, and holds the screen till then
            break;
        case Step::Kind::Key:
            p_.Key(step.key);
            p_.Frames(20);
            break;
        case Step::Kind::Wait:
            p_.Frames(step.frames);
            break;
        case Step::Kind::Do:
            step.call(p_);
            break;
    }
}

void UiCheck::Check(const std::string& name, const std::string& covers) {
    frontend::Frontend& w = *p_.window;
    Picture with = p_.Shot("ui-" + size_ + "/" + name);
    shots.push_back("ui-" + size_ + "/" + name);
    // Every image draws a sprite: none is a flat default or a plain frame for want of its picture.
    for (const frontend::UiItem& item : w.lastUi().items) {
        if (item.kind != frontend::UiItem::Kind::Shape || item.shape.color.a <= 0.002f) continue;
        const auto* image = static_cast<const engine::Image*>(item.shape.source);
        const std::string path = image ? PathOf(image->gameObject()) : "?";
        EXPECT_TRUE(!item.shape.sprite.empty() || item.shape.texture) << path << " draws no sprite";
        if (!item.shape.sprite.empty())
            EXPECT_FALSE(w.renderer().SpriteFailed(item.shape.sprite))
                << path << " draws a plain frame for '" << item.shape.sprite << "'";
    }
    w.SetTextHidden(true);
    Picture without;
    w.Draw(&without);
    w.SetTextHidden(false);

    const float width = static_cast<float>(w.width()), height = static_cast<float>(w.height());
    const auto inWindow = [&](const Box& b) {
        return b.x0 >= -1 && b.y0 >= -1 && b.x1 <= width + 1 && b.y1 <= height + 1;
    };
    // The interactive elements a player can reach: a panel over one (a dialog's backdrop)
    // leaves it out of play, another interactive element over it is a fault.
    struct Reachable {
        engine::GameObject* go;
        Box box;
        size_t drawn;  // its place in the draw order
    };
    std::vector<Reachable> reachable;
    const std::vector<engine::detail::DrawItem> drawList = engine::detail::DrawList();
    for (size_t n = 0; n < drawList.size(); ++n) {
        const engine::Graphic* graphic = drawList[n].graphic;
        engine::GameObject* go = graphic->gameObject();
        if (!graphic->raycastTarget || !graphic->IsDrawn() || graphic->EffectiveAlpha() < 0.05f ||
            !TakesPresses(go, graphic))
            continue;
        const std::string path = PathOf(go);
        SCOPED_TRACE(path);
        const Box b = ClippedBox(go, ScreenBox(go));
        if (b.x1 - b.x0 < 1 || b.y1 - b.y0 < 1) continue;  // cut away: not drawn
        // A pad or a backdrop as large as a quarter of the window is what buttons sit on.
        if ((b.x1 - b.x0) * (b.y1 - b.y0) >= width * height / 4) continue;
        EXPECT_TRUE(inWindow(b)) << "outside the window: " << b.x0 << "," << b.y0 << " to " << b.x1 << ","
                                 << b.y1;
        // Hit at its middle and near its corners: all taken by something above it (a dialog
        // over the screen) leaves it out of play; some taken is an element under another.
        int covered = 0;
        std::string coveredBy;
        for (const auto [u, v] :
             {std::pair{0.5f, 0.5f}, {0.15f, 0.2f}, {0.85f, 0.2f}, {0.15f, 0.8f}, {0.85f, 0.8f}}) {
            const engine::Vector2 at{b.x0 + (b.x1 - b.x0) * u, b.y0 + (b.y1 - b.y0) * v};
            const engine::GameObject* top = engine::UiDriver::TopmostAt(at);
            if (top && Within(top, go)) continue;
            ++covered;
            if (top) coveredBy = PathOf(top);
        }
        if (covered == 5) continue;
        EXPECT_EQ(covered, 0) << "partly under " << coveredBy;
        reachable.push_back({go, b, n});
        // Every control shows what it is: a button, a list, an on-screen control (a slider, a
        // field or a toggle is named by the label beside it).
        const auto* selectable = go->GetComponent<engine::Selectable>();
        if (selectable && !dynamic_cast<const engine::Button*>(selectable) &&
            !dynamic_cast<const engine::Dropdown*>(selectable))
            continue;
        // Its label: a drawn text under it that reads, an icon it shows, or the colour it
        // offers (a swatch).
        const engine::Text* label = nullptr;
        bool icon = go->GetComponent<VDR::ArmoryColorSelectionButton>() != nullptr;
        for (engine::Text* t : go->GetComponentsInChildren<engine::Text>())
            if (t->IsDrawn() && t->EffectiveAlpha() > 0.05f && !t->plainText().empty())
                label = label ? label : t;
        for (engine::Image* i : go->GetComponentsInChildren<engine::Image>())
            if (Shows(i) && engine::SpriteCatalog::Active().icons.contains(i->spriteName())) icon = true;
        if (!label) {
            EXPECT_TRUE(icon) << "shows neither an icon nor a name";
            continue;
        }
        int glyphs = 0;
        const float contrast = LabelContrast(with, without, ScreenBox(label->gameObject()), &glyphs);
        EXPECT_GT(glyphs, 6) << "'" << label->plainText() << "' draws nothing";
        EXPECT_GE(contrast, engine::kMinLabelContrast) << "'" << label->plainText() << "'";
    }
    // No two reachable elements share any of the window (one inside another is a row and
    // its button, which is fine).
    for (size_t i = 0; i < reachable.size(); ++i)
        for (size_t j = i + 1; j < reachable.size(); ++j) {
            const Box &a = reachable[i].box, &b = reachable[j].box;
            if (Overlap(a, b) == 0 || Within(reachable[i].go, reachable[j].go) ||
                Within(reachable[j].go, reachable[i].go))
                continue;
            ADD_FAILURE() << PathOf(reachable[i].go) << " and " << PathOf(reachable[j].go) << " overlap by "
                          << std::min(a.x1, b.x1) - std::max(a.x0, b.x0) << "x"
                          << std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
        }
    // Every shown text lies whole in the window (one that follows a point of the world, a
    // name over a head, leaves it with that point), and none stands over an element it is
    // not part of: glyphs drawn over another's button hide it and read as its label.
    std::vector<std::pair<Box, Box>> drawnTexts;  // each drawn label's rect and its glyphs' box
    for (const frontend::UiItem& item : w.lastUi().items)
        if (item.kind == frontend::UiItem::Kind::Text)
            drawnTexts.emplace_back(BoxOf(item.text.corners), InkBox(*w.text(), item.text));
    const auto inkOf = [&](const engine::Text* text) {
        const Box b = ScreenBox(text->gameObject());
        const auto drawn = std::find_if(drawnTexts.begin(), drawnTexts.end(), [&](const auto& d) {
            return std::fabs(d.first.x0 - b.x0) < 0.5f && std::fabs(d.first.y0 - b.y0) < 0.5f &&
                   std::fabs(d.first.x1 - b.x1) < 0.5f && std::fabs(d.first.y1 - b.y1) < 0.5f;
        });
        return drawn != drawnTexts.end() ? drawn->second : b;
    };
    for (size_t n = 0; n < drawList.size(); ++n) {
        const auto* text = dynamic_cast<const engine::Text*>(drawList[n].graphic);
        if (!text || text->plainText().empty() || !text->IsDrawn() || text->EffectiveAlpha() < 0.05f)
            continue;
        const engine::GameObject* go = text->gameObject();
        const Box b = ScreenBox(go);
        const Box ink = inkOf(text);
        // Its rect and its glyphs, which may run past the rect's sides.
        if (!FollowsTheWorld(go)) {
            for (const Box& whole : {b, ink})
                EXPECT_TRUE(inWindow(whole)) << "'" << text->plainText() << "' (" << PathOf(go)
                                             << ") is cut by the window's edge: " << whole.x0 << ","
                                             << whole.y0 << " to " << whole.x1 << "," << whole.y1;
        }
        for (const Reachable& r : reachable)
            if (r.drawn < n && !Within(go, r.go) && Overlap(Grown(ink, kLabelClearance), r.box) > 0)
                ADD_FAILURE() << "'" << text->plainText() << "' (" << PathOf(go) << ") stands over "
                              << PathOf(r.go);
    }
    // Nothing drawn after a label covers its glyphs (a button below it hides their feet), but a
    // panel or an opened list that covers the screen and the frames that only outline.
    engine::GameObject* openPanel = OpenPanel();
    for (size_t n = 0; n < drawList.size(); ++n) {
        const auto* text = dynamic_cast<const engine::Text*>(drawList[n].graphic);
        if (!text || text->plainText().empty() || !Shows(text) || FollowsTheWorld(text->gameObject()))
            continue;
        const Box ink = ClippedBox(text->gameObject(), inkOf(text));
        for (size_t m = n + 1; m < drawList.size(); ++m) {
            const engine::Graphic* g = drawList[m].graphic;
            const auto* image = dynamic_cast<const engine::Image*>(g);
            if (!image || !Shows(g) || image->spriteName() == "ui_frame" ||
                (openPanel && Within(g->gameObject(), openPanel)) || FollowsTheWorld(g->gameObject()) ||
                InOpenedList(g->gameObject()))
                continue;
            const Box b = ClippedBox(g->gameObject(), ScreenBox(g->gameObject()));
            if ((b.x1 - b.x0) * (b.y1 - b.y0) >= width * height / 4) continue;  // a backdrop
            if (Overlap(Grown(ink, kLabelClearance), b) > 0)
                ADD_FAILURE() << "'" << text->plainText() << "' (" << PathOf(text->gameObject())
                              << ") is covered by " << PathOf(g->gameObject());
        }
    }
    // Name tags over fighters standing together stack rather than cover each other.
    std::vector<std::pair<const engine::Text*, Box>> names;
    for (const engine::detail::DrawItem& d : drawList)
        if (const auto* t = dynamic_cast<const engine::Text*>(d.graphic);
            t && Shows(t) && !t->plainText().empty() && t->gameObject()->name() == "Name" &&
            FollowsTheWorld(t->gameObject()))
            names.emplace_back(t, inkOf(t));
    // A line's box holds the font's whole ascent and descent: boxes that share a sliver of
    // it leave the glyphs apart.
    const auto cover = [](const Box& a, const Box& b) {
        const float oy = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
        return Overlap(a, b) > 0 && oy > 0.25f * std::min(a.y1 - a.y0, b.y1 - b.y0);
    };
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            if (cover(names[i].second, names[j].second))
                ADD_FAILURE() << "the name tags '" << names[i].first->plainText() << "' and '"
                              << names[j].first->plainText() << "' overlap";
    // A fighter's bar and name tag are drawn whole in the window: one at the window's edge
    // has its tag moved in from it, never cut by it.
    for (const VDR::HealthBarHover* bar : engine::FindObjectsOfType<VDR::HealthBarHover>()) {
        const engine::Text* name = bar->nameText.TryGet();
        for (const engine::detail::DrawItem& d : drawList) {
            const engine::GameObject* go = d.graphic->gameObject();
            const auto* text = dynamic_cast<const engine::Text*>(d.graphic);
            if (!Shows(d.graphic) || (text && text->plainText().empty()) ||
                !(Within(go, bar->gameObject()) || (name && go == name->gameObject())))
                continue;
            const Box b = ClippedBox(go, text ? inkOf(text) : ScreenBox(go));
            EXPECT_TRUE(inWindow(b)) << PathOf(go)
                                     << (text ? " ('" + text->plainText() + "')" : std::string())
                                     << " of a fighter's tag is cut by the window's edge: " << b.x0 << ","
                                     << b.y0 << " to " << b.x1 << "," << b.y1;
        }
    }
    // In the menu no figure of the world stands behind a control or a label: a dummy seen
    // through the buttons reads as part of them.
    if (!VDR::UIManagerGame::Instance() && !openPanel)
        for (const frontend::FigureDraw& figure : w.lastScene().figures) {
            Box seen;
            if (!FigureBox(w.lastScene(), figure, width, height, seen)) continue;
            for (const Reachable& r : reachable)
                if (Overlap(seen, r.box) > 0) ADD_FAILURE() << "a figure stands behind " << PathOf(r.go);
            for (const auto& [rect, ink] : drawnTexts)
                if (Overlap(seen, ink) > 0)
                    ADD_FAILURE() << "a figure stands behind a label at " << ink.x0 << "," << ink.y0;
        }
    const int checked = static_cast<int>(reachable.size());
    EXPECT_GT(checked, 0) << "no interactive element on the screen";

    // Nothing drawn spills past its frame: an outline or a panel spanning its parent's rect
    // holds everything else drawn under that parent (as it is cut, and texts' glyphs), but
    // what lies behind the whole of it (a backdrop).
    const auto near = [](float a, float b) { return std::fabs(a - b) <= 1.5f; };
    for (const engine::detail::DrawItem& d : drawList) {
        const auto* frame = dynamic_cast<const engine::Image*>(d.graphic);
        const engine::Transform* parent = frame ? frame->transform()->parent() : nullptr;
        if (!frame || !parent || !Shows(frame) ||
            (frame->spriteName() != "ui_frame" && frame->spriteName() != "ui_panel"))
            continue;
        const Box f = ScreenBox(frame->gameObject()), p = ScreenBox(parent->gameObject());
        if (!near(f.x0, p.x0) || !near(f.y0, p.y0) || !near(f.x1, p.x1) || !near(f.y1, p.y1)) continue;
        for (const engine::detail::DrawItem& e : drawList) {
            const engine::GameObject* go = e.graphic->gameObject();
            if (e.graphic == frame || !Shows(e.graphic) || !Within(go, parent->gameObject()) ||
                go == parent->gameObject())
                continue;
            const auto* text = dynamic_cast<const engine::Text*>(e.graphic);
            if (text && text->plainText().empty()) continue;
            const Box b = ClippedBox(go, text ? inkOf(text) : ScreenBox(go));
            if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;  // cut away whole
            if (b.x0 <= f.x0 && b.y0 <= f.y0 && b.x1 >= f.x1 && b.y1 >= f.y1) continue;
            if (b.x0 < f.x0 - 1.5f || b.y0 < f.y0 - 1.5f || b.x1 > f.x1 + 1.5f || b.y1 > f.y1 + 1.5f)
                ADD_FAILURE() << PathOf(go) << (text ? " ('" + text->plainText() + "')" : std::string())
                              << " spills past its frame " << PathOf(frame->gameObject()) << ": " << b.x0
                              << "," << b.y0 << " to " << b.x1 << "," << b.y1 << " in " << f.x0 << "," << f.y0
                              << " to " << f.x1 << "," << f.y1;
        }
    }

    // A frame that marks a control (the selected item or skill) hugs it and is drawn whole: one
    // reaching far past it, or cut by the list's edge, reads as marking something beside it.
    for (const engine::detail::DrawItem& d : drawList) {
        const auto* frame = dynamic_cast<const engine::Image*>(d.graphic);
        const engine::Transform* marked = frame ? frame->transform()->parent() : nullptr;
        if (!frame || !marked || !Shows(frame) || frame->raycastTarget || frame->spriteName() != "ui_frame" ||
            !marked->gameObject()->GetComponent<engine::Selectable>())
            continue;
        const Box f = ScreenBox(frame->gameObject()), seen = ClippedBox(frame->gameObject(), f),
                  m = ScreenBox(marked->gameObject());
        const std::string path = PathOf(frame->gameObject());
        EXPECT_TRUE(near(f.x0, seen.x0) && near(f.y0, seen.y0) && near(f.x1, seen.x1) && near(f.y1, seen.y1))
            << path << " is cut by its clip: " << seen.x0 << "," << seen.y0 << " to " << seen.x1 << ","
            << seen.y1 << " of " << f.x0 << "," << f.y0 << " to " << f.x1 << "," << f.y1;
        const float most = std::max(m.x0 - f.x0, std::max(m.y0 - f.y0, std::max(f.x1 - m.x1, f.y1 - m.y1)));
        EXPECT_LE(most, 0.15f * std::min(m.x1 - m.x0, m.y1 - m.y0))
            << path << " reaches " << most << " px past " << PathOf(marked->gameObject());
    }

    // A slider shows its value (a countdown, a volume) in a place of its own: its fill draws,
    // and nothing drawn over it hides it.
    for (const engine::Slider* slider : engine::FindObjectsOfType<engine::Slider>()) {
        const engine::GameObject* go = slider->gameObject();
        if (!engine::UiDriver::IsShown(go) || (openPanel && !Within(go, openPanel))) continue;
        const std::string path = PathOf(go);
        const engine::RectTransform* fillRect = slider->fillRect.TryGet();
        const engine::Image* fill = fillRect ? fillRect->GetComponent<engine::Image>() : nullptr;
        EXPECT_TRUE(fill && Shows(fill)) << path << " draws no fill: its value does not show";
        const Box place = ScreenBox(go);
        size_t own = drawList.size();
        for (size_t n = 0; n < drawList.size() && own == drawList.size(); ++n)
            if (Within(drawList[n].graphic->gameObject(), go)) own = n;
        for (size_t n = own + 1; n < drawList.size(); ++n) {
            const engine::Graphic* g = drawList[n].graphic;
            const engine::GameObject* other = g->gameObject();
            if (Within(other, go) || !Shows(g) || InOpenedList(other)) continue;
            const auto* text = dynamic_cast<const engine::Text*>(g);
            if (text && text->plainText().empty()) continue;
            const Box b = ClippedBox(other, text ? inkOf(text) : ScreenBox(other));
            if (Overlap(b, place) > 0) ADD_FAILURE() << PathOf(other) << " is drawn over " << path;
        }
    }

    if (openPanel) CheckCovering(with, drawList, inkOf, openPanel, true);
    if (!covers.empty()) {
        engine::GameObject* cover = engine::UiDriver::Find(covers);
        EXPECT_TRUE(cover && engine::UiDriver::IsShown(cover)) << covers << " is not shown";
        if (cover) CheckCovering(with, drawList, inkOf, cover, false);
    }
}

void UiCheck::CheckCovering(const Picture& with, const std::vector<engine::detail::DrawItem>& drawList,
                            const std::function<Box(const engine::Text*)>& inkOf, engine::GameObject* panel,
                            bool modal) {
    frontend::Frontend& w = *p_.window;
    const std::string name = PathOf(panel);
    SCOPED_TRACE("open panel " + name);
    const bool strict = modal || !VDR::UIManagerGame::Instance();
    const float width = static_cast<float>(w.width()), height = static_cast<float>(w.height());
    size_t first = drawList.size();
    for (size_t n = 0; n < drawList.size() && first == drawList.size(); ++n)
        if (Within(drawList[n].graphic->gameObject(), panel) && Shows(drawList[n].graphic)) first = n;
    ASSERT_LT(first, drawList.size()) << "the panel draws nothing";
    // What the panel covers: each image it draws (its backdrop, its cells and boards; an
    // outline covers nothing), within the window.
    std::vector<Box> areas;
    for (size_t n = first; n < drawList.size(); ++n) {
        const auto* image = dynamic_cast<const engine::Image*>(drawList[n].graphic);
        if (!image || !Within(image->gameObject(), panel) || !Shows(image) ||
            image->spriteName() == "ui_frame")
            continue;
        const Box b = ClippedBox(image->gameObject(), ScreenBox(image->gameObject()));
        const Box in{std::max(0.f, b.x0), std::max(0.f, b.y0), std::min(width, b.x1), std::min(height, b.y1)};
        if (in.x1 - in.x0 >= 2 && in.y1 - in.y0 >= 2) areas.push_back(in);
    }
    // Nothing else is drawn over it: over a modal panel nowhere, over another within its rect
    // (a name tag or a bar of the match over a screen reads as part of it).
    const Box rect = ScreenBox(panel);
    const Box screen{std::max(0.f, rect.x0), std::max(0.f, rect.y0), std::min(width, rect.x1),
                     std::min(height, rect.y1)};
    std::string over;
    for (size_t n = first + 1; n < drawList.size(); ++n) {
        const engine::GameObject* go = drawList[n].graphic->gameObject();
        if (Within(go, panel) || !Shows(drawList[n].graphic) || over.find(PathOf(go)) != std::string::npos)
            continue;
        const auto* text = dynamic_cast<const engine::Text*>(drawList[n].graphic);
        if (modal || Overlap(ClippedBox(go, text ? inkOf(text) : ScreenBox(go)), screen) > 0)
            over += " " + PathOf(go);
    }
    EXPECT_EQ(over, "") << "drawn over the " << (modal ? "open panel" : "screen");
    if (modal) {
        // A notice raised with a menu panel goes on the panel: one left under its backdrop is
        // missed (a match's feed runs on under its pause panel, which is fine).
        const VDR::NotificationsManager* notices =
            VDR::UIManagerGame::Instance() ? nullptr : VDR::NotificationsManager::GetInstance();
        for (size_t n = 0; notices && n < first; ++n) {
            const auto* text = dynamic_cast<const engine::Text*>(drawList[n].graphic);
            if (text && Shows(text) && !text->plainText().empty() &&
                Within(text->gameObject(), notices->gameObject()))
                ADD_FAILURE() << "the notice '" << text->plainText() << "' (" << PathOf(text->gameObject())
                              << ") lies under the open panel";
        }
        // A press anywhere in the window lands on the panel.
        int missed = 0;
        std::string example;
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 9; ++j) {
                const engine::Vector2 at{(i + 0.5f) * width / 16, (j + 0.5f) * height / 9};
                const engine::GameObject* top = engine::UiDriver::TopmostAt(at);
                if (top && Within(top, panel)) continue;
                if (!missed++)
                    example = std::to_string(static_cast<int>(at.x)) + "," +
                              std::to_string(static_cast<int>(at.y)) + " reaches " +
                              (top ? PathOf(top) : std::string("the world"));
            }
        EXPECT_EQ(missed, 0) << "presses pass the open panel, e.g. at " << example;
    }
    // The frame with nothing of the UI below the panel: what a label below changes in the
    // frame drawn whole shows through.
    std::set<const engine::Graphic*> below;
    for (size_t n = 0; n < first; ++n)
        if (!Within(drawList[n].graphic->gameObject(), panel)) below.insert(drawList[n].graphic);
    w.SetUiLeftOut([&](const engine::Graphic& g) { return below.contains(&g); });
    Picture alone;
    w.Draw(&alone);
    w.SetUiLeftOut({});
    if (strict) {
        // Nothing of what lies below shows where the panel covers: there the frame is the
        // panel's alone, to the pixel.
        for (const Box& area : areas) {
            const std::vector<ChangedPx> changed = ChangedPixels(with, alone, area, 6);
            if (changed.empty()) continue;
            const engine::Vector2 at{static_cast<float>(changed.front().x),
                                     static_cast<float>(with.height - 1 - changed.front().y)};
            // Named by the smallest thing below that holds the pixel.
            std::string shows = "something below";
            float smallest = width * height * 4;
            for (const engine::Graphic* g : below) {
                const Box b = ClippedBox(g->gameObject(), ScreenBox(g->gameObject()));
                const float area = (b.x1 - b.x0) * (b.y1 - b.y0);
                if (Shows(g) && area < smallest && at.x >= b.x0 - 1 && at.x <= b.x1 + 1 && at.y >= b.y0 - 1 &&
                    at.y <= b.y1 + 1) {
                    shows = PathOf(g->gameObject());
                    smallest = area;
                }
            }
            ADD_FAILURE() << shows << " shows through the panel at " << at.x << "," << at.y << " ("
                          << changed.size() << " pixels of " << area.x0 << "," << area.y0 << " to " << area.x1
                          << "," << area.y1 << ")";
        }
        return;
    }
    for (const engine::Graphic* g : below) {
        const auto* text = dynamic_cast<const engine::Text*>(g);
        if (!text || text->plainText().empty() || !Shows(text)) continue;
        const Box ink = inkOf(text);
        for (const Box& area : areas) {
            const Box under{std::max(ink.x0, area.x0), std::max(ink.y0, area.y0), std::min(ink.x1, area.x1),
                            std::min(ink.y1, area.y1)};
            if (under.x1 - under.x0 < 2 || under.y1 - under.y0 < 2) continue;
            int glyphs = 0;
            const float contrast = LabelContrast(with, alone, under, &glyphs);
            if (glyphs > 6 && contrast >= kMaxContrastThrough) {
                ADD_FAILURE() << "'" << text->plainText() << "' (" << PathOf(g->gameObject())
                              << ") reads through at " << under.x0 << "," << under.y0 << ": contrast "
                              << contrast;
                break;
            }
        }
    }
}

// One picture of all the shots, each with its name beneath it.
void ContactSheet(const std::vector<std::string>& shots) {
    constexpr int kThumbW = 384, kThumbH = 216, kCaption = 22, kColumns = 6;
    const int rows = static_cast<int>((shots.size() + kColumns - 1) / kColumns);
    Picture sheet;
    sheet.width = kColumns * kThumbW;
    sheet.height = rows * (kThumbH + kCaption);
    sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 24);
    for (size_t i = 3; i < sheet.rgba.size(); i += 4) sheet.rgba[i] = 255;
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(frontend::TextCache::kRegular, 14);
    for (size_t n = 0; n < shots.size(); ++n) {
        Picture shot;
        std::string error;
        if (!frontend::ReadPng(std::string(VDR_SHOTS_DIR) + "/" + shots[n] + ".png", shot, error)) continue;
        const int ox = static_cast<int>(n % kColumns) * kThumbW,
                  oy = static_cast<int>(n / kColumns) * (kThumbH + kCaption);
        for (int y = 0; y < kThumbH; ++y)
            for (int x = 0; x < kThumbW; ++x) {
                const std::uint8_t* s = shot.At(x * shot.width / kThumbW, y * shot.height / kThumbH);
                std::copy(s, s + 4, &sheet.rgba[(static_cast<size_t>(oy + y) * sheet.width + ox + x) * 4]);
            }
        if (SDL_Surface* t =
                font ? TTF_RenderUTF8_Blended(font, shots[n].c_str(), {235, 235, 235, 255}) : nullptr) {
            SDL_Surface* c = SDL_ConvertSurfaceFormat(t, SDL_PIXELFORMAT_ABGR8888, 0);
            for (int y = 0; c && y < c->h && y < kCaption; ++y)
                for (int x = 0; x < c->w && x < kThumbW; ++x) {
                    const auto* px = static_cast<const std::uint8_t*>(c->pixels) + y * c->pitch + x * 4;
                    std::uint8_t* out =
                        &sheet.rgba[(static_cast<size_t>(oy + kThumbH + y) * sheet.width + ox + x + 4) * 4];
                    for (int k = 0; k < 3; ++k)
                        out[k] = static_cast<std::uint8_t>(out[k] + (px[k] - out[k]) * px[3] / 255);
                }
            SDL_FreeSurface(c);
            SDL_FreeSurface(t);
        }
    }
    if (font) TTF_CloseFont(font);
    TTF_Quit();
    WindowPlayer::Keep("contact-sheet", sheet);
}

}  // namespace uicheck
