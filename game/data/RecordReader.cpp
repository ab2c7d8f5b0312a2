/*
 * Turns JSON design records into typed fields, gathering problems in a list rather than stopping
 * at the first. A loader builds a RecordReader on one record and calls a read per field; each read
 * notes the field's name, checks type and range, and writes the output only when both pass, so
 * defaults survive absent or refused fields. Destroying the reader reports the names that were
 * never noted. The reader keeps references to the record and the problem list, so both must
 * outlive it.
 */
#include "game/data/RecordReader.h"

#include <nlohmann/json.hpp>

#include "game/localization/ContentError.h"
#include "platform/engine/Resources.h"
#include "platform/engine/system/ContentFile.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace VDR {

nlohmann::json ParseDataFile(const std::string& text, const std::string& file) {
    try {
        return engine::ParseContentJson(text);
    } catch (const std::exception& e) {
        throw ContentError({file + ": not readable JSON: " + e.what()});
    }
}

std::string ReadDataText(const std::filesystem::path& path, const std::string& file) {
    try {
        return engine::ReadContentText(path);
    } catch (const std::exception& e) {
        throw ContentError({file + ": cannot be read: " + e.what()});
    }
}

nlohmann::json ReadDataFile(const std::filesystem::path& path, const std::string& file) {
    return ParseDataFile(ReadDataText(path, file), file);
}

// Here a ContentError becomes lines appended after those already in `problems`, so a loader can go
// on to its next file and report everything together.
std::optional<nlohmann::json> ReadDataFile(const std::filesystem::path& path,
                                           std::vector<std::string>& problems) {
    try {
        return ReadDataFile(path, path.filename().string());
    } catch (const ContentError& e) {
        problems.insert(problems.end(), e.problems().begin(), e.problems().end());
        return std::nullopt;
    }
}

RecordReader::RecordReader(const Json& record, std::string where, std::vector<std::string>& problems)
    : json_(record), where_(std::move(where)), problems_(problems) {
    // A record that is not an object gets this one line; optional fields then read as absent, and
    // the destructor adds nothing. A required content name still reports itself missing.
    if (!json_.is_object()) Problem("is not an object");
}

// Does not mark the field as read: a field only tested here is still reported as unknown.
bool RecordReader::Has(const char* name) const {
    return json_.is_object() && json_.contains(name);
}

// The unknown-field lines are added here, so the problem list is complete only once the reader is
// gone.
RecordReader::~RecordReader() {
    if (!json_.is_object()) return;
    for (const auto& [name, value] : json_.items())
        if (!read_.count(name)) Problem("unknown field \"" + name + "\"");
}

const RecordReader::Json* RecordReader::Raw(const char* name) {
    // Marked before the lookup and whatever the checks say later, so a field of the wrong type
    // yields its own problem and not an "unknown field" line as well.
    read_.insert(name);
    if (!json_.is_object()) return nullptr;
    auto it = json_.find(name);
    return it == json_.end() ? nullptr : &*it;
}

const RecordReader::Json& RecordReader::Section(const char* name) {
    // A JSON null, static so that the returned reference stays valid after the call.
    static const Json kNone;
    const Json* v = Raw(name);
    return v ? *v : kNone;
}

const RecordReader::Json* RecordReader::List(const char* name) {
    const Json* v = Raw(name);
    if (!v) return nullptr;
    if (!v->is_array()) {
        Problem(std::string("field ") + name + " is not a list");
        return nullptr;
    }
    return v;
}

bool RecordReader::Expect(const char* name, bool ok, const char* type) const {
    if (!ok) Problem(std::string("field ") + name + " is not " + type);
    return ok;
}

void RecordReader::Read(const char* name, bool& out) {
    if (const Json* v = Raw(name); v && Expect(name, v->is_boolean(), "a bool")) out = v->get<bool>();
}

namespace {
// An integer of the JSON that fits I (large unsigned values do not wrap into range).
template <class I>
bool FitsInteger(const nlohmann::json& v) {
    // A number written with a fraction is refused, even 3.0.
    if (!v.is_number_integer()) return false;
    // Compared unsigned, because 18446744073709551615 read as a signed 64-bit value would become
    // -1 and pass.
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<I>::max());
    const auto n = v.get<std::int64_t>();
    return n >= std::numeric_limits<I>::min() && n <= std::numeric_limits<I>::max();
}
}  // namespace

// Both bounds are inclusive. A double holds each 32-bit and 16-bit integer exactly, so one check
// serves the integer and float reads.
bool RecordReader::InRange(const char* name, double value, const FieldRange& range) const {
    if (value >= range.min && value <= range.max) return true;
    std::ostringstream text;
    text.precision(9);
    text << value;
    Problem(std::string("field ") + name + " is " + text.str() + ", must be " + range.says);
    return false;
}

