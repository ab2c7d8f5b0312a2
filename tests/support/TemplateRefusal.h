#pragma once
// Templates written as "Broken" into a content folder of their own and woken: the refusal each
// logs, which names file and field, or nothing for a sound one.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "tests/support/TempDir.h"

namespace testsupport {

template <class Base>
class TemplateRefusal : public Base {
protected:
    std::vector<std::string> logs;
    std::filesystem::path dir;
    void SetUp() override {
        Base::SetUp();
        dir = temp_.emplace("vdr-refusal").path();
        std::filesystem::create_directories(dir / "templates");
        UseDir();
        Listen();
    }
    void TearDown() override {
        Base::TearDown();
        temp_.reset();
    }
    void UseDir() {
        setenv("VDR_CONTENT_DIR", dir.c_str(), 1);
        engine::Paths::SetContentDir(dir);
    }
    // Another template beside it.
    void Put(const std::string& name, const std::string& json) {
        std::ofstream(dir / "templates" / (name + ".json")) << json;
    }
    // What a fixture checks of the woken object, given the refusal found ("" for none).
    virtual void CheckWoken(engine::GameObject* /*woken*/, const std::string& /*refusal*/) {}
    // The refusal logged when `json` wakes as the template "Broken", or the load's own when a
    // field is out of its range (empty when none).
    std::string Refusal(const std::string& json) {
        std::ofstream(dir / "templates" / "Broken.json") << json;
        logs.clear();
        std::string out;
        try {
            engine::GameObject* go = engine::Instantiate(*engine::Resources::LoadOrThrow("Broken"));
            for (const auto& l : logs)
                if (l.find("refused") != std::string::npos) out = l;
            CheckWoken(go, out);
            if (go) engine::DestroyImmediate(go);
        } catch (const engine::TemplateError& e) {
            out = e.what();
        }
        // The next case loads its own "Broken".
        engine::Runtime::Reset();
        UseDir();
        Listen();
        return out;
    }

private:
    void Listen() {
        engine::Debug::SetSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
    }
    std::optional<TempDir> temp_;
};

}  // namespace testsupport
