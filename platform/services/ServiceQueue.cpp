/*
 * Holds posted callbacks in one process-wide list and runs those that are due from a PreUpdate
 * system, which the first Post registers. A runtime reset empties the list. The fault half keeps
 * one fault per operation name, which ShouldFail looks up and, for Once, removes.
 */
#include "platform/services/ServiceQueue.h"

#include <utility>
#include <vector>

#include "platform/engine/Runtime.h"

namespace services {
namespace {
struct Entry {
    long long frame;
    double time;
    std::function<void()> fn;
};
struct Queue {
    std::vector<Entry> entries;
    bool registered = false;
};
Queue& State() {
    static Queue q;
    static const bool reset = engine::Runtime::OnReset([] { q.entries.clear(); });
    (void)reset;
    return q;
}
void Deliver() {
    Queue& q = State();
    const long long frame = engine::Time::frameCount();
    const double now = engine::Time::timeAsDouble();
    // Due callbacks are moved out before any runs, because a callback may call Post and grow the
    // list being walked. They run in the order they were posted.
    std::vector<std::function<void()>> due;
    std::vector<Entry> later;
    for (Entry& e : q.entries) {
        // Both limits must be met: posted in frame 10 at 2.0 s with a 0.5 s delay, an entry waits
        // past frame 11 until the clock reads 2.5.
        if (e.frame <= frame && e.time <= now)
            due.push_back(std::move(e.fn));
        else
            later.push_back(std::move(e));
    }
    q.entries = std::move(later);
    // Answers posted by these callbacks wait for a later frame in turn.
    for (auto& fn : due) fn();
}
}  // namespace

void ServiceQueue::Post(std::function<void()> fn, double delaySeconds) {
    Queue& q = State();
    if (!q.registered) {
        q.registered = true;
        engine::Runtime::AddSystem(engine::SystemPhase::PreUpdate, Deliver, -100);
    }
    q.entries.push_back(
        {engine::Time::frameCount() + 1, engine::Time::timeAsDouble() + delaySeconds, std::move(fn)});
}

std::size_t ServiceQueue::pending() {
    return State().entries.size();
}

void FaultInjector::Fail(const std::string& operation, FaultMode mode, int frames) {
    // Replaces any earlier fault for the operation. AfterFrames with 3 frames, set in frame 100,
    // fails calls from frame 103 on.
    faults_[operation] =
        Fault{mode, engine::Time::frameCount() + (mode == FaultMode::AfterFrames ? frames : 0)};
}

void FaultInjector::Clear(const std::string& operation) {
    faults_.erase(operation);
}

bool FaultInjector::ShouldFail(const std::string& operation) {
    auto it = faults_.find(operation);
    if (it == faults_.end()) return false;
    switch (it->second.mode) {
        case FaultMode::Once:
            faults_.erase(it);
            return true;
        case FaultMode::Always:
            return true;
        case FaultMode::AfterFrames:
            return engine::Time::frameCount() >= it->second.fromFrame;
    }
    return false;
}

}  // namespace services
