#pragma once
// Design-data records by type name and id, for templates that point at them. The game's data
// layer registers its records here; the engine only looks them up. Records are not owned: they
// must outlive their registration (the data layer keeps them for the process, or until a reset).
#include <concepts>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/engine/Object.h"

namespace engine {

class RecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A record id as written in content: a string, or an integer kept as its decimal text.
class RecordId {
public:
    RecordId(std::string_view id) : value_(id) {}
    RecordId(const char* id) : value_(id) {}
    RecordId(const std::string& id) : value_(id) {}
    template <std::integral I>
    RecordId(I id) : value_(std::to_string(id)) {}
    const std::string& str() const { return value_; }

private:
    std::string value_;
};

class Records {
public:
    // Replaces an earlier record of the same type and id.
    template <class T>
    static void Register(std::string_view type, const RecordId& id, const T* record) {
        RegisterRaw(type, id, record, typeid(T));
    }
    static void Unregister(std::string_view type, const RecordId& id);
    static bool Contains(std::string_view type, const RecordId& id);

    // nullptr when missing or registered as another C++ type.
    template <class T>
    static const T* Find(std::string_view type, const RecordId& id) {
        return static_cast<const T*>(FindRaw(type, id, typeid(T), nullptr));
    }
    // Throws RecordError naming the type and id when missing or of another C++ type.
    template <class T>
    static const T& Get(std::string_view type, const RecordId& id) {
        std::string error;
        const void* r = FindRaw(type, id, typeid(T), &error);
        if (!r) throw RecordError(error);
        return *static_cast<const T*>(r);
    }

    // A type's records may come in on first use: a miss of that type runs `load` once (again
    // after a world reset) and looks again, so a scene loaded on its own still finds them.
    static bool SetLoader(std::string_view type, void (*load)());

    // The untyped forms, for loaders that only know a type at run time.
    static void RegisterRaw(std::string_view type, const RecordId& id, const void* record,
                            std::type_index cppType);
    static const void* FindRaw(std::string_view type, const RecordId& id, std::type_index cppType,
                               std::string* error);
};

// A field pointing at a record: {"record": "ItemData", "id": 12} in a template, resolved when the
// template is instantiated.
template <class T>
class RecordRef {
public:
    RecordRef() = default;
    RecordRef(std::string type, const RecordId& id) : type_(std::move(type)), id_(id.str()) {}

    const std::string& type() const { return type_; }
    const std::string& id() const { return id_; }
    bool empty() const { return type_.empty(); }
    // Looks the record up now; throws RecordError when it is missing.
    void Resolve() { record_ = empty() ? nullptr : &Records::Get<T>(type_, id_); }

    const T* get() const { return record_; }
    explicit operator bool() const { return record_ != nullptr; }
    const T* operator->() const { return &**this; }
    const T& operator*() const {
        if (!record_)
            throw MissingReferenceError("record reference '" + type_ + "' '" + id_ + "' is not set");
        return *record_;
    }

private:
    std::string type_, id_;
    const T* record_ = nullptr;
};

}  // namespace engine
