#include "game/data/RecordReader.h"

#include <limits>

namespace VDR {

RecordReader::~RecordReader() {
    if (!json_.is_object()) return;
    for (const auto& [name, value] : json_.items())
        if (!read_.count(name)) Problem("unknown field \"" + name + "\"");
}

const RecordReader::Json* RecordReader::Raw(const char* name) {
    read_.insert(name);
    if (!json_.is_object()) return nullptr;
    auto it = json_.find(name);
    return it == json_.end() ? nullptr : &*it;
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
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<I>::max());
    const auto n = v.get<std::int64_t>();
    return n >= std::numeric_limits<I>::min() && n <= std::numeric_limits<I>::max();
}
}  // namespace

void RecordReader::Read(const char* name, std::int32_t& out) {
    if (const Json* v = Raw(name); v && Expect(name, FitsInteger<std::int32_t>(*v), "a 32-bit integer"))
        out = v->get<std::int32_t>();
}

void RecordReader::Read(const char* name, std::int16_t& out) {
    if (const Json* v = Raw(name); v && Expect(name, FitsInteger<std::int16_t>(*v), "a 16-bit integer"))
        out = v->get<std::int16_t>();
}

void RecordReader::Read(const char* name, float& out) {
    if (const Json* v = Raw(name); v && Expect(name, v->is_number(), "a number")) out = v->get<float>();
}

void RecordReader::Read(const char* name, std::string& out) {
    if (const Json* v = Raw(name); v && Expect(name, v->is_string(), "a text")) out = v->get<std::string>();
}

namespace {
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
    if (const Json* v = Raw(name))
        Expect(name, ReadList(*v, out, [](const Json& e) { return e.is_boolean(); }), "a list of bools");
}

void RecordReader::Read(const char* name, std::vector<std::int32_t>& out) {
    if (const Json* v = Raw(name))
        Expect(name, ReadList(*v, out, [](const Json& e) { return FitsInteger<std::int32_t>(e); }),
               "a list of integers");
}

void RecordReader::Read(const char* name, std::vector<std::string>& out) {
    if (const Json* v = Raw(name))
        Expect(name, ReadList(*v, out, [](const Json& e) { return e.is_string(); }), "a list of texts");
}

void RecordReader::Read(const char* name, engine::Color& out) {
    const Json* v = Raw(name);
    if (!v) return;
    std::vector<float> c;
    if (Expect(name, ReadList(*v, c, [](const Json& e) { return e.is_number(); }) && c.size() == 4,
               "[r, g, b, a]"))
        out = engine::Color(c[0], c[1], c[2], c[3]);
}

void RecordReader::Read(const char* name, engine::Vector2& out) {
    const Json* v = Raw(name);
    if (!v) return;
    std::vector<float> c;
    if (Expect(name, ReadList(*v, c, [](const Json& e) { return e.is_number(); }) && c.size() == 2, "[x, y]"))
        out = engine::Vector2(c[0], c[1]);
}

}  // namespace VDR
