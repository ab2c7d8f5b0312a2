#pragma once
// Timed routines as C++20 coroutines:
//
//   engine::Coroutine Blink() {
//       co_await engine::WaitForSeconds{0.5f};
//       co_await Fade();            // a nested routine runs to its end first
//       co_await engine::NextFrame{};
//   }
//   StartCoroutine(Blink());
//
// A routine is owned by the Behaviour that started it and is resumed from the engine's loop.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/BlockPool.h"

namespace engine {

class Behaviour;

namespace detail {

enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, Until, EndOfFrame, FixedUpdate };

struct RoutineState {
    // [0] is the root; back() is the one running.
    std::vector<std::coroutine_handle<>, BlockAllocator<std::coroutine_handle<>>> stack;
    WaitKind wait = WaitKind::None;
    double until = 0;  // for Seconds / SecondsRealtime
    std::function<bool()> predicate;
    bool predicateNegated = false;
    long long frameSet = 0;  // frame the wait was set in; frame waits never resume in that frame
    bool done = false;
    Behaviour* owner = nullptr;
    std::coroutine_handle<> rootOwned;  // destroyed with the state

    ~RoutineState();
    void Resume();  // runs the innermost routine to its next wait
};

}  // namespace detail

class Coroutine {
public:
    struct promise_type {
        detail::RoutineState* state = nullptr;
        // Frames come from the engine's block lists: routines start every shot.
        static void* operator new(std::size_t size) { return detail::TakeBlock(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::GiveBlock(frame, size);
        }
        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Coroutine() = default;
    explicit Coroutine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Coroutine(Coroutine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    ~Coroutine() {
        if (handle_) handle_.destroy();
    }

    // Awaiting a routine from another runs it as a nested routine.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() const noexcept {}

    std::coroutine_handle<promise_type> release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }

private:
    std::coroutine_handle<promise_type> handle_;
};

// Returned by StartCoroutine; lets the owner stop one routine.
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(std::weak_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
    bool running() const {
        auto s = state_.lock();
        return s && !s->done;
    }
    std::shared_ptr<detail::RoutineState> state() const { return state_.lock(); }

private:
    std::weak_ptr<detail::RoutineState> state_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;
    bool negate = false;
    explicit WaitAwaiter(WaitKind k, double s = 0, std::function<bool()> p = {}, bool n = false)
        : kind(k), seconds(s), predicate(std::move(p)), negate(n) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Coroutine::promise_type> h) const;
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes after the next frame's Update.
struct NextFrame : detail::WaitAwaiter {
    NextFrame() : WaitAwaiter{detail::WaitKind::NextFrame} {}
};
// Scaled time: frozen while the time scale is 0.
struct WaitForSeconds : detail::WaitAwaiter {
    explicit WaitForSeconds(float s) : WaitAwaiter{detail::WaitKind::Seconds, s} {}
};
struct WaitForSecondsRealtime : detail::WaitAwaiter {
    explicit WaitForSecondsRealtime(float s) : WaitAwaiter{detail::WaitKind::SecondsRealtime, s} {}
};
// Checked once per frame after Update; resumes the first frame the predicate holds.
struct WaitUntil : detail::WaitAwaiter {
    explicit WaitUntil(std::function<bool()> p) : WaitAwaiter{detail::WaitKind::Until, 0, std::move(p)} {}
};
struct WaitWhile : detail::WaitAwaiter {
    explicit WaitWhile(std::function<bool()> p)
        : WaitAwaiter{detail::WaitKind::Until, 0, std::move(p), true} {}
};
struct WaitForEndOfFrame : detail::WaitAwaiter {
    WaitForEndOfFrame() : WaitAwaiter{detail::WaitKind::EndOfFrame} {}
};
struct WaitForFixedUpdate : detail::WaitAwaiter {
    WaitForFixedUpdate() : WaitAwaiter{detail::WaitKind::FixedUpdate} {}
};

}  // namespace engine
