#pragma once
// Sounds the content may carry for the front end: sounds/<clip name>.wav under the content folder.
// Once the content has that folder, every clip played is looked for there: a missing file, or one
// that does not decode, is named once and a tone stands in for it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace frontend {

// Where the front end says what it could not use: one line each, no newline.
using Warn = std::function<void(const std::string&)>;

// Files larger than this are not read, decoded sounds longer than this refused.
inline constexpr std::uintmax_t kMaxAssetBytes = 32u << 20;
inline constexpr double kMaxSoundSeconds = 30;

class AssetFiles {
public:
    AssetFiles(std::filesystem::path contentDir, Warn warn);

    // Mono samples at `rate` for a clip of that name, read as a loop when it plays as one; null:
    // voice it as a tone.
    std::shared_ptr<const std::vector<float>> Sound(const std::string& name, int rate, bool loop = false);

private:
    template <class T, class Load>
    std::shared_ptr<const T> Find(std::map<std::string, std::shared_ptr<const T>>& cache, const char* kind,
                                  const std::filesystem::path& folder, const std::string& name,
                                  const char* extension, Load load);

    std::filesystem::path sounds_;
    Warn warn_;
    std::map<std::string, std::shared_ptr<const std::vector<float>>> samples_, loops_;
};

// Mono float samples at `rate` from a WAV file; false with the reason in `error`, naming the file.
// A loop is resampled as a circle, its end running into its start, so its seam is no step.
bool ReadWav(const std::string& path, int rate, std::vector<float>& samples, std::string& error,
             bool loop = false);

}  // namespace frontend