void RecordReader::Read(const char* name, std::int32_t& out, const FieldRange& range) {
    if (const Json* v = Raw(name); v && Expect(name, FitsInteger<std::int32_t>(*v), "a 32-bit integer")) {
        const auto n = v->get<std::int32_t>();
        if (InRange(name, n, range)) out = n;
    }
}

void RecordReader::Read(const char* name, std::int16_t& out, const FieldRange& range) {
    if (const Json* v = Raw(name); v && Expect(name, FitsInteger<std::int16_t>(*v), "a 16-bit integer")) {
        const auto n = v->get<std::int16_t>();
        if (InRange(name, n, range)) out = n;
    }
}

namespace {
// A JSON number that is a finite float (1e300 is a number but no float).
bool IsFiniteFloat(const nlohmann::json& v) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}
}  // namespace

void RecordReader::Read(const char* name, float& out, const FieldRange& range) {
    if (const Json* v = Raw(name); v && Expect(name, IsFiniteFloat(*v), "a finite number")) {
        // Checked as written, so the message shows the designer's own figure.
        const double d = v->get<double>();
        // The range is tested before narrowing: against 0 to 1, 1.00000001 is refused, although as
        // a float it would round to 1.
        if (InRange(name, d, range)) out = static_cast<float>(d);
    }
}

// When not required, an absent or empty field passes silently and `out` keeps its value. A field
// that is not a text, or not a content name, is a problem either way.
void RecordReader::ReadContentName(const char* name, std::string& out, bool required) {
    const Json* v = Raw(name);
    if (!v) {
        if (required) Problem(std::string("no field ") + name + " (a content name)");
        return;
    }
    if (!Expect(name, v->is_string(), "a text")) return;
    std::string value = v->get<std::string>();
    if (value.empty()) {
        if (required) Problem(std::string("field ") + name + " is empty");
        return;
    }
    if (!engine::Resources::IsContentName(value)) {
        // Dumped as JSON to quote and escape the value; the replace handler is needed because the
        // default one throws on invalid UTF-8.
        Problem(std::string("field ") + name + " is not a content name: " +
                Json(value).dump(-1, ' ', false, Json::error_handler_t::replace));
        return;
    }
    out = std::move(value);
}

void RecordReader::Read(const char* name, std::string& out) {
    if (const Json* v = Raw(name); v && Expect(name, v->is_string(), "a text")) out = v->get<std::string>();
}

namespace {
// Gathers into a temporary, so a bad element halfway leaves `out` as it was. An empty array
// succeeds and empties `out`.
template <class T, class Check>
bool ReadList(const nlohmann::json& v, std::vector<T>& out, Check check) {
    if (!v.is_array()) return false;
    std::vector<T> tmp;
    for (const auto& e : v) {
        if (!check(e)) return false;
        tmp.push_back(e.template get<T>());
    }
    out = std::move(tmp);
    return true;
}
}  // namespace

void RecordReader::Read(const char* name, std::vector<bool>& out) {
    if (const Json* v = List(name))
        Expect(name, ReadList(*v, out, [](const Json& e) { return e.is_boolean(); }), "a list of bools");
}

void RecordReader::Read(const char* name, std::vector<std::int32_t>& out, const FieldRange& range) {
    const Json* v = List(name);
    if (!v) return;
    // Types are checked for the whole list first, then ranges, and `out` is replaced only after
    // both. The first element out of range ends the read, named by its index from 0: the third
    // element of a field "x" is reported as x[2].
    std::vector<std::int32_t> read;
    if (!Expect(name, ReadList(*v, read, [](const Json& e) { return FitsInteger<std::int32_t>(e); }),
                "a list of integers"))
        return;
    for (size_t i = 0; i < read.size(); ++i)
        if (!InRange((std::string(name) + "[" + std::to_string(i) + "]").c_str(), read[i], range)) return;
    out = std::move(read);
}

void RecordReader::Read(const char* name, std::vector<std::string>& out) {
    if (const Json* v = List(name))
        Expect(name, ReadList(*v, out, [](const Json& e) { return e.is_string(); }), "a list of texts");
}

void RecordReader::Read(const char* name, engine::Color& out) {
    const Json* v = Raw(name);
    if (!v) return;
    std::vector<float> c;
    // Uses Raw rather than List, so a value that is no array gets the same message as a wrong
    // count: [1, 0.5, 0] has three numbers and is refused, since alpha is not optional.
    if (Expect(name, ReadList(*v, c, IsFiniteFloat) && c.size() == 4, "[r, g, b, a] of finite numbers"))
        out = engine::Color(c[0], c[1], c[2], c[3]);
}

void RecordReader::Read(const char* name, engine::Vector2& out) {
    const Json* v = Raw(name);
    if (!v) return;
    std::vector<float> c;
    if (Expect(name, ReadList(*v, c, IsFiniteFloat) && c.size() == 2, "[x, y] of finite numbers"))
        out = engine::Vector2(c[0], c[1]);
}

}  // namespace VDR
