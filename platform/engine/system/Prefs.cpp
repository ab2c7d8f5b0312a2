#include "platform/engine/system/Prefs.h"

#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/engine/system/AtomicFile.h"
#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"

namespace engine {
namespace {
using Json = nlohmann::json;
using Value = std::variant<int, float, double, std::string>;
using Store = std::map<std::string, Value, std::less<>>;
Json ToJson(const Value& value);

constexpr const char* kFileName = "prefs.json";
// The store is four flat sections: anything deeper is not ours.
constexpr int kMaxDepth = 2;
// Far above what the game stores (about a hundred keys, a few KB). Bounded so that any store
// within them loads, and is saved at each of the game's many saves, in a few milliseconds, and so
// that whatever was read can always be written back; a bigger file is treated as corrupt.
constexpr std::size_t kMaxFileBytes = 1u << 20;
constexpr std::size_t kMaxKeys = 4096;
// The written file's frame around its entries: braces, section names, indentation.
constexpr std::size_t kFrameBytes = 128;
// A save takes well under a second: a temp file this old belongs to a save that was killed.
constexpr std::chrono::seconds kStaleTempAge{60};
// JSON has no NaN or infinities; these texts stand for them in the floats section.
constexpr const char* kNaN = "NaN";
constexpr const char* kInf = "Infinity";
constexpr const char* kNegInf = "-Infinity";

struct State {
    std::mutex mutex;
    bool loaded = false;
    bool dirty = false;
    // Set when a bad file could not be moved aside: saving would destroy it.
    bool saveBlocked = false;
    // The last save failed (and was said).
    bool saveFailing = false;
    // Open batches: saves wait for the last one to close.
    int batches = 0;
    std::filesystem::path file;
    Store values;
    // What Encode(values) takes, counted as entries come and go (EntryBytes).
    std::size_t bytes = kFrameBytes;
};

State& S() {
    static State s;
    return s;
}

bool IsUtf8(std::string_view text) {
    try {
        (void)Json(std::string(text)).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

// A field name for error lines, escaped so a key can never break the line.
std::string Field(const char* section, const std::string& key) {
    return std::string(section) + "[" + Json(key).dump(-1, ' ', false, Json::error_handler_t::replace) + "]";
}

[[noreturn]] void Bad(const std::string& what) {
    throw std::runtime_error(what);
}

const Json& Section(const Json& doc, const char* name) {
    static const Json kEmpty = Json::object();
    auto it = doc.find(name);
    if (it == doc.end()) return kEmpty;
    if (!it->is_object()) Bad(std::string(name) + " is not an object");
    return *it;
}

bool FitsInt(const Json& v) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    auto n = v.get<std::int64_t>();
    return n >= INT_MIN && n <= INT_MAX;
}

// A number past its type's range: that key alone is dropped (and said), the rest of the file is kept.
struct OutOfRange {
    std::string what;
};

float FloatFromJson(const Json& v, const std::string& field) {
    if (v.is_number()) {
        double d = v.get<double>();
        if (!(std::fabs(d) <= FLT_MAX)) throw OutOfRange{field + " = " + v.dump() + " is out of float range"};
        return static_cast<float>(d);
    }
    if (v == kNaN) return NAN;
    if (v == kInf) return INFINITY;
    if (v == kNegInf) return -INFINITY;
    Bad(field + " is not a number");
}

double DoubleFromJson(const Json& v, const std::string& field) {
    if (v.is_number()) return v.get<double>();
    if (v == kNaN) return NAN;
    if (v == kInf) return INFINITY;
    if (v == kNegInf) return -INFINITY;
    Bad(field + " is not a number");
}

Json DoubleToJson(double d) {
    if (std::isnan(d)) return kNaN;
    if (std::isinf(d)) return d > 0 ? kInf : kNegInf;
    return d;
}

Json FloatToJson(float f) {
    if (std::isnan(f)) return kNaN;
    if (std::isinf(f)) return f > 0 ? kInf : kNegInf;
    return static_cast<double>(f);  // exact; the shortest round-trip text is written
}

// The bytes an entry takes in the written file, and the file's frame around its sections: the same
// count for what is read and what is set, so a store that was read can be written back.
std::size_t EntryBytes(std::string_view key, const Value& value) {
    constexpr std::size_t kIndentAndPunctuation = 4 + 2 + 2;  // "    ", ": ", ",\n"
    return Json(std::string(key)).dump().size() + ToJson(value).dump().size() + kIndentAndPunctuation;
}

std::size_t StoreBytes(const Store& values) {
    std::size_t bytes = kFrameBytes;
    for (const auto& [key, value] : values) bytes += EntryBytes(key, value);
    return bytes;
}

std::string Limits() {
    return "at most " + std::to_string(kMaxKeys) + " keys and " + std::to_string(kMaxFileBytes) + " bytes";
}

// Dropped holds what was left out of the store for being out of range, one line per key.
Store Decode(const std::string& text, std::vector<std::string>& dropped) {
    Json doc;
    try {
        doc = ParseJson(text, kMaxDepth);  // also rejects invalid UTF-8
    } catch (const JsonLimitError& e) {
        Bad(e.what());
    }
    if (!doc.is_object()) Bad("top level is not an object");
    Store values;
    for (const auto& [key, v] : Section(doc, "ints").items()) {
        if (v.is_number_integer() && !FitsInt(v)) {
            dropped.push_back(Field("ints", key) + " = " + v.dump() + " is out of 32-bit integer range");
            continue;
        }
        if (!FitsInt(v)) Bad(Field("ints", key) + " is not a 32-bit integer");
        values[key] = v.get<int>();
    }
    for (const auto& [key, v] : Section(doc, "floats").items()) {
        try {
            values[key] = FloatFromJson(v, Field("floats", key));
        } catch (const OutOfRange& e) {
            dropped.push_back(e.what);
        }
    }
    for (const auto& [key, v] : Section(doc, "doubles").items())
        values[key] = DoubleFromJson(v, Field("doubles", key));
    for (const auto& [key, v] : Section(doc, "strings").items()) {
        if (!v.is_string()) Bad(Field("strings", key) + " is not a string");
        values[key] = v.get<std::string>();
    }
    if (values.size() > kMaxKeys || StoreBytes(values) > kMaxFileBytes)
        Bad("holds more than a preferences file may (" + Limits() + ")");
    return values;
}

const char* SectionOf(const Value& value) {
    static constexpr const char* kSections[] = {"ints", "floats", "doubles", "strings"};
    return kSections[value.index()];
}

Json ToJson(const Value& value) {
    if (auto* i = std::get_if<int>(&value)) return *i;
    if (auto* f = std::get_if<float>(&value)) return FloatToJson(*f);
    if (auto* d = std::get_if<double>(&value)) return DoubleToJson(*d);
    return std::get<std::string>(value);
}

std::string Encode(const Store& values) {
    Json doc = {{"ints", Json::object()},
                {"floats", Json::object()},
                {"doubles", Json::object()},
                {"strings", Json::object()}};
    for (const auto& [key, value] : values) doc[SectionOf(value)][key] = ToJson(value);
    return doc.dump(2) + "\n";
}

// A free name beside the file, e.g. prefs.json.corrupt-20250101T120000Z.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    const std::string base = file.string() + ".corrupt-" + stamp;
    std::filesystem::path candidate = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

void SetAside(State& s, const std::string& reason) {
    const std::string head = "prefs: cannot use " + s.file.string() + " (" + reason + "); starting empty, ";
    auto aside = AsideName(s.file);
    std::error_code ec;
    std::filesystem::rename(s.file, aside, ec);
    if (ec) {
        s.saveBlocked = true;
        Debug::LogAlways(LogType::Warning,
                         head + "and not saving over it: cannot move it aside (" + ec.message() + ")");
    } else {
        Debug::LogAlways(LogType::Warning, head + "the bad file is kept as " + aside.filename().string());
    }
}

void EnsureLoaded(State& s) {
    if (s.loaded) return;
    s.loaded = true;
    s.file = Paths::DataDir() / kFileName;
    // A temp file left by a crash before its rename is never read: the old file stays
    // authoritative. Old ones are cleared so killed saves do not pile up.
    RemoveStaleTemps(s.file, kStaleTempAge);
    std::string text, error;
    switch (ReadWholeFile(s.file, text, &error, kMaxFileBytes)) {
        case ReadStatus::Missing:
            return;
        case ReadStatus::Ok:
            try {
                std::vector<std::string> dropped;
                s.values = Decode(text, dropped);
                s.bytes = StoreBytes(s.values);
                for (const auto& d : dropped)
                    Debug::LogAlways(LogType::Warning, "prefs: " + s.file.string() + ": " + d +
                                                           "; that setting is dropped, the rest is kept");
                return;
            } catch (const std::exception& e) {
                error = e.what();
            }
            break;
        case ReadStatus::Failed:
            break;
    }
    SetAside(s, error);
}

// Runs f on the loaded store under its lock.
template <class F>
auto WithStore(F&& f) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    return f(s);
}

template <class T>
std::optional<T> Find(std::string_view key) {
    return WithStore([&](State& s) -> std::optional<T> {
        if (auto it = s.values.find(key); it != s.values.end()) {
            if (auto* v = std::get_if<T>(&it->second)) return *v;
        }
        return std::nullopt;
    });
}

void Put(const char* call, std::string_view key, Value value) {
    auto* text = std::get_if<std::string>(&value);
    if (!IsUtf8(key) || (text && !IsUtf8(*text))) {
        Debug::LogError(std::string("prefs: ") + call + " refused: key or text is not valid UTF-8");
        return;
    }
    WithStore([&](State& s) {
        auto it = s.values.find(key);
        const std::size_t old = it == s.values.end() ? 0 : EntryBytes(key, it->second);
        const std::size_t bytes = s.bytes - old + EntryBytes(key, value);
        if ((it == s.values.end() && s.values.size() >= kMaxKeys) || bytes > kMaxFileBytes) {
            Debug::LogAlways(LogType::Error, std::string("prefs: ") + call + " of '" + std::string(key) +
                                                 "' refused: the preferences hold " + Limits());
            return;
        }
        if (it != s.values.end()) {
            it->second = std::move(value);
        } else {
            s.values.emplace(key, std::move(value));
        }
        s.bytes = bytes;
        s.dirty = true;
    });
}

// A failed save is said once, whatever the log switch, until a save works again, which is said
// too: a player whose data folder cannot be written must learn that progress is not kept.
bool SaveFailed(State& s, const std::string& reason) {
    if (!s.saveFailing)
        Debug::LogAlways(LogType::Error, "prefs: cannot save " + s.file.string() + ": " + reason +
                                             " (the game goes on; progress is not kept until a save works)");
    s.saveFailing = true;
    return false;
}

bool SaveLoaded(State& s) {
    if (s.saveBlocked) return SaveFailed(s, "it would overwrite the unreadable file there");
    std::string error;
    const std::string text = Encode(s.values);
    // A file past the read limit would be set aside at the next start: keep the last good one.
    if (text.size() > kMaxFileBytes)
        return SaveFailed(s, std::to_string(text.size()) + " bytes is more than the " +
                                 std::to_string(kMaxFileBytes) + " a preferences file may hold");
    if (!WriteFileAtomic(s.file, text, &error)) return SaveFailed(s, error);
    if (s.saveFailing) Debug::LogAlways(LogType::Log, "prefs: saved " + s.file.string() + " again");
    s.saveFailing = false;
    s.dirty = false;
    return true;
}
}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Find<int>(key).value_or(defaultValue);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return Find<float>(key).value_or(defaultValue);
}

