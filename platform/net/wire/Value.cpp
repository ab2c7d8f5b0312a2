/*
 * Names value types, compares values exactly and renders them as text for messages. Nearly
 * everything here switches on the type tag, which is the index of the variant's active
 * alternative, so each std::get relies on ValueType and Storage listing their types in the same
 * order. Equality and ToString recurse through arrays and maps, so the rules for a single value
 * also hold for values nested inside containers.
 */
#include "platform/net/wire/Value.h"

#include <cstring>
#include <sstream>

namespace net {

const char* ValueTypeName(ValueType type) {
    switch (type) {
        case ValueType::Null:
            return "null";
        case ValueType::Bool:
            return "bool";
        case ValueType::Byte:
            return "byte";
        case ValueType::Int16:
            return "int16";
        case ValueType::Int32:
            return "int32";
        case ValueType::Int64:
            return "int64";
        case ValueType::Float:
            return "float";
        case ValueType::Double:
            return "double";
        case ValueType::String:
            return "string";
        case ValueType::Bytes:
            return "bytes";
        case ValueType::Vector3:
            return "vector3";
        case ValueType::Quaternion:
            return "quaternion";
        case ValueType::Array:
            return "array";
        case ValueType::Map:
            return "map";
    }
    // Reached only by a number that matches no enumerator, which a cast from a raw byte can
    // produce.
    return "unknown";
}

// Calling Get<int32_t>() on a byte value gives "invalid cast: expected int32, got byte". Both
// types are also stored, so a handler can test them without parsing the text.
InvalidCastError::InvalidCastError(ValueType e, ValueType a)
    : std::runtime_error(std::string("invalid cast: expected ") + ValueTypeName(e) + ", got " +
                         ValueTypeName(a)),
      expected(e),
      actual(a) {}

namespace {
// Bitwise float comparison: the engine's approximate == is wrong for "same value on the wire".
bool SameBits(float a, float b) {
    // By bits, 0.0f and -0.0f differ, while a NaN equals another NaN with the same bits; the
    // built-in == says the opposite in both cases.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

// Comparing two ValueMaps uses this operator entry by entry, so order counts: {a: 1, b: 2} and {b:
// 2, a: 1} are unequal.
bool operator==(const MapEntry& a, const MapEntry& b) {
    return a.key == b.key && a.value == b.value;
}

bool operator==(const Value& a, const Value& b) {
    // A byte 5 and an int32 5 are unequal. Past this point both sides hold the same alternative,
    // so std::get on b cannot throw.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case ValueType::Float:
            return SameBits(std::get<float>(a.data), std::get<float>(b.data));
        case ValueType::Double:
            return SameBits(std::get<double>(a.data), std::get<double>(b.data));
        case ValueType::Vector3: {
            const auto& x = std::get<engine::Vector3>(a.data);
            const auto& y = std::get<engine::Vector3>(b.data);
            return SameBits(x.x, y.x) && SameBits(x.y, y.y) && SameBits(x.z, y.z);
        }
        case ValueType::Quaternion: {
            const auto& x = std::get<engine::Quaternion>(a.data);
            const auto& y = std::get<engine::Quaternion>(b.data);
            return SameBits(x.x, y.x) && SameBits(x.y, y.y) && SameBits(x.z, y.z) && SameBits(x.w, y.w);
        }
        default:
            // Arrays and maps come back to the operators above for their elements, so floats
            // nested inside them are still compared by bits.
            return a.data == b.data;
    }
}

// Prefixes and suffixes mark most number types: 5 prints as b5 for a byte, s5 for an int16, 5L for
// an int64 and 5f for a float. Int32 and double carry no mark, and the stream's default six
// significant digits can make unequal floats print alike.
std::string Value::ToString() const {
    std::ostringstream out;
    switch (type()) {
        case ValueType::Null:
            out << "null";
            break;
        case ValueType::Bool:
            out << (std::get<bool>(data) ? "true" : "false");
            break;
        case ValueType::Byte:
            // Without the cast the stream would print a uint8_t as a character.
            out << "b" << int(std::get<uint8_t>(data));
            break;
        case ValueType::Int16:
            out << "s" << std::get<int16_t>(data);
            break;
        case ValueType::Int32:
            out << std::get<int32_t>(data);
            break;
        case ValueType::Int64:
            out << std::get<int64_t>(data) << "L";
            break;
        case ValueType::Float:
            out << std::get<float>(data) << "f";
            break;
        case ValueType::Double:
            out << std::get<double>(data);
            break;
        case ValueType::String:
            out << '"' << std::get<std::string>(data) << '"';
            break;
        case ValueType::Bytes:
            out << "bytes[" << std::get<Bytes>(data).size() << "]";
            break;
        case ValueType::Vector3: {
            const auto& v = std::get<engine::Vector3>(data);
            out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
            break;
        }
        case ValueType::Quaternion: {
            const auto& q = std::get<engine::Quaternion>(data);
            out << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
            break;
        }
        case ValueType::Array: {
            out << "[";
            const auto& arr = std::get<ValueArray>(data);
            for (size_t i = 0; i < arr.size(); ++i) out << (i ? ", " : "") << arr[i].ToString();
            out << "]";
            break;
        }
        case ValueType::Map: {
            out << "{";
            const auto& map = std::get<ValueMap>(data);
            for (size_t i = 0; i < map.size(); ++i)
                out << (i ? ", " : "") << map[i].key.ToString() << ": " << map[i].value.ToString();
            out << "}";
            break;
        }
    }
    return out.str();
}

}  // namespace net
