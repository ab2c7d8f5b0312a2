/*
 * Reads clips and mixers from template JSON, keeps the mixers by name, and checks the routes that
 * sounds take through them. Shared state sits in two function-local statics: the mixers, which a
 * runtime reset empties, and the declared "mixer/level" routes, which that reset leaves alone.
 * Reading a mixer demands a value for each level declared for it so far, then hands the values to
 * Get, which makes the mixer or returns the one already there.
 */
#include <nlohmann/json.hpp>

#include "platform/engine/Fields.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/SoundFile.h"

#include <cmath>

#include "platform/engine/Runtime.h"

namespace engine {

void FieldTraits<std::shared_ptr<const AudioClip>>::Read(const TemplateJson& j,
                                                         std::shared_ptr<const AudioClip>& out,
                                                         const FieldReader& r) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    // Both keys are demanded up front, so the loop below has to deal only with unknown ones.
    r.Expect(j.is_object() && j.contains("name") && j.contains("length"), j,
             "{\"name\": text, \"length\": seconds}");
    auto clip = std::make_shared<AudioClip>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        FieldReader at = r.At("." + it.key());
        if (it.key() == "name")
            detail::ReadValue(*it, clip->name, at);
        else if (it.key() == "length")
            detail::ReadValue(*it, clip->length, at);
        else
            at.Fail("unknown field");
    }
    // The negated comparison also catches NaN, which fails every ordering test; the finite test
    // then catches infinity.
    if (!(clip->length >= 0) || !std::isfinite(clip->length))
        r.At(".length").Fail("must be 0 or more seconds");
    if (std::string bad = CheckClipFile(clip->name, r.file() + ": " + r.path() + ".name"); !bad.empty())
        r.At(".name").Fail(bad);
    out = std::move(clip);
}

namespace {
std::map<std::string, std::shared_ptr<AudioMixer>>& Mixers() {
    static std::map<std::string, std::shared_ptr<AudioMixer>> mixers;
    // The static's initialiser hooks the reset once, on first use. The lambda needs no capture
    // because `mixers` is static too.
    static bool reset = Runtime::OnReset([] { mixers.clear(); });
    (void)reset;
    return mixers;
}
}  // namespace

namespace {
// Kept apart from the mixers, which a world reset forgets: declarations stand for the run.
std::set<std::string, std::less<>>& DeclaredRoutes() {
    static std::set<std::string, std::less<>> routes;
    return routes;
}
}  // namespace

bool AudioMixer::DeclareLevels(const std::string& mixer, std::initializer_list<std::string_view> levels) {
    // Mixer "Master" with level "musicVol" is stored as "Master/musicVol". Declaring the same
    // level again changes nothing, as this is a set.
    for (std::string_view level : levels) DeclaredRoutes().insert(mixer + "/" + std::string(level));
    return true;
}

bool AudioMixer::RouteDeclared(std::string_view route) {
    return DeclaredRoutes().contains(route);
}

std::string AudioMixer::CheckRoute(const std::string& route) {
    if (RouteDeclared(route)) return {};
    std::string known;
    for (const std::string& r : DeclaredRoutes()) known += (known.empty() ? "" : ", ") + r;
    if (known.empty()) known = "none declared";
    return (route.empty() ? std::string("routes the sound through no mixer level")
                          : "'" + route + "' is no mixer level") +
           " (levels: " + known + ")";
}

std::shared_ptr<AudioMixer> AudioMixer::Get(const std::string& name,
                                            const std::map<std::string, float>& exposed) {
    auto& mixers = Mixers();
    // Indexing adds an empty pointer for a new name, which the block below fills. For a name
    // already present `exposed` is ignored, even when its levels differ.
    auto& slot = mixers[name];
    if (!slot) {
        slot = std::make_shared<AudioMixer>();
        slot->name_ = name;
        // Both maps start equal. SetFloat changes only `levels_`, which leaves `defaults_` for
        // ClearFloat to restore from.
        slot->levels_ = slot->defaults_ = exposed;
    }
    return slot;
}

std::shared_ptr<AudioMixer> AudioMixer::Find(const std::string& name) {
    auto& mixers = Mixers();
    // Looked up with find, since indexing would leave a null mixer behind under the name.
    auto it = mixers.find(name);
    return it == mixers.end() ? nullptr : it->second;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    auto it = levels_.find(parameter);
    // Unknown names are refused rather than added, so the set of levels stays as Get made it.
    if (it == levels_.end()) return false;
    it->second = decibels;
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& decibels) const {
    auto it = levels_.find(parameter);
    if (it == levels_.end()) return false;
    decibels = it->second;
    return true;
}

bool AudioMixer::ClearFloat(const std::string& parameter) {
    auto it = defaults_.find(parameter);
    if (it == defaults_.end()) return false;
    levels_[parameter] = it->second;
    return true;
}

void FieldTraits<std::shared_ptr<AudioMixer>>::Read(const TemplateJson& j, std::shared_ptr<AudioMixer>& out,
                                                    const FieldReader& r) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    r.Expect(j.is_object() && j.contains("name"), j, "{\"name\": text, \"exposed\": {parameter: decibels}}");
    std::string name;
    std::map<std::string, float> exposed;
    for (auto it = j.begin(); it != j.end(); ++it) {
        FieldReader at = r.At("." + it.key());
        if (it.key() == "name") {
            detail::ReadValue(*it, name, at);
        } else if (it.key() == "exposed") {
            at.Expect(it->is_object(), *it, "object of decibel levels");
            for (auto p = it->begin(); p != it->end(); ++p)
                detail::ReadValue(*p, exposed[p.key()], at.At("." + p.key()));
        } else {
            at.Fail("unknown field");
        }
    }
    // A level the game sets on this mixer and the file leaves out would turn nothing up or down.
    const std::string prefix = name + "/";
    // The set is sorted, so one mixer's routes are neighbours: for "Master" the walk starts at the
    // first entry not below "Master/" and ends at the first without that prefix. The slash in the
    // prefix keeps a mixer named "Master2" out.
    for (auto route = DeclaredRoutes().lower_bound(prefix);
         route != DeclaredRoutes().end() && route->starts_with(prefix); ++route)
        if (const std::string level = route->substr(prefix.size()); !exposed.contains(level))
            r.At(".exposed")
                .Fail("has no level '" + level + "', which the game sets on mixer '" + name + "'");
    // The mixer is made when the game first asks for it, so the template's levels are its defaults.
    out = AudioMixer::Get(name, exposed);
}

}  // namespace engine
