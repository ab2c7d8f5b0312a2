#pragma once
// Bounds-checked binary encoding of typed values. Every read goes through an accessor that
// checks the remaining length first; a malformed input sets a sticky error instead of throwing
// or reading past the end, so a decoder can never crash on what the network hands it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/net/wire/Value.h"

namespace net {

// Nesting depth of arrays and maps a decoder accepts.
inline constexpr int kMaxValueDepth = 8;

class WireWriter {
public:
    explicit WireWriter(Bytes& out) : out_(out) {}

    void U8(uint8_t v) { out_.push_back(v); }
    void U16(uint16_t v);
    void U32(uint32_t v);
    void U64(uint64_t v);
    void F32(float v);
    void F64(double v);
    void VarUInt(uint32_t v);
    void RawString(std::string_view s);

    // Tagged value: one type byte, then the payload.
    void WriteValue(const Value& v);

private:
    Bytes& out_;
};

class WireReader {
public:
    WireReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit WireReader(std::span<const uint8_t> bytes) : WireReader(bytes.data(), bytes.size()) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    size_t remaining() const { return ok() ? size_ - pos_ : 0; }
    bool AtEnd() const { return ok() && pos_ == size_; }
    size_t position() const { return pos_; }
    // Records the first failure; later reads all fail. Always returns false.
    bool Fail(const std::string& what);

    bool U8(uint8_t& v);
    bool U16(uint16_t& v);
    bool U32(uint32_t& v);
    bool U64(uint64_t& v);
    bool F32(float& v);
    bool F64(double& v);
    bool VarUInt(uint32_t& v);

    // Any tagged value (arrays and maps up to kMaxValueDepth deep).
    bool ReadValue(Value& out);

    // Tagged reads that insist on one type; `field` names the field in the error.
    bool ReadBool(bool& v, const char* field);
    bool ReadByte(uint8_t& v, const char* field);
    bool ReadInt16(int16_t& v, const char* field);
    bool ReadInt32(int32_t& v, const char* field);
    bool ReadDouble(double& v, const char* field);
    bool ReadString(std::string& v, const char* field, size_t maxBytes);
    bool ReadVector3(engine::Vector3& v, const char* field);
    bool ReadQuaternion(engine::Quaternion& v, const char* field);
    bool ReadArray(ValueArray& v, const char* field);
    // An array checked as ReadArray checks it, and passed over: what a relay that forwards the
    // bytes as they came needs, with nothing built.
    bool SkipArray(const char* field);
    // A map whose keys must all be strings.
    bool ReadProperties(Properties& v, const char* field);
    bool ReadStringArray(std::vector<std::string>& v, const char* field, size_t maxBytesEach);

private:
    bool ReadValueAt(Value* out, int depth);
    bool ReadPayload(ValueType type, Value* out, int depth);
    bool CheckRawString(std::string_view& out, size_t maxBytes);
    bool ReadRawString(std::string& out, size_t maxBytes);
    template <typename T>
    bool ReadTyped(T& v, const char* field);

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    std::string error_;
};

bool IsValidUtf8(std::string_view s);

// Properties travel as a map with string keys.
Value PropertiesToValue(const Properties& props);

}  // namespace net
