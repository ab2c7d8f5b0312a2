#pragma once
// A toolkit file of the content folder (the style sheet, the theme), parsed once per content
// folder and again after a runtime reset. `T` has `static T Parse(std::string_view, const
// std::string& source)`, throwing std::runtime_error on a broken file; a file that cannot be read
// or parsed is logged once, naming what is wrong, and the default `T` stands.
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/engine/Runtime.h"
#include "platform/engine/system/ContentFile.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace engine {

// The whole text of `path`, or std::runtime_error naming it.
inline std::string ReadToolkitFile(const std::filesystem::path& path) {
    try {
        return ReadContentText(path);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(path.string() + ": cannot be read: " + e.what());
    }
}

template <class T>
class ContentFileCache {
public:
    // `relative` to the content folder; `optional`: a missing file is no error; `whenBroken`
    // begins the logged line.
    ContentFileCache(const char* relative, bool optional, const char* whenBroken)
        : relative_(relative), optional_(optional), whenBroken_(whenBroken) {
        Runtime::OnReset([this] { loaded_ = false; });
    }

    const T& Get() {
        const std::filesystem::path path = Paths::ContentDir() / relative_;
        if (loaded_ && path == path_) return value_;
        path_ = path;
        loaded_ = true;
        value_ = T();
        std::error_code ec;
        if (optional_ && !std::filesystem::exists(path, ec)) return value_;
        try {
            value_ = T::Parse(ReadToolkitFile(path), path.string());
        } catch (const std::exception& e) {
            value_ = T();
            Debug::LogAlways(LogType::Error, std::string(whenBroken_) + e.what());
        }
        return value_;
    }

private:
    const char* relative_;
    bool optional_;
    const char* whenBroken_;
    std::filesystem::path path_;
    T value_;
    bool loaded_ = false;
};

}  // namespace engine
