/*
 * Turns JSON values from template and scene files into typed field values. A ReadValue overload
 * checks the JSON shape, reads the parts through the shared number, integer and string helpers,
 * and then fills `out`. The FieldReader passed along grows its path by one piece per nesting
 * level, so an error names the exact element. Refusals go through Fail, which throws
 * TemplateError, so code after an Expect can rely on the shape it tested.
 */
#include "platform/engine/Fields.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "platform/engine/Prototype.h"

namespace engine {

// ---- FieldReader -----------------------------------------------------------------------------

const std::string& FieldReader::file() const {
    return state_->file;
}

void FieldReader::Fail(std::string_view message) const {
    std::string where = file();
    if (!path_.empty()) where += ": " + path_;
    throw TemplateError(where + ": " + std::string(message));
}

void FieldReader::Expect(bool ok, const TemplateJson& j, std::string_view what) const {
    if (ok) return;
    // A number is shown with its value, as in "expected string, got number 5"; other kinds show
    // just their type name.
    std::string got = j.is_number() ? "number " + j.dump() : j.type_name();
    Fail("expected " + std::string(what) + ", got " + got);
}

Binding& FieldReader::AddBinding() const {
    // Readers made by At have no slot, so a reference found below one is refused here. The
    // returned Binding lives in a vector: fill it in before adding another, which may move it.
    if (!bindings_ || !slot_) Fail("a reference cannot sit here");
    Binding& b = bindings_->emplace_back();
    b.slot = slot_;
    b.where = file() + ": " + path_;
    return b;
}

std::shared_ptr<const Template> FieldReader::LoadTemplate(const std::string& name) const {
    if (!detail::IsSafeContentName(name)) Fail("not a template name: '" + name + "'");
    try {
        return detail::LoadTemplateForField(name);
    } catch (const TemplateError& e) {
        // Puts this field's place in front of the inner error, so a failure several templates deep
        // reads as a chain from the outer file inwards.
        Fail("template '" + name + "' does not load: " + e.what());
    }
}

namespace detail {

size_t ArraySize(const TemplateJson& j, const FieldReader& r) {
    // Its length is within the content caps: the file's reader held it to them.
    r.Expect(j.is_array(), j, "array");
    return j.size();
}

// The const operator[] does no bounds check: `i` must be below the count ArraySize returned.
const TemplateJson& ArrayElement(const TemplateJson& j, size_t i) {
    return j[i];
}

void ForEachMember(const TemplateJson& j, const FieldReader& r,
                   const std::function<void(std::string_view key, const TemplateJson& value)>& visit) {
    r.Expect(j.is_object(), j, "object");
    // TemplateJson is an ordered map, so members are visited in the order the file lists them.
    for (auto it = j.begin(); it != j.end(); ++it) visit(it.key(), *it);
}

// `j` must already be known to be an object, since key() throws the JSON library's own exception
// on other kinds. A misspelt member is refused with its name in the path instead of being silently
// ignored.
void CheckKeys(const TemplateJson& j, const FieldReader& r, std::initializer_list<std::string_view> allowed) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (std::string_view a : allowed) known = known || it.key() == a;
        if (!known) r.At("." + it.key()).Fail("unknown field");
    }
}

namespace {

// The field's declared range, when it has one.
void CheckRange(double v, const FieldReader& r) {
    const FieldRange* range = r.range();
    // Both ends are inclusive. An infinity passes here if the field has no range or its range
    // reaches that far.
    if (!range || (v >= range->min && v <= range->max)) return;
    // Whole numbers in full, so a count reads as written rather than as 2e+09.
    auto text = [](double d) {
        char s[32];
        std::snprintf(s, sizeof s, std::abs(d) < 1e15 && d == std::trunc(d) ? "%.0f" : "%.9g", d);
        return std::string(s);
    };
    r.Fail(text(v) + " is out of the field's range [" + text(range->min) + ", " + text(range->max) + "]");
}

// JSON has no infinities; content writes them as "Infinity" / "-Infinity".
double ReadNumber(const TemplateJson& j, const FieldReader& r) {
    double d = 0;
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "Infinity") d = std::numeric_limits<double>::infinity();
        if (s == "-Infinity") d = -std::numeric_limits<double>::infinity();
    }
    // Still zero means no infinity was recognised: real numbers are read here, and any other
    // string, such as "abc", is refused as not a number.
    if (d == 0) {
        r.Expect(j.is_number(), j, "number");
        d = j.get<double>();
    }
    CheckRange(d, r);
    return d;
}

