/*
 * Drives nested coroutines through one shared RoutineState whose stack holds the routines from
 * root to innermost. Awaiting a Coroutine pushes its handle and enters it, finishing pops it and
 * continues the parent, and awaiting a timed wait records its condition and hands control back to
 * the caller of Resume.
 */
#include "platform/engine/Coroutine.h"

#include "platform/engine/World.h"
#include "platform/engine/system/Debug.h"

namespace engine {
namespace detail {

RoutineState::~RoutineState() {
    // Destroying the root frame destroys the nested routines it is awaiting.
    if (rootOwned) rootOwned.destroy();
}

void RoutineState::Resume() {
    if (done || stack.empty()) return;
    // Cleared first, because the routine stores its next wait during the resume below.
    wait = WaitKind::None;
    stack.back().resume();
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Coroutine::promise_type> h) const {
    RoutineState* s = h.promise().state;
    World& w = World::Get();
    s->wait = kind;
    s->frameSet = w.frame;
    if (kind == WaitKind::Seconds) s->until = w.time + seconds;
    if (kind == WaitKind::SecondsRealtime) s->until = w.realtime + seconds;
    if (kind == WaitKind::Until) {
        s->predicate = predicate;
        s->predicateNegated = negate;
    }
}

}  // namespace detail

std::coroutine_handle<> Coroutine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    detail::RoutineState* s = h.promise().state;
    if (!s) return std::noop_coroutine();
    if (!s->stack.empty()) s->stack.pop_back();
    if (s->done || s->stack.empty()) {
        s->done = true;
        return std::noop_coroutine();
    }
    return s->stack.back();  // the awaiting routine goes on at once
}

void Coroutine::promise_type::unhandled_exception() {
    detail::LogCurrentException();
    // final_suspend still runs after this, and there the done flag keeps the awaiting parents from
    // being resumed.
    if (state) state->done = true;
}

std::coroutine_handle<> Coroutine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    detail::RoutineState* s = parent.promise().state;
    handle_.promise().state = s;
    s->stack.push_back(handle_);
    return handle_;
}

}  // namespace engine
