/*
 * Encodes typed values into a byte buffer and decodes them back, with each tagged value written as
 * one type byte followed by its payload. On the reading side, the tagged readers rest on the
 * primitive ones, which check the remaining length before they advance pos_, so pos_ never passes
 * size_. The first failure is kept in error_ and makes the later primitive reads fail, so a caller
 * may chain reads and test the result once. ReadPayload and ReadValueAt call each other for nested
 * arrays and maps, passing a depth that limits the recursion. The two sides must agree on field
 * order and widths, so a change to WriteValue needs its match in ReadPayload.
 */
#include "platform/net/wire/WireCodec.h"

#include <cstring>

namespace net {

// Multi-byte values are little-endian and assembled byte by byte; float bits move through
// memcpy, because casting a byte pointer to float* breaks aliasing and alignment rules.
// Each field goes into the buffer in one step: byte by byte, every byte was a check for room.
template <size_t N>
static void PutLittleEndian(Bytes& out, uint64_t v) {
    uint8_t b[N];
    // The lowest byte goes first: 0x1234 with N = 2 becomes 34 12.
    for (size_t i = 0; i < N; ++i) b[i] = uint8_t(v >> (8 * i));
    out.insert(out.end(), b, b + N);
}
void WireWriter::U16(uint16_t v) {
    PutLittleEndian<2>(out_, v);
}
void WireWriter::U32(uint32_t v) {
    PutLittleEndian<4>(out_, v);
}
void WireWriter::U64(uint64_t v) {
    PutLittleEndian<8>(out_, v);
}
void WireWriter::F32(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
}
void WireWriter::F64(double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    U64(bits);
}
// Seven bits go into each byte, lowest group first, and a set top bit means that more follow. 300
// (0x12C) is written as AC 02, and zero still takes one byte, 00.
void WireWriter::VarUInt(uint32_t v) {
    // Five groups of seven bits hold 35 bits, enough for any uint32_t.
    uint8_t b[5];
    size_t n = 0;
    while (v >= 0x80) {
        b[n++] = uint8_t(v | 0x80);
        v >>= 7;
    }
    b[n++] = uint8_t(v);
    out_.insert(out_.end(), b, b + n);
}
// Writes the length in bytes, not characters, with no type tag and no terminator. The text must be
// UTF-8, since CheckRawString refuses anything else.
void WireWriter::RawString(std::string_view s) {
    VarUInt(uint32_t(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
}

// The tag is the enumerator's number, so an array holding the single byte 5 is written as 0C 01 02
// 05: array, count 1, byte, 5. Nesting is not limited here, but ReadPayload refuses containers
// beyond kMaxValueDepth, so the caller must stay within it.
void WireWriter::WriteValue(const Value& v) {
    U8(uint8_t(v.type()));
    switch (v.type()) {
        case ValueType::Null:
            break;
        case ValueType::Bool:
            U8(std::get<bool>(v.data) ? 1 : 0);
            break;
        case ValueType::Byte:
            U8(std::get<uint8_t>(v.data));
            break;
        case ValueType::Int16:
            // The cast keeps the two's complement bits: -2 goes out as FE FF, and the reader's
            // cast back restores the sign.
            U16(uint16_t(std::get<int16_t>(v.data)));
            break;
        case ValueType::Int32:
            U32(uint32_t(std::get<int32_t>(v.data)));
            break;
        case ValueType::Int64:
            U64(uint64_t(std::get<int64_t>(v.data)));
            break;
        case ValueType::Float:
            F32(std::get<float>(v.data));
            break;
        case ValueType::Double:
            F64(std::get<double>(v.data));
            break;
        case ValueType::String:
            RawString(std::get<std::string>(v.data));
            break;
        case ValueType::Bytes: {
            const auto& b = std::get<Bytes>(v.data);
            VarUInt(uint32_t(b.size()));
            out_.insert(out_.end(), b.begin(), b.end());
            break;
        }
        case ValueType::Vector3: {
            const auto& p = std::get<engine::Vector3>(v.data);
            F32(p.x);
            F32(p.y);
            F32(p.z);
            break;
        }
        case ValueType::Quaternion: {
            const auto& q = std::get<engine::Quaternion>(v.data);
            F32(q.x);
            F32(q.y);
            F32(q.z);
            F32(q.w);
            break;
        }
        case ValueType::Array: {
            const auto& arr = std::get<ValueArray>(v.data);
            VarUInt(uint32_t(arr.size()));
            for (const auto& e : arr) WriteValue(e);
            break;
        }
        case ValueType::Map: {
            const auto& map = std::get<ValueMap>(v.data);
            // The count is of entries, not of values; each entry then adds two tagged values, key
            // first.
            VarUInt(uint32_t(map.size()));
            for (const auto& e : map) {
                WriteValue(e.key);
                WriteValue(e.value);
            }
            break;
        }
    }
}

bool WireReader::Fail(const std::string& what) {
    // A later, more general message never replaces the first cause. The appended position also
    // keeps error_ from being empty after a failure, which ok() depends on.
    if (error_.empty()) error_ = what + " at byte " + std::to_string(pos_);
    return false;
}

bool WireReader::U8(uint8_t& v) {
    // This test is what makes an error sticky: the other reads reach the data through a primitive
    // that starts with it.
    if (!ok()) return false;
    // The subtraction cannot wrap, because pos_ never exceeds size_.
    if (size_ - pos_ < 1) return Fail("truncated");
    v = data_[pos_++];
    return true;
}
bool WireReader::U16(uint16_t& v) {
    if (!ok()) return false;
    if (size_ - pos_ < 2) return Fail("truncated");
    v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
}
bool WireReader::U32(uint32_t& v) {
    if (!ok()) return false;
    if (size_ - pos_ < 4) return Fail("truncated");
    v = 0;
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more moved up
    // by 24 would run into the sign bit.
    for (int i = 0; i < 4; ++i) v |= uint32_t(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return true;
}
bool WireReader::U64(uint64_t& v) {
    if (!ok()) return false;
    if (size_ - pos_ < 8) return Fail("truncated");
    v = 0;
    // Shifts reach 56 here, so the byte has to be 64 bits wide first.
    for (int i = 0; i < 8; ++i) v |= uint64_t(data_[pos_ + i]) << (8 * i);
    pos_ += 8;
    return true;
}
bool WireReader::F32(float& v) {
    uint32_t bits = 0;
    if (!U32(bits)) return false;
    std::memcpy(&v, &bits, sizeof v);
    return true;
}
bool WireReader::F64(double& v) {
    uint64_t bits = 0;
    if (!U64(bits)) return false;
    std::memcpy(&v, &bits, sizeof v);
    return true;
}
// Reverses WireWriter::VarUInt: AC 02 gives 0x2C, then adds 2 << 7, which makes 44 + 256 = 300. On
// failure v may hold a partial number.
bool WireReader::VarUInt(uint32_t& v) {
    v = 0;
    for (int i = 0; i < 5; ++i) {
        uint8_t b = 0;
        if (!U8(b)) return false;
        // The fifth byte supplies bits 28 to 31, so only its low four bits may be set. The same
        // test refuses a continuation bit there.
        if (i == 4 && b > 0x0F) return Fail("length prefix overflows 32 bits");
        v |= uint32_t(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) return true;
    }
    return Fail("length prefix too long");
}

// The view points into the reader's input without copying, so it is valid only as long as that
// buffer lives.
bool WireReader::CheckRawString(std::string_view& out, size_t maxBytes) {
    uint32_t len = 0;
    if (!VarUInt(len)) return false;
    // The length comes from the input, so it is held against the bytes left before a view of that
    // size is formed.
    if (len > size_ - pos_) return Fail("string longer than the message");
    if (len > maxBytes) return Fail("string longer than " + std::to_string(maxBytes) + " bytes");
    out = std::string_view(reinterpret_cast<const char*>(data_ + pos_), len);
    pos_ += len;
    if (!IsValidUtf8(out)) return Fail("string is not UTF-8");
    return true;
}

bool WireReader::ReadRawString(std::string& out, size_t maxBytes) {
    std::string_view view;
    if (!CheckRawString(view, maxBytes)) return false;
    out.assign(view);
    return true;
}

bool WireReader::ReadValue(Value& out) {
    return ReadValueAt(&out, 0);
}

// A null out passes down through nested values and means check only. Depth counts the containers
// around this value.
bool WireReader::ReadValueAt(Value* out, int depth) {
    uint8_t tag = 0;
    if (!U8(tag)) return false;
    // Keeps the cast below within the enumerators.
    if (tag > uint8_t(ValueType::Map)) return Fail("unknown value type " + std::to_string(tag));
    return ReadPayload(ValueType(tag), out, depth);
}

// With no `out`, the value is checked as it would be read and skipped, and nothing is built.
bool WireReader::ReadPayload(ValueType type, Value* out, int depth) {
    // Returns true so that a read and its store chain with &&. The argument's exact type picks the
    // Value constructor and with it the stored tag, which is why the integer cases cast to the
    // signed type first.
    const auto put = [out](auto&& v) {
        if (out) *out = Value(std::forward<decltype(v)>(v));
        return true;
    };
    switch (type) {
        case ValueType::Null:
            return put(nullptr);
        case ValueType::Bool: {
            uint8_t b = 0;
            if (!U8(b)) return false;
            // Only 0 and 1 are accepted, so a bool has a single encoding for each value.
            if (b > 1) return Fail("bool out of range");
            return put(b == 1);
        }
        case ValueType::Byte: {
            uint8_t b = 0;
            return U8(b) && put(b);
        }
        case ValueType::Int16: {
            uint16_t u = 0;
            return U16(u) && put(int16_t(u));
        }
        case ValueType::Int32: {
            uint32_t u = 0;
            return U32(u) && put(int32_t(u));
        }
        case ValueType::Int64: {
            uint64_t u = 0;
            return U64(u) && put(int64_t(u));
        }
        case ValueType::Float: {
            float f = 0;
            return F32(f) && put(f);
        }
        case ValueType::Double: {
            double d = 0;
            return F64(d) && put(d);
        }
        case ValueType::String: {
            std::string_view s;
            // The limit of size_ adds nothing to the remaining-length check, so such a string is
            // bounded only by the message.
            if (!CheckRawString(s, size_)) return false;
            // Testing out first matters: the argument to put would be built before put could see
            // that nothing is wanted.
            return !out || put(std::string(s));
        }
        case ValueType::Bytes: {
            uint32_t len = 0;
            if (!VarUInt(len)) return false;
            if (len > size_ - pos_) return Fail("byte array longer than the message");
            const uint8_t* at = data_ + pos_;
            pos_ += len;
            return !out || put(Bytes(at, at + len));
        }
        case ValueType::Vector3: {
            engine::Vector3 v;
            // The && chain runs left to right, which matches the x, y, z order that WriteValue
            // uses.
            return F32(v.x) && F32(v.y) && F32(v.z) && put(v);
        }
        case ValueType::Quaternion: {
            engine::Quaternion q;
            return F32(q.x) && F32(q.y) && F32(q.z) && F32(q.w) && put(q);
        }
        case ValueType::Array: {
            // The outermost value has depth 0, so with a limit of 8 there can be eight containers
            // inside one another, at depths 0 to 7, and a ninth is refused. This bounds the
            // recursion whatever the input says.
            if (depth >= kMaxValueDepth) return Fail("values nested too deep");
            uint32_t count = 0;
            if (!VarUInt(count)) return false;
            // Each element takes at least one byte, so a count beyond that is a lie.
            if (count > size_ - pos_) return Fail("array count larger than the message");
            if (!out) {
                for (uint32_t i = 0; i < count; ++i)
                    if (!ReadValueAt(nullptr, depth + 1)) return false;
                return true;
            }
            ValueArray arr;
            // The check above has already limited count to the bytes left, so the input cannot ask
            // for an arbitrary reservation.
            arr.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                // The element is added first and then decoded in place. If that fails, arr is
                // dropped and out keeps its old value.
                arr.emplace_back();
                if (!ReadValueAt(&arr.back(), depth + 1)) return false;
            }
            return put(std::move(arr));
        }
        case ValueType::Map: {
            if (depth >= kMaxValueDepth) return Fail("values nested too deep");
            uint32_t count = 0;
            if (!VarUInt(count)) return false;
            // An entry needs at least two bytes, the tags of its key and its value, so 7 remaining
            // bytes allow at most 3 entries. Halving the room instead of doubling count keeps the
            // 32-bit count from wrapping.
            if (count > (size_ - pos_) / 2) return Fail("map count larger than the message");
            if (!out) {
                // Keys and values are both tagged values, so checking a map amounts to checking
                // twice as many values in a row.
                for (uint32_t i = 0; i < 2 * count; ++i)
                    if (!ReadValueAt(nullptr, depth + 1)) return false;
                return true;
            }
            ValueMap map;
            map.reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                map.emplace_back();
                if (!ReadValueAt(&map.back().key, depth + 1) || !ReadValueAt(&map.back().value, depth + 1))
                    return false;
            }
            // Keys of any type, and repeated keys, are kept in arrival order; the string-key rule
            // is applied in ReadProperties.
            return put(std::move(map));
        }
    }
    return Fail("unknown value type");
}

// Decodes the whole value before looking at its type, so a malformed payload is reported ahead of
// a type mismatch. v is assigned only on success.
template <typename T>
bool WireReader::ReadTyped(T& v, const char* field) {
    Value value;
    if (!ReadValueAt(&value, 0)) return false;
    const T* p = value.TryGet<T>();
    if (!p)
        return Fail(std::string(field) + ": expected " + ValueTypeName(Value::TypeOf<T>()) + ", got " +
                    ValueTypeName(value.type()));
    v = *p;
    return true;
}

// Scalar fields are read straight from the tag to skip building a Value.
#define VDR_SCALAR_FIELD(Name, T, Tag, Reader)                                                               \
    bool WireReader::Name(T& v, const char* field) {                                                         \
        uint8_t tag = 0;                                                                                     \
        if (!U8(tag)) return false;                                                                          \
        if (tag != uint8_t(ValueType::Tag))                                                                  \
            return Fail(std::string(field) + ": expected " + ValueTypeName(ValueType::Tag) + ", got type " + \
                        std::to_string(tag));                                                                \
        return Reader;                                                                                       \
    }

// A wrong tag is reported by number, because it has not been range-checked and may have no name.
// The signed readers fill v through its unsigned counterpart, an access that the aliasing rules
// allow.
VDR_SCALAR_FIELD(ReadByte, uint8_t, Byte, U8(v))
VDR_SCALAR_FIELD(ReadInt16, int16_t, Int16, (U16(reinterpret_cast<uint16_t&>(v))))
VDR_SCALAR_FIELD(ReadInt32, int32_t, Int32, (U32(reinterpret_cast<uint32_t&>(v))))
VDR_SCALAR_FIELD(ReadDouble, double, Double, F64(v))
#undef VDR_SCALAR_FIELD

bool WireReader::ReadBool(bool& v, const char* field) {
    return ReadTyped(v, field);
}
bool WireReader::ReadVector3(engine::Vector3& v, const char* field) {
    return ReadTyped(v, field);
}
bool WireReader::ReadQuaternion(engine::Quaternion& v, const char* field) {
    return ReadTyped(v, field);
}

// maxBytes counts encoded bytes, and a longer string is an error rather than being cut short.
bool WireReader::ReadString(std::string& v, const char* field, size_t maxBytes) {
    uint8_t tag = 0;
    if (!U8(tag)) return false;
    if (tag != uint8_t(ValueType::String))
        return Fail(std::string(field) + ": expected string, got type " + std::to_string(tag));
    if (!ReadRawString(v, maxBytes)) return Fail(std::string(field) + ": bad string");
    return true;
}

bool WireReader::ReadArray(ValueArray& v, const char* field) {
    uint8_t tag = 0;
    if (!U8(tag)) return false;
    if (tag != uint8_t(ValueType::Array))
        return Fail(std::string(field) + ": expected array, got type " + std::to_string(tag));
    Value value;
    // The tag has been consumed already, so decoding starts at the payload, at the same depth 0
    // that ReadValue uses. Success means value holds a ValueArray, so the std::get below cannot
    // throw.
    if (!ReadPayload(ValueType::Array, &value, 0)) return false;
    v = std::move(std::get<ValueArray>(value.data));
    return true;
}

bool WireReader::SkipArray(const char* field) {
    uint8_t tag = 0;
    if (!U8(tag)) return false;
    if (tag != uint8_t(ValueType::Array))
        return Fail(std::string(field) + ": expected array, got type " + std::to_string(tag));
    // The null out still runs every length, type, depth and UTF-8 check on the elements, and
    // leaves the position just past the array.
    return ReadPayload(ValueType::Array, nullptr, 0);
}

// Replaces the contents of v rather than merging into it. A malformed map leaves v as it was, but
// a key that is not a string is found while v is being filled, so use v only when this returns
// true.
bool WireReader::ReadProperties(Properties& v, const char* field) {
    uint8_t tag = 0;
    if (!U8(tag)) return false;
    if (tag != uint8_t(ValueType::Map))
        return Fail(std::string(field) + ": expected map, got type " + std::to_string(tag));
    Value value;
    if (!ReadPayload(ValueType::Map, &value, 0)) return false;
    v.clear();
    for (auto& e : std::get<ValueMap>(value.data)) {
        const std::string* key = e.key.TryGet<std::string>();
        if (!key) return Fail(std::string(field) + ": property key is not a string");
        // When a key is repeated, the last value wins. Nulls are stored too, so MergeProperties
        // can later treat them as removals.
        v[*key] = std::move(e.value);
    }
    return true;
}

bool WireReader::ReadStringArray(std::vector<std::string>& v, const char* field, size_t maxBytesEach) {
    ValueArray arr;
    if (!ReadArray(arr, field)) return false;
    v.clear();
    for (auto& e : arr) {
        const std::string* s = e.TryGet<std::string>();
        if (!s) return Fail(std::string(field) + ": element is not a string");
        // The limit applies to each element after the whole array is decoded; the elements already
        // copied stay in v when this fails.
        if (s->size() > maxBytesEach) return Fail(std::string(field) + ": element too long");
        v.push_back(*s);
    }
    return true;
}

// Decodes each character to its code point. E2 82 AC has n = 2 and cp goes from 0x02 to 0x82 to
// 0x20AC, which is in range. An empty string is valid.
bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = uint8_t(s[i]);
        // n is the number of continuation bytes that the lead byte calls for, and cp starts with
        // the lead's own payload bits.
        size_t n;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            // A continuation byte in lead position, or a lead of F8 and above, starts no
            // character.
            return false;
        }
        // The lead and its n continuation bytes must all be present, so with n = 2 at least three
        // bytes have to remain.
        if (s.size() - i <= n) return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto cc = uint8_t(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

// The map iterates in key order, so the same properties give the same entry order however they
// were inserted. Null values are included.
Value PropertiesToValue(const Properties& props) {
    ValueMap map;
    map.reserve(props.size());
    for (const auto& [k, v] : props) map.push_back({Value(k), v});
    return Value(std::move(map));
}

}  // namespace net