float ReadFloat(const TemplateJson& j, const FieldReader& r) {
    double d = ReadNumber(j, r);
    // Tested while still a double, because narrowing a finite value beyond float's limits is
    // undefined: 1e39 is refused, while a written "Infinity" passes through unchanged.
    if (std::isfinite(d) && std::abs(d) > std::numeric_limits<float>::max())
        r.Fail("out of range for a float");
    return static_cast<float>(d);
}

// An array of `count` numbers (or any count in [minCount, maxCount]); returns how many.
size_t ReadFloats(const TemplateJson& j, const FieldReader& r, float* out, size_t minCount, size_t maxCount) {
    std::string what = "array of " + std::to_string(minCount) +
                       (maxCount != minCount ? " to " + std::to_string(maxCount) : std::string()) +
                       " numbers";
    r.Expect(j.is_array() && j.size() >= minCount && j.size() <= maxCount, j, what);
    // `out` must have room for maxCount floats. Slots past the array's end are not written, which
    // lets callers preset defaults for optional trailing numbers.
    for (size_t i = 0; i < j.size(); ++i) out[i] = ReadFloat(j[i], r.AtIndex(i));
    return j.size();
}

void ReadInts(const TemplateJson& j, const FieldReader& r, int* out, size_t count) {
    r.Expect(j.is_array() && j.size() == count, j, "array of " + std::to_string(count) + " integers");
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<int>(ReadInteger(j[i], r.AtIndex(i), std::numeric_limits<int>::min(),
                                              std::numeric_limits<int>::max()));
}

std::string ReadString(const TemplateJson& j, const FieldReader& r) {
    r.Expect(j.is_string(), j, "string");
    return j.get<std::string>();
}

// Null means the key is absent. A key written as null gives a pointer to that null value, which
// the caller's type check then judges.
const TemplateJson* Member(const TemplateJson& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

}  // namespace

long long ReadInteger(const TemplateJson& j, const FieldReader& r, long long min, long long max) {
    // The test is on how the number is written: 3 passes, while 3.0 is stored as floating point
    // and refused.
    r.Expect(j.is_number_integer(), j, "integer");
    bool inRange;
    long long v = 0;
    // The parser stores non-negative integers as unsigned. Comparing before the conversion keeps a
    // value above the long long limit from wrapping to a negative one; the error prints the JSON
    // text, so the placeholder 0 is never shown.
    if (j.is_number_unsigned()) {
        auto u = j.get<unsigned long long>();
        inRange = u <= static_cast<unsigned long long>(max);
        v = inRange ? static_cast<long long>(u) : 0;
    } else {
        v = j.get<long long>();
        inRange = v >= min && v <= max;
    }
    if (!inRange)
        r.Fail(j.dump() + " is out of range [" + std::to_string(min) + ", " + std::to_string(max) + "]");
    // The limits passed in belong to the target type; the field's own declared range is a second,
    // separate test, and a value must pass both.
    CheckRange(static_cast<double>(v), r);
    return v;
}

void ReadValue(const TemplateJson& j, bool& out, const FieldReader& r) {
    r.Expect(j.is_boolean(), j, "boolean");
    out = j.get<bool>();
}

void ReadValue(const TemplateJson& j, float& out, const FieldReader& r) {
    out = ReadFloat(j, r);
}

void ReadValue(const TemplateJson& j, double& out, const FieldReader& r) {
    out = ReadNumber(j, r);
}

void ReadValue(const TemplateJson& j, std::string& out, const FieldReader& r) {
    out = ReadString(j, r);
}

// Components go to a local array first, so a bad second element throws before `out` is touched.
void ReadValue(const TemplateJson& j, Vector2& out, const FieldReader& r) {
    float v[2];
    ReadFloats(j, r, v, 2, 2);
    out = {v[0], v[1]};
}

