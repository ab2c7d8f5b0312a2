#pragma once
// Reads one design record's fields from JSON with its types checked. Every problem names the
// file, the record and the field; fields nobody asked for are reported too (they are typos).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"

namespace VDR {

class RecordReader {
public:
    using Json = nlohmann::json;

    RecordReader(const Json& record, std::string where, std::vector<std::string>& problems)
        : json_(record), where_(std::move(where)), problems_(problems) {
        if (!json_.is_object()) Problem("is not an object");
    }
    // Reports the fields that no read asked for.
    ~RecordReader();

    const std::string& where() const { return where_; }
    void Problem(const std::string& what) const { problems_.push_back(where_ + ": " + what); }
    bool Has(const char* name) const { return json_.is_object() && json_.contains(name); }
    // The raw field, marked as read; null when absent.
    const Json* Raw(const char* name);

    void Read(const char* name, bool& out);
    void Read(const char* name, std::int32_t& out);
    void Read(const char* name, std::int16_t& out);
    void Read(const char* name, float& out);
    void Read(const char* name, std::string& out);
    void Read(const char* name, std::vector<bool>& out);
    void Read(const char* name, std::vector<std::int32_t>& out);
    void Read(const char* name, std::vector<std::string>& out);
    void Read(const char* name, engine::Color& out);    // [r, g, b, a]
    void Read(const char* name, engine::Vector2& out);  // [x, y]
    template <class E>
    requires std::is_enum_v<E>
    void Read(const char* name, E& out) {
        std::int32_t v = static_cast<std::int32_t>(out);
        Read(name, v);
        out = static_cast<E>(v);
    }

private:
    bool Expect(const char* name, bool ok, const char* type) const;

    const Json& json_;
    std::string where_;
    std::vector<std::string>& problems_;
    std::set<std::string> read_;
};

}  // namespace VDR
