#pragma once
// Templates written as "Broken" into a content folder of their own and woken: the refusal each
// logs, which names file and field, or nothing for a sound one.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace deferredtest {

template <class Base>
class TemplateRefusal : public Base {
protected:
    std::vector<std::string> logs;
    std::filesystem::path dir;
    void SetUp() override {
        Base::SetUp();
        dir = std::filesystem::path(::testing::TempDir()) / ("vdr-deferred-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "templates");
        UseDir();
        engine::Debug::SetSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
    }
    void TearDown() override {
        Base::TearDown();
        std::filesystem::remove_all(dir);
    }
    void UseDir() {
        setenv("VDR_CONTENT_DIR", dir.c_str(), 1);
        engine::Paths::SetContentDir(dir);
    }
    // Another template beside it.
    void Put(const std::string& name, const std::string& json) {
        std::ofstream(dir / "templates" / (name + ".json")) << json;
    }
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
            if (go) engine::DestroyImmediate(go);
        } catch (const engine::TemplateError& e) {
            out = e.what();
        }
        // The next case loads its own "Broken".
        engine::Runtime::Reset();
        UseDir();
        engine::Debug::SetSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
        return out;
    }
};

}  // namespace deferredtest
