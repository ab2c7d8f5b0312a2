#pragma once
// Base of everything that lives in a scene, and the guarded handle `Ref<T>` that the rest of the
// code holds instead of pointers. A destroyed object reads as missing; using it throws
// MissingReferenceError instead of touching freed memory.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object;

namespace detail {
// Outlives its object while handles point at it. Single-threaded by design (all game code runs on
// the main thread), so the count is a plain integer.
struct LifeBlock {
    Object* object;
    uint32_t refs;
};
[[noreturn]] void ThrowMissing(const std::type_info& type);
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return id_; }
    virtual const std::string& name() const = 0;

    detail::LifeBlock* lifeBlock() const { return life_; }

    // Objects made and destroyed so far: a frame that changes neither made or dropped nothing.
    static long long Created();
    static long long Destroyed();

private:
    detail::LifeBlock* life_;
    int id_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            block_ = static_cast<const Object*>(p)->lifeBlock();
            ++block_->refs;
            ptr_ = p;
        }
    }
    Ref(const Ref& o) : block_(o.block_), ptr_(o.ptr_) { Retain(); }
    Ref(Ref&& o) noexcept : block_(o.block_), ptr_(o.ptr_) { o.block_ = nullptr, o.ptr_ = nullptr; }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : block_(o.block_) {
        Retain();
        // Converting a dangling pointer can read its vtable: only convert a live one.
        ptr_ = o.IsLive() ? static_cast<T*>(o.ptr_) : nullptr;
    }
    ~Ref() { Release(); }
    Ref& operator=(Ref o) noexcept {
        std::swap(block_, o.block_);
        std::swap(ptr_, o.ptr_);
        return *this;
    }

    bool IsLive() const noexcept { return block_ && block_->object; }
    explicit operator bool() const noexcept { return IsLive(); }
    // Never assigned, as opposed to assigned and since destroyed.
    bool IsUnassigned() const noexcept { return block_ == nullptr; }

    T* Get() const {
        if (!IsLive()) detail::ThrowMissing(typeid(T));
        return ptr_;
    }
    T* TryGet() const noexcept { return IsLive() ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(IsLive() ? dynamic_cast<U*>(ptr_) : nullptr);
    }
    void Reset() { *this = Ref(); }

    // Handles compare by identity; every missing handle equals every other and nullptr, as the
    // engine's object comparison does.
    friend bool operator==(const Ref& a, const Ref& b) noexcept {
        bool al = a.IsLive(), bl = b.IsLive();
        return (!al && !bl) || (al && bl && a.block_ == b.block_);
    }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return !a.IsLive(); }
    friend bool operator==(const Ref& a, const T* p) noexcept { return a.TryGet() == p; }

    const void* identity() const noexcept { return block_; }

private:
    template <class U>
    friend class Ref;
    void Retain() {
        if (block_) ++block_->refs;
    }
    void Release() {
        if (block_ && --block_->refs == 0) delete block_;
        block_ = nullptr;
        ptr_ = nullptr;
    }
    detail::LifeBlock* block_ = nullptr;
    T* ptr_ = nullptr;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& r) const noexcept {
        return std::hash<const void*>()(r.identity());
    }
};
