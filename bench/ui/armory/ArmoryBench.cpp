// The armory's lists on the menu scene: a list of a hundred head coverings rebuilt from its pooled
// rows and refreshed, as opening a slot's list does, and a skill tree of thirty buttons refreshed,
// as a purchase does. Heap allocations of a measured rebuild go to "allocs/build".
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/progress/EquipmentSetsContainer.h"
#include "game/progress/LightBakingManager.h"
#include "game/ui/armory/Armory.h"
#include "game/ui/armory/ArmoryItemList.h"
#include "game/ui/armory/ArmorySkillTreeManager.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/system/Paths.h"

namespace {

using namespace VDR;
using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int kItems = 100;
constexpr int kSkills = 30;

// A missing, empty or malformed file makes the parse throw, so no benchmark runs on half-read
// content.
Json Read(const fs::path& p) {
    std::ifstream in(p);
    return Json::parse(in);
}
// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// before anything loads it.
void Write(const fs::path& p, const Json& j) {
    std::ofstream(p) << j.dump(1);
}

// A copy of the shipped content with a hundred head coverings for the warrior and a sorcerer's
// tree of thirty skills.
fs::path BigContent() {
    const fs::path dir = fs::temp_directory_path() / "vdr-bench-armory-content";
    // Clears the copy an earlier run left behind; without this, fs::copy would fail on the files
    // already there.
    fs::remove_all(dir);
    fs::copy(VDR_SOURCE_DIR "/content", dir, fs::copy_options::recursive);
    Json armour = Read(dir / "data/armour.json");
    Json& covers = armour["hcItems"];
    // A copy, not a reference: the next statement empties the array this item lives in.
    const Json like = covers[0];
    covers = Json::array();
    for (int k = 0; k < kItems; ++k) {
        Json item = like;
        item["itemId"] = k + 1;
        // Requirements cycle through 0 to 6, while Menu raises the class to level 4, so 28 of the
        // 100 items ask for more than that. Every third item, 34 in all, is unlocked by default.
        item["levelRequirement"] = k % 7;
        item["unlockByDefault"] = k % 3 == 0;
        covers.push_back(item);
    }
    Write(dir / "data/armour.json", armour);

    Json tree = Read(dir / "templates/SkillTree_Sorcerer.json");
    Json abilities = Read(dir / "data/abilities.json");
    Json& rows = tree["children"][0];
    Json& index = rows["components"]["SkillTree"]["buttons"];
    Json& firstRow = rows["children"][0];
    Json like2;
    // Keeps the last button of the first row as the pattern. It is copied because the loop below
    // appends to this same array, which may move its elements.
    for (const Json& child : firstRow["children"])
        if (child["components"].contains("AutoSkillTreeButton")) like2 = child;
    const Json skill = abilities["sItems"].back();
    // Adds only what the tree lacks: if it already listed 10 buttons, ids 1000 to 1019 would bring
    // it to 30.
    for (int id = 1000; static_cast<int>(index.size()) < kSkills; ++id) {
        Json ability = skill;
        ability["itemId"] = id;
        abilities["sItems"].push_back(ability);
        const std::string name = "Skill_" + std::to_string(id);
        std::string node = like2.dump();
        const std::string old = like2["name"].get<std::string>();
        // Renames in the dumped text, so every mention of the old name inside the node changes,
        // nested ones too. The search resumes after the inserted name: were the old name
        // "Skill_1", searching from the start of "Skill_1000" would match again and never end.
        for (size_t at = node.find(old); at != std::string::npos; at = node.find(old, at + name.size()))
            node.replace(at, old.size(), name);
        Json button = Json::parse(node);
        // Ties the button to the ability copied above with the same id; the two must stay equal.
        button["components"]["AutoSkillTreeButton"]["skillData"]["id"] = id;
        firstRow["children"].push_back(button);
        // The tree finds its buttons by path, so the last part must match the name just written
        // into the node.
        index.push_back("Rows/" + firstRow["name"].get<std::string>() + "/" + name);
    }
    Write(dir / "data/abilities.json", abilities);
    Write(dir / "templates/SkillTree_Sorcerer.json", tree);
    return dir;
}

// The menu with a warrior in slot 0 and a sorcerer in slot 1, dummies standing.
Armory* Menu(const fs::path& content) {
    benchsupport::FreshWorld("armory");
    // Must follow FreshWorld, which points the content variable at the shipped folder and would
    // undo this.
    setenv("VDR_CONTENT_DIR", content.c_str(), 1);
    engine::Paths::SetContentDir(content);
    for (int slot : {0, 1}) {
        EquipmentSetsContainer::SelectSet(slot);
        EquipmentSetsContainer::CreateCharacter(true, slot == 0 ? 0 : 2);
        LightBakingManager::Instance()->RaiseClassToLevel(slot == 0 ? 0 : 2, 4);
    }
    // The loop leaves slot 1 selected. The list benchmark needs the warrior, whose head coverings
    // were multiplied.
    EquipmentSetsContainer::SelectSet(0);
    if (!engine::SceneManager::LoadScene("Menu")) return nullptr;
    engine::Runtime::StepFrames(12, 1.0 / 60);
    return Armory::GetInstance();
}

void BM_ArmoryBuildList(benchmark::State& state) {
    Armory* armory = Menu(BigContent());
    ArmoryItemListManager* list = armory ? armory->armoryItemListManager.TryGet() : nullptr;
    if (!list) {
        state.SkipWithError("the menu's armory did not load");
        return;
    }
    armory->SetView(ArmoryView::Items, ItemSlot::HeadCovering);
    // Rows for a hundred items come from the pool once; later builds reuse them.
    list->BuildList(ItemSlot::Body, 0);
    // Ends the warm-up on the measured slot, so the first timed build replaces a hundred rows with
    // a hundred, like those after it.
    list->BuildList(ItemSlot::HeadCovering, 0);
    long long allocations = 0, builds = 0;
    for (auto _ : state) {
        const long long before = benchsupport::Allocations();
        list->BuildList(ItemSlot::HeadCovering, 0);
        list->RefreshAll();
        allocations += benchsupport::Allocations() - before;
        ++builds;
    }
    // A list that dropped rows would look faster than it is, so the run is reported as an error
    // unless exactly 100 remain.
    if (list->buttons.size() != static_cast<size_t>(kItems)) state.SkipWithError("the list lost items");
    state.counters["allocs/build"] =
        builds ? static_cast<double>(allocations) / static_cast<double>(builds) : 0;
}
BENCHMARK(BM_ArmoryBuildList)->Unit(benchmark::kMicrosecond);

void BM_ArmoryRefreshTree(benchmark::State& state) {
    Armory* armory = Menu(BigContent());
    ArmorySkillTreeManager* trees = armory ? armory->armorySkillTreeManager.TryGet() : nullptr;
    if (!trees) {
        state.SkipWithError("the menu's armory did not load");
        return;
    }
    // Moves from the warrior in slot 0 to the sorcerer, whose tree BigContent filled up to thirty
    // skills.
    armory->SwitchCharacter(true);
    armory->SetView(ArmoryView::Skills, ItemSlot::Ability0);
    engine::Runtime::StepFrames(3, 1.0 / 60);
    SkillTree* tree = trees->skillTree.TryGet();
    // Checked before timing, so a tree with too few buttons is reported as an error instead of
    // giving a low figure.
    if (!tree || tree->buttons.size() != static_cast<size_t>(kSkills)) {
        state.SkipWithError("the sorcerer's tree did not build");
        return;
    }
    long long allocations = 0, refreshes = 0;
    for (auto _ : state) {
        const long long before = benchsupport::Allocations();
        trees->RefreshTree(ItemSlot::Ability0);
        allocations += benchsupport::Allocations() - before;
        ++refreshes;
    }
    // Shares the list benchmark's counter name, but a "build" here is one RefreshTree call.
    state.counters["allocs/build"] =
        refreshes ? static_cast<double>(allocations) / static_cast<double>(refreshes) : 0;
}
BENCHMARK(BM_ArmoryRefreshTree)->Unit(benchmark::kMicrosecond);

}  // namespace
