#pragma once
// A typed network value. Every value keeps its declared type on the wire, so a receiver can
// tell an 8-bit element from a 16-bit one; reading it as another type is an error.
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace net {

enum class ValueType : uint8_t {
    Null = 0,
    Bool = 1,
    Byte = 2,
    Int16 = 3,
    Int32 = 4,
    Int64 = 5,
    Float = 6,
    Double = 7,
    String = 8,
    Bytes = 9,
    Vector3 = 10,
    Quaternion = 11,
    Array = 12,
    Map = 13,
};

const char* ValueTypeName(ValueType type);

// Thrown by Value::Get<T>() when the value holds another type; the game's handlers treat it
// as the "invalid cast" failure and the client catches it around every callback.
class InvalidCastError : public std::runtime_error {
public:
    InvalidCastError(ValueType expected, ValueType actual);
    ValueType expected, actual;
};

struct Value;
struct MapEntry;
using ValueArray = std::vector<Value>;
using ValueMap = std::vector<MapEntry>;  // small maps keep their order and typed keys
using Bytes = std::vector<uint8_t>;

template <typename T, typename... Ts>
constexpr std::size_t IndexOf(std::variant<Ts...>*) {
    std::size_t i = 0;
    bool found = false;
    ((found = found || std::is_same_v<T, Ts>, i += found ? 0 : 1), ...);
    return i;
}

struct Value {
    using Storage =
        std::variant<std::monostate, bool, uint8_t, int16_t, int32_t, int64_t, float, double, std::string,
                     Bytes, engine::Vector3, engine::Quaternion, ValueArray, ValueMap>;
    Storage data;

    // Defined below, once MapEntry is complete: the variant holds a vector of it.
    Value();
    Value(std::nullptr_t);
    Value(bool v);
    Value(uint8_t v);
    Value(int16_t v);
    Value(int32_t v);
    Value(int64_t v);
    Value(float v);
    Value(double v);
    Value(std::string v);
    Value(const char* v);
    Value(Bytes v);
    Value(engine::Vector3 v);
    Value(engine::Quaternion v);
    Value(ValueArray v);
    Value(ValueMap v);
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    ValueType type() const { return static_cast<ValueType>(data.index()); }
    bool IsNull() const { return type() == ValueType::Null; }

    template <typename T>
    bool Is() const {
        return std::holds_alternative<T>(data);
    }
    // Pointer to the value when it holds T, else nullptr.
    template <typename T>
    const T* TryGet() const {
        return std::get_if<T>(&data);
    }
    // The value as T; InvalidCastError when it holds another type.
    template <typename T>
    const T& Get() const {
        if (const T* p = std::get_if<T>(&data)) return *p;
        throw InvalidCastError(TypeOf<T>(), type());
    }

    template <typename T>
    static constexpr ValueType TypeOf() {
        return static_cast<ValueType>(IndexOf<T>(static_cast<Storage*>(nullptr)));
    }

    // Exact equality: same type and same contents (floats compare bitwise-equal values).
    friend bool operator==(const Value& a, const Value& b);
    friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }

    std::string ToString() const;
};

struct MapEntry {
    Value key;
    Value value;
};

bool operator==(const MapEntry& a, const MapEntry& b);

inline Value::Value() = default;
inline Value::Value(std::nullptr_t) {}
inline Value::Value(bool v) : data(v) {}
inline Value::Value(uint8_t v) : data(v) {}
inline Value::Value(int16_t v) : data(v) {}
inline Value::Value(int32_t v) : data(v) {}
inline Value::Value(int64_t v) : data(v) {}
inline Value::Value(float v) : data(v) {}
inline Value::Value(double v) : data(v) {}
inline Value::Value(std::string v) : data(std::move(v)) {}
inline Value::Value(const char* v) : data(std::string(v)) {}
inline Value::Value(Bytes v) : data(std::move(v)) {}
inline Value::Value(engine::Vector3 v) : data(v) {}
inline Value::Value(engine::Quaternion v) : data(v) {}
inline Value::Value(ValueArray v) : data(std::move(v)) {}
inline Value::Value(ValueMap v) : data(std::move(v)) {}
inline Value::Value(const Value&) = default;
inline Value::Value(Value&&) noexcept = default;
inline Value& Value::operator=(const Value&) = default;
inline Value& Value::operator=(Value&&) noexcept = default;
inline Value::~Value() = default;

// Custom properties of rooms and players: string keys, typed values.
using Properties = std::map<std::string, Value>;

// Applies changed properties: a null value removes its key.
inline void MergeProperties(Properties& into, const Properties& changes) {
    for (const auto& [key, value] : changes) {
        if (value.IsNull())
            into.erase(key);
        else
            into[key] = value;
    }
}

// Looks a key up and returns the value only when it holds T.
template <typename T>
std::optional<T> GetTyped(const Properties& props, const std::string& key) {
    auto it = props.find(key);
    if (it == props.end()) return std::nullopt;
    if (const T* p = it->second.TryGet<T>()) return *p;
    return std::nullopt;
}

}  // namespace net