void ReadValue(const TemplateJson& j, Vector3& out, const FieldReader& r) {
    float v[3];
    ReadFloats(j, r, v, 3, 3);
    out = {v[0], v[1], v[2]};
}

void ReadValue(const TemplateJson& j, Vector2Int& out, const FieldReader& r) {
    int v[2];
    ReadInts(j, r, v, 2);
    out = {v[0], v[1]};
}

void ReadValue(const TemplateJson& j, Vector3Int& out, const FieldReader& r) {
    int v[3];
    ReadInts(j, r, v, 3);
    out = {v[0], v[1], v[2]};
}

void ReadValue(const TemplateJson& j, Quaternion& out, const FieldReader& r) {
    float v[4];
    // Three numbers are Euler angles, four are the quaternion's own components.
    if (ReadFloats(j, r, v, 3, 4) == 3) {
        out = Quaternion::Euler(v[0], v[1], v[2]);
        return;
    }
    Quaternion q(v[0], v[1], v[2], v[3]);
    // A squared length under 1e-12, so a length under 1e-6, gives no usable direction to
    // normalise. Other lengths are accepted: [0, 0, 0, 2] becomes [0, 0, 0, 1].
    if (Quaternion::Dot(q, q) < 1e-12f) r.Fail("a rotation quaternion cannot be zero");
    out = q.normalized();
}

// "#RRGGBB" / "#RRGGBBAA" through `parse`; false when the value is not a string.
template <class C, class Parse>
bool ReadHtmlColor(const TemplateJson& j, const FieldReader& r, C& out, Parse parse) {
    if (!j.is_string()) return false;
    auto c = parse(j.get_ref<const std::string&>());
    // A malformed string throws instead of returning false, so callers go on to the array form for
    // non-strings only.
    if (!c) r.Fail("not a colour: " + j.dump() + " (use \"#RRGGBB\" or \"#RRGGBBAA\")");
    out = *c;
    return true;
}

void ReadValue(const TemplateJson& j, Color& out, const FieldReader& r) {
    if (ReadHtmlColor(j, r, out, ParseHtmlColorF)) return;
    // Alpha is preset, so [0.5, 0, 0] is read as fully opaque.
    float v[4] = {0, 0, 0, 1};
    ReadFloats(j, r, v, 3, 4);
    out = {v[0], v[1], v[2], v[3]};
}

void ReadValue(const TemplateJson& j, Color32& out, const FieldReader& r) {
    if (ReadHtmlColor(j, r, out, ParseHtmlColor)) return;
    r.Expect(j.is_array() && (j.size() == 3 || j.size() == 4), j, "array of 3 to 4 integers");
    // The bytes are preset to opaque as well. The 0 to 255 limit below makes the narrowing exact:
    // 256 is refused, not wrapped to 0.
    std::uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < j.size(); ++i)
        v[i] = static_cast<std::uint8_t>(ReadInteger(j[i], r.AtIndex(i), 0, 255));
    out = {v[0], v[1], v[2], v[3]};
}

void ReadValue(const TemplateJson& j, AnimationCurve& out, const FieldReader& r) {
    // [[time, value], [time, value, inTangent, outTangent], ...]
    r.Expect(j.is_array(), j, "array of keys");
    ArraySize(j, r);
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < j.size(); ++i) {
        float v[4] = {0, 0, 0, 0};
        FieldReader at = r.AtIndex(i);
        // The length test lets 2 to 4 numbers through, so 3, an in tangent without its out
        // tangent, is refused separately. With 2, both tangents stay 0.
        if (ReadFloats(j[i], at, v, 2, 4) == 3) at.Fail("a key is [time, value] or [time, value, in, out]");
        keys.emplace_back(v[0], v[1], v[2], v[3]);
    }
    out.SetKeys(std::move(keys));
}

