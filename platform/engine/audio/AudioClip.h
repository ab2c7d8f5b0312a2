#pragma once
// Sound assets and the mixer. Headless, a clip is its name and length; what plays is recorded.
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/ComponentRegistry.h"

namespace engine {

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
};

// In templates: {"name": "Step01", "length": 0.4}. Every instance of the template shares it.
template <>
struct FieldTraits<std::shared_ptr<const AudioClip>> {
    static void Read(const TemplateJson& j, std::shared_ptr<const AudioClip>& out, const FieldReader& r);
};

// A mixer with exposed levels in decibels ("musicVol", "soundsVol"). Mixers are shared by name
// across the game; a world reset forgets them.
class AudioMixer {
public:
    // The mixer of that name, made with `exposed` levels the first time.
    static std::shared_ptr<AudioMixer> Get(const std::string& name,
                                           const std::map<std::string, float>& exposed = {});
    // The mixer of that name if one was made; never makes one.
    static std::shared_ptr<AudioMixer> Find(const std::string& name);

    // The levels a game's mixer exposes, declared where the game defines them so a source's route
    // is checked at load whichever file loads first; a route is "mixer/level".
    static bool DeclareLevels(const std::string& mixer, std::initializer_list<std::string_view> levels);
    static bool RouteDeclared(std::string_view route);
    // What is wrong with a source's route as a file sets it: empty when it names a declared level.
    static std::string CheckRoute(const std::string& route);

    const std::string& name() const { return name_; }
    // False, changing nothing, for a parameter the mixer does not expose.
    bool SetFloat(const std::string& parameter, float decibels);
    bool GetFloat(const std::string& parameter, float& decibels) const;
    // Back to the level the mixer was made with.
    bool ClearFloat(const std::string& parameter);

private:
    std::string name_;
    std::map<std::string, float> levels_, defaults_;
};

// In templates: {"name": "Master", "exposed": {"musicVol": 0, "soundsVol": 0}}.
template <>
struct FieldTraits<std::shared_ptr<AudioMixer>> {
    static void Read(const TemplateJson& j, std::shared_ptr<AudioMixer>& out, const FieldReader& r);
};

}  // namespace engine
