#pragma once
// A clean world with its own data folder and the shipped content (DataFixture), plus what the
// progress stores' tests read back: the notifications shown, the class and wallet events, and the
// cloud-save manager's requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/EventsManager.h"
#include "game/core/SaveScrambler.h"
#include "game/services/GPGSManager.h"
#include "game/ui/hud/NotificationsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/system/Prefs.h"
#include "tests/game/data/DataFixture.h"
#include "tests/game/ui/hud/HudFixture.h"

namespace VDR::test {

// Records the progress events in the order they were raised.
struct EventLog {
    struct Entry {
        std::string name;
        int a, b;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;
    void OnXp(int classId, int xp) { entries.push_back({"xp", classId, xp}); }
    void OnLevel(int classId, int level) { entries.push_back({"level", classId, level}); }
    void OnBalance(int balance) { entries.push_back({"balance", balance, 0}); }
    void Listen() {
        EventsManager::AddClassExperienceChangedListener({this, &EventLog::OnXp});
        EventsManager::AddClassProgressChangedListener({this, &EventLog::OnLevel});
        EventsManager::AddCurrencyChangedListener({this, &EventLog::OnBalance});
    }
    int Count(const std::string& name) const {
        return static_cast<int>(
            std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; }));
    }
};

class ProgressFixture : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        events.Listen();
    }
    // A HUD that keeps the notices shown.
    static NotificationsManager* AddNotifications() { return testsupport::AddHudNotifications(); }
    static std::vector<NotificationsManager::Panel> Panels(const NotificationsManager* n, int kind) {
        std::vector<NotificationsManager::Panel> out;
        for (const auto& p : n->panels)
            if (p.kind == kind) out.push_back(p);
        return out;
    }
    static GPGSManager* Cloud() { return GPGSManager::Instance(); }
    bool Logged(const std::string& part) const {
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // A restart keeps the data folder and listens again.
    void RestartGame() {
        Restart();
        events = EventLog{};
        events.Listen();
    }

    EventLog events;
};

}  // namespace VDR::test

namespace VDR::test {

// Shipped content with the test classes: class 0 starts 10/10/10/10, class 1 0/0/0/0, and the
// extra weapons 90 (1 damage at 7.5 a minute) and 91 (1 damage at 22.5 a minute).
class EditedProgressFixture : public ProgressFixture {
protected:
    void UseTestContent(const std::function<void(nlohmann::json& classes)>& moreClasses = {},
                        const std::function<void(nlohmann::json& weapons)>& moreWeapons = {}) {
        UseEditedContent("classes.json", [&](nlohmann::json& j) {
            auto& cl = j["classes"];
            for (const char* k : {"startStr", "startVit", "startDex", "startInt"}) {
                cl[0][k] = 10;
                cl[1][k] = 0;
            }
            if (moreClasses) moreClasses(j);
        });
        const auto file = dataDir() / "content" / "data" / "weapons.json";
        nlohmann::json w = Read(file);
        auto& items = w["wItems"];
        nlohmann::json slow = items[0];
        slow["itemId"] = 90;
        slow["damage"] = 1;
        slow["attackSpeed"] = 7.5;
        slow["itemLocalisationKey"] = items[0]["itemLocalisationKey"];
        nlohmann::json fast = slow;
        fast["itemId"] = 91;
        fast["attackSpeed"] = 22.5;
        items.push_back(slow);
        items.push_back(fast);
        if (moreWeapons) moreWeapons(w);
        Write(file, w);
        engine::Runtime::Reset();
        events = EventLog{};
        events.Listen();
    }
};

}  // namespace VDR::test
