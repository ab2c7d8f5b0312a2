#pragma once
// Pictures and sounds the content may carry for the front end: sprites/<texture name>.png and
// sounds/<clip name>.wav under the content folder. Once the content has such a folder, every name
// drawn or played is looked for there: a missing file, or one that does not decode, is named once
// and the engine's own texels (or a tone) stand in for it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/frontend/Png.h"

namespace frontend {

// Where the front end says what it could not use: one line each, no newline.
using Warn = std::function<void(const std::string&)>;

// Files larger than this are not read, decoded sounds longer than this refused.
inline constexpr std::uintmax_t kMaxAssetBytes = 32u << 20;
inline constexpr double kMaxSoundSeconds = 30;

class AssetFiles {
public:
    AssetFiles(std::filesystem::path contentDir, Warn warn);

    // The picture for a texture of that name; null: draw the engine's texels.
    std::shared_ptr<const Picture> Sprite(const std::string& name);
    // Mono samples at `rate` for a clip of that name; null: voice it as a tone.
    std::shared_ptr<const std::vector<float>> Sound(const std::string& name, int rate);

private:
    template <class T, class Load>
    std::shared_ptr<const T> Find(std::map<std::string, std::shared_ptr<const T>>& cache, const char* kind,
                                  const std::filesystem::path& folder, const std::string& name,
                                  const char* extension, Load load);

    std::filesystem::path sprites_, sounds_;
    Warn warn_;
    std::map<std::string, std::shared_ptr<const Picture>> pictures_;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> samples_;
};

// Mono float samples at `rate` from a WAV file; false with the reason in `error`, naming the file.
bool ReadWav(const std::string& path, int rate, std::vector<float>& samples, std::string& error);

}  // namespace frontend
