#pragma once
// Reads one design record's fields from JSON with its types checked. Every problem names the
// file, the record and the field; fields nobody asked for are reported too (they are typos).
#include <cstdint>
#include <filesystem>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "game/core/GameConstants.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"

namespace VDR {

// What a numeric field may hold. Each kind of field has one range, declared once below and named
// at the field's read, so the check lives in one place (RecordReader) for every loader. Every
// numeric read takes one (there is no read without), so no field loads unchecked. Floats are
// always finite, whatever their range.
struct FieldRange {
    double min;
    double max;
    const char* says;  // completes "must be ..." in the problem line
};

namespace Ranges {
inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr FieldRange kFinite{-kInf, kInf, "a finite number"};
inline constexpr FieldRange kAnyInteger{-kInf, kInf, "an integer"};
// Chances.
inline constexpr FieldRange kProbability{0, 1, "from 0 to 1"};
// Counts, amounts, prices, costs, times, levels, rates, factors and a record's own id.
inline constexpr FieldRange kNonNegative{0, kInf, "0 or more"};
// A reference to another record by id: -1 names none (it is resolved where it is used).
inline constexpr FieldRange kIdOrNone{-1, kInf, "-1 (none) or an id from 0"};
// Limits a match needs at least one of (players, score to win, waves).
inline constexpr FieldRange kAtLeastOne{1, kInf, "1 or more"};
// Enumerations stored as numbers.
inline constexpr FieldRange kMaxScoreType{0, 1, "0 (fixed) or 1 (per player)"};
inline constexpr FieldRange kSpawnPointRule{0, 4, "a spawn-point rule from 0 to 4"};
inline constexpr FieldRange kWeightType{0, 2, "a weight type from 0 to 2"};
inline constexpr FieldRange kSurfaceType{0, 10, "a surface type from 0 to 10"};
// Ids that a character's spawn record carries: classes and worn items as bytes, weapons and
// skills as 16-bit values.
inline constexpr FieldRange kByteId{0, 255, "from 0 to 255 (it travels as a byte)"};
inline constexpr FieldRange kShortId{0, 32767, "from 0 to 32767 (it travels as 16 bits)"};
inline constexpr FieldRange kAbilityType{0, 10, "an ability family from 0 to 10"};
inline constexpr FieldRange kActorAiType{0, 3, "a bot fighting style from 0 to 3"};
inline constexpr FieldRange kDamageStat{0, 2, "0 (strength), 1 (dexterity) or 2 (intelligence)"};
// A class level (levels count from 0 to the top level).
inline constexpr FieldRange kClassLevel{0, GameConstants::LEVEL_MAX, "a class level from 0 to 49"};
}  // namespace Ranges

// A data file's text as JSON within the content caps (engine/system/ContentLimits.h); a
// ContentError naming the file when it is not that.
nlohmann::json ParseDataFile(const std::string& text, const std::string& file);
// A data file read whole within the caps (a regular file, not too large), and its text parsed as
// above; `file` names it in the ContentError.
std::string ReadDataText(const std::filesystem::path& path, const std::string& file);
nlohmann::json ReadDataFile(const std::filesystem::path& path, const std::string& file);
// As above, named by its file name; none, with what is wrong added to `problems`, when it does not
// read.
std::optional<nlohmann::json> ReadDataFile(const std::filesystem::path& path,
                                           std::vector<std::string>& problems);

class RecordReader {
public:
    using Json = nlohmann::json;

    RecordReader(const Json& record, std::string where, std::vector<std::string>& problems);
    // Reports the fields that no read asked for.
    ~RecordReader();

    const std::string& where() const { return where_; }
    void Problem(const std::string& what) const { problems_.push_back(where_ + ": " + what); }
    bool Has(const char* name) const;
    // The raw field, marked as read; null when absent.
    const Json* Raw(const char* name);
    // The raw field, marked as read, for a reader of its own (a nested section); null when absent,
    // which that reader reports as not an object.
    const Json& Section(const char* name);
    // The raw field when it is a list (a problem otherwise; the file's reader held its length to
    // the content caps); null when absent or refused.
    const Json* List(const char* name);

    void Read(const char* name, bool& out);
    // Numbers: within `range`, else a problem and `out` is left as it was.
    void Read(const char* name, std::int32_t& out, const FieldRange& range);
    void Read(const char* name, std::int16_t& out, const FieldRange& range);
    void Read(const char* name, float& out, const FieldRange& range);
    void Read(const char* name, std::string& out);
    void Read(const char* name, std::vector<bool>& out);
    void Read(const char* name, std::vector<std::int32_t>& out, const FieldRange& range);
    void Read(const char* name, std::vector<std::string>& out);
    void Read(const char* name, engine::Color& out);    // [r, g, b, a]
    void Read(const char* name, engine::Vector2& out);  // [x, y]
    template <class E>
    requires std::is_enum_v<E>
    void Read(const char* name, E& out, const FieldRange& range) {
        std::int32_t v = static_cast<std::int32_t>(out);
        Read(name, v, range);
        out = static_cast<E>(v);
    }
    // A template or scene named by the record: a plain content name ("Bullet", "Weapons/Sword"),
    // never a path out of its folder. `required`: it must not be empty.
    void ReadContentName(const char* name, std::string& out, bool required);

private:
    bool Expect(const char* name, bool ok, const char* type) const;
    bool InRange(const char* name, double value, const FieldRange& range) const;

    const Json& json_;
    std::string where_;
    std::vector<std::string>& problems_;
    std::set<std::string> read_;
};

}  // namespace VDR
