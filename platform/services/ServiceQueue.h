#pragma once
// What the online-service stand-ins share: answers that reach the game on the main thread on a
// later frame (never inside the call that asked), and faults a test asks for.
#include <functional>
#include <map>
#include <string>

namespace services {

// Delivers callbacks from the engine's frame loop, before the frame's updates. A clean world
// (engine::Runtime::Reset) drops whatever was queued.
class ServiceQueue {
public:
    // Runs `fn` in a later frame: at least one frame from now, and once `delaySeconds` of game
    // time have passed.
    static void Post(std::function<void()> fn, double delaySeconds = 0);
    static std::size_t pending();
};

enum class FaultMode { Once, Always, AfterFrames };

// Faults by operation name: Once fails the next call, Always every call until cleared,
// AfterFrames every call made `frames` frames or more after it was set.
class FaultInjector {
public:
    void Fail(const std::string& operation, FaultMode mode = FaultMode::Once, int frames = 0);
    void Clear(const std::string& operation);
    void ClearAll() { faults_.clear(); }
    // True when this call of `operation` is to fail; a Once fault is used up by it.
    bool ShouldFail(const std::string& operation);

private:
    struct Fault {
        FaultMode mode = FaultMode::Once;
        long long fromFrame = 0;
    };
    std::map<std::string, Fault> faults_;
};

}  // namespace services