double Prefs::GetDouble(std::string_view key, double defaultValue) {
    return Find<double>(key).value_or(defaultValue);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    if (auto v = Find<std::string>(key)) return *std::move(v);
    return std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int value) {
    Put("SetInt", key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
    Put("SetFloat", key, value);
}
void Prefs::SetDouble(std::string_view key, double value) {
    Put("SetDouble", key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Put("SetString", key, std::string(value));
}

bool Prefs::HasKey(std::string_view key) {
    return WithStore([&](State& s) { return s.values.contains(key); });
}

Prefs::Kind Prefs::KindOf(std::string_view key) {
    return WithStore([&](State& s) {
        auto it = s.values.find(key);
        return it == s.values.end() ? Kind::None : static_cast<Kind>(it->second.index() + 1);
    });
}

void Prefs::DeleteKey(std::string_view key) {
    WithStore([&](State& s) {
        if (auto it = s.values.find(key); it != s.values.end()) {
            s.bytes -= EntryBytes(key, it->second);
            s.values.erase(it);
            s.dirty = true;
        }
    });
}

void Prefs::DeleteAll() {
    WithStore([](State& s) {
        s.values.clear();
        s.bytes = kFrameBytes;
        s.dirty = true;
    });
}

bool Prefs::Save() {
    return WithStore([](State& s) {
        if (s.batches == 0) return SaveLoaded(s);
        s.dirty = true;
        return true;
    });
}
bool Prefs::Flush() {
    return WithStore([](State& s) { return s.batches > 0 || !s.dirty || SaveLoaded(s); });
}

Prefs::Batch::Batch() {
    WithStore([](State& s) { ++s.batches; });
}
Prefs::Batch::~Batch() {
    WithStore([](State& s) {
        // A reset meanwhile closed every batch.
        if (s.batches > 0 && --s.batches == 0 && s.dirty) SaveLoaded(s);
    });
}

void Prefs::Reset() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.loaded = s.dirty = s.saveBlocked = s.saveFailing = false;
    s.batches = 0;
    s.file.clear();
    s.values.clear();
    s.bytes = kFrameBytes;
}

}  // namespace engine
