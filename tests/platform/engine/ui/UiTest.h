#pragma once
// Fixture: a clean world with a 1920x1080 screen, logs captured, and builders for small trees.
#include <gtest/gtest.h>

#include "tests/support/EngineTest.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Screen.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiDriver.h"

namespace uitest {

using namespace engine;

class UiTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    void TearDown() override { EngineTest::TearDown(); }

    static GameObject* Ui(const std::string& name, GameObject* parent) {
        GameObject* go = GameObject::Create(name, std::make_unique<RectTransform>());
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    static RectTransform* Rt(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }

    static GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* go = Ui(name, nullptr);
        go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return go;
    }

    // A rect of `size` centred at `centre` (canvas units from the parent's centre).
    static GameObject* Box(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size) {
        GameObject* go = Ui(name, parent);
        Rt(go)->SetSizeDelta(size);
        Rt(go)->SetAnchoredPosition(centre);
        go->AddComponent<Image>();
        return go;
    }

    static Button* MakeButton(const std::string& name, GameObject* parent, Vector2 centre,
                              Vector2 size = {200, 80}, const std::string& label = {}) {
        GameObject* go = Box(name, parent, centre, size);
        auto* b = go->AddComponent<Button>();
        if (!label.empty()) {
            GameObject* l = Ui("Label", go);
            l->AddComponent<Text>()->SetText(label);
            l->GetComponent<Text>()->raycastTarget = false;
        }
        return b;
    }

    // Screen point of a canvas point (the canvas is 1920x1080 at scale 1, origin at its centre).
    static Vector2 At(Vector2 canvasPoint) { return canvasPoint + Vector2{960, 540}; }

    GameObject* canvas = nullptr;
    UiDriver ui;
};

// A clean world whose content folder is a fresh temporary one, so a test writes its own templates
// (the shipped UI styles are copied in). The previous content folder is restored afterwards.
class UiContentTest : public UiTest {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("vdr-ui-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "templates");
        std::filesystem::copy(VDR_SOURCE_DIR "/content/ui", dir_ / "ui",
                              std::filesystem::copy_options::recursive);
        const char* old = std::getenv("VDR_CONTENT_DIR");
        oldContent_ = old ? old : "";
        ::setenv("VDR_CONTENT_DIR", dir_.c_str(), 1);
        UiTest::SetUp();
    }
    void TearDown() override {
        UiTest::TearDown();
        if (oldContent_.empty())
            ::unsetenv("VDR_CONTENT_DIR");
        else
            ::setenv("VDR_CONTENT_DIR", oldContent_.c_str(), 1);
        std::filesystem::remove_all(dir_);
    }
    void Write(const std::string& name, const std::string& json) {
        std::ofstream(dir_ / "templates" / (name + ".json")) << json;
    }

    std::filesystem::path dir_;

private:
    std::string oldContent_;
};

}  // namespace uitest
