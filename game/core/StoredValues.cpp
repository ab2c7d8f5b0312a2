/*
 * Reads preferences in two stages: the stored kind is tested first, then the value's range or
 * content. A value that fails gives way to the default, or to the nearest end for a clamped
 * number, while a text may come back mended. The readers share one set of reported keys, so a key
 * reported by one of them stays silent in the others until the runtime resets.
 */
#include "game/core/StoredValues.h"

#include <cmath>
#include <limits>
#include <set>

#include "platform/engine/Runtime.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Prefs.h"

namespace VDR::StoredValues {
namespace {

using Kind = engine::Prefs::Kind;

// The set is built on first use and its reset is registered just once with it; after a reset a bad
// key can be reported again.
std::set<std::string, std::less<>>& Told() {
    static std::set<std::string, std::less<>> told;
    static const bool reset = engine::Runtime::OnReset([] { told.clear(); });
    (void)reset;
    return told;
}

void Refuse(std::string_view key, const std::string& what, const std::string& used = "the default is used") {
    // The insertion doubles as the test: it fails for a key already reported, which ends the call
    // before anything is logged.
    if (!Told().emplace(key).second) return;
    engine::Debug::LogAlways(engine::LogType::Warning,
                             "prefs: stored '" + std::string(key) + "' " + what + "; " + used);
}

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return "a whole number";
        case Kind::Float:
        case Kind::Double:
            return "a number with a fraction";
        case Kind::String:
            return "a text";
        case Kind::None:
            break;
    }
    return "nothing";
}

// True when the key holds the type asked for; an absent key is fine (the default), another type
// is told.
bool Typed(std::string_view key, Kind wanted) {
    const Kind kind = engine::Prefs::KindOf(key);
    // An absent key and a mismatch both give false, so callers take their default either way, but
    // only the mismatch goes on to be reported.
    if (kind == Kind::None || kind == wanted) return kind == wanted;
    Refuse(key, std::string("is ") + KindName(kind) + " where " + KindName(wanted) + " belongs");
    return false;
}

}  // namespace

int Int(std::string_view key, int def, int min, int max) {
    if (!Typed(key, Kind::Int)) return def;
    const int v = engine::Prefs::GetInt(key, def);
    if (v >= min && v <= max) return v;
    Refuse(key, std::to_string(v) + " is outside " + std::to_string(min) + " to " + std::to_string(max));
    return def;
}

int ClampedInt(std::string_view key, int def, int min, int max) {
    if (!Typed(key, Kind::Int)) return def;
    const int v = engine::Prefs::GetInt(key, def);
    if (v >= min && v <= max) return v;
    // With a range of 0 to 10, a stored 14 gives 10 and a stored -3 gives 0; the default plays no
    // part here.
    const int used = v < min ? min : max;
    Refuse(key, std::to_string(v) + " is outside " + std::to_string(min) + " to " + std::to_string(max),
           std::to_string(used) + " is used");
    return used;
}

bool Flag(std::string_view key, bool def) {
    // The full int range leaves only a wrong type to refuse: 2 reads as on, 0 and -1 as off.
    return Int(key, def ? 1 : 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) > 0;
}

float Float(std::string_view key, float def, float min, float max) {
    if (!Typed(key, Kind::Float)) return def;
    const float v = engine::Prefs::GetFloat(key, def);
    // The finite test still matters when a caller passes infinite bounds, which would otherwise
    // let infinity through.
    if (std::isfinite(v) && v >= min && v <= max) return v;
    Refuse(key, std::to_string(v) + " is outside " + std::to_string(min) + " to " + std::to_string(max));
    return def;
}

std::string Text(std::string_view key, std::string_view def, const TextCheck& check) {
    if (!Typed(key, Kind::String)) return std::string(def);
    const std::string stored = engine::Prefs::GetString(key, def);
    // Only the stored text goes through the check; the default is returned as given.
    std::optional<std::string> taken = check(stored);
    if (!taken) {
        Refuse(key, "is not a value the game takes");
        return std::string(def);
    }
    if (*taken != stored) {
        if (Told().emplace(key).second)
            engine::Debug::LogAlways(
                engine::LogType::Warning,
                "prefs: stored '" + std::string(key) + "' is not as the game writes it; it is mended");
    }
    return *std::move(taken);
}

}  // namespace VDR::StoredValues