void ReadValue(const TemplateJson& j, Gradient& out, const FieldReader& r) {
    // {"colorKeys": [{"color": ..., "time": t}], "alphaKeys": [{"alpha": a, "time": t}], "mode": 0}
    r.Expect(j.is_object(), j, "object");
    CheckKeys(j, r, {"colorKeys", "alphaKeys", "mode"});
    // Starts from the gradient's current keys, so a list the file leaves out keeps what `out`
    // already had.
    std::vector<GradientColorKey> colors = out.colorKeys();
    std::vector<GradientAlphaKey> alphas = out.alphaKeys();
    auto readKeys = [&](const char* name, auto& keys, const char* valueName, auto readOne) {
        const TemplateJson* list = Member(j, name);
        if (!list) return;
        FieldReader at = r.At(std::string(".") + name);
        at.Expect(list->is_array(), *list, "array");
        if (list->size() > Gradient::kMaxKeys)
            at.Fail("at most " + std::to_string(Gradient::kMaxKeys) + " keys");
        // A list that is present replaces the old keys whole; nothing is merged by index or time.
        keys.clear();
        for (size_t i = 0; i < list->size(); ++i) {
            const TemplateJson& k = (*list)[i];
            FieldReader key = at.AtIndex(i);
            key.Expect(k.is_object(), k, "object");
            CheckKeys(k, key, {valueName, "time"});
            // A key that omits its time or value keeps the default of its key type for that part.
            auto& made = keys.emplace_back();
            if (const TemplateJson* t = Member(k, "time")) made.time = ReadFloat(*t, key.At(".time"));
            if (const TemplateJson* v = Member(k, valueName))
                readOne(*v, made, key.At(std::string(".") + valueName));
        }
    };
    readKeys(
        "colorKeys", colors, "color",
        [](const TemplateJson& v, GradientColorKey& k, const FieldReader& at) { ReadValue(v, k.color, at); });
    readKeys("alphaKeys", alphas, "alpha",
             [](const TemplateJson& v, GradientAlphaKey& k, const FieldReader& at) {
                 k.alpha = ReadFloat(v, at);
             });
    if (const TemplateJson* m = Member(j, "mode"))
        out.mode = ReadInteger(*m, r.At(".mode"), 0, 1) == 0 ? GradientMode::Blend : GradientMode::Fixed;
    // Stored after both lists and the mode have been read, so a bad key leaves the gradient as it
    // was.
    out.SetKeys(std::move(colors), std::move(alphas));
}

void ReadValue(const TemplateJson& j, TemplateRef& out, const FieldReader& r) {
    // Cleared before the load, so null gives an empty reference and a failed load does not leave
    // the previous template in place.
    out = {};
    if (j.is_null()) return;
    out = TemplateRef(r.LoadTemplate(ReadString(j, r)));
}

bool ReadObjectPath(const TemplateJson& j, const FieldReader& r, std::string& path,
                    std::string& componentKey) {
    // False means "no reference", not an error; neither output string is written. The plain string
    // form leaves componentKey as the caller passed it.
    if (j.is_null()) return false;
    if (j.is_string()) {
        path = j.get<std::string>();
        return true;
    }
    r.Expect(j.is_object(), j, "path string or {\"path\", \"component\"}");
    CheckKeys(j, r, {"path", "component"});
    const TemplateJson* p = Member(j, "path");
    if (!p) r.Fail("missing \"path\"");
    path = ReadString(*p, r.At(".path"));
    if (const TemplateJson* c = Member(j, "component")) componentKey = ReadString(*c, r.At(".component"));
    return true;
}

bool ReadRecordKey(const TemplateJson& j, const FieldReader& r, std::string& type, std::string& id) {
    if (j.is_null()) return false;
    r.Expect(j.is_object(), j, "{\"record\": type, \"id\": id}");
    CheckKeys(j, r, {"record", "id"});
    const TemplateJson* t = Member(j, "record");
    const TemplateJson* i = Member(j, "id");
    if (!t || !i) r.Fail("a record reference needs \"record\" and \"id\"");
    type = ReadString(*t, r.At(".record"));
    // A numeric id becomes its decimal text, so 7 and "7" name the same record.
    if (i->is_string())
        id = i->get<std::string>();
    else
        id = std::to_string(ReadInteger(*i, r.At(".id"), std::numeric_limits<long long>::min(),
                                        std::numeric_limits<long long>::max()));
    return true;
}

}  // namespace detail
}  // namespace engine
