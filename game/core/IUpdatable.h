#pragma once
// Components ticked by the UpdateManager instead of the engine's own per-frame and per-step calls.
// A client registers when it becomes active and unregisters when it stops.

namespace VDR {

class IUpdatable {
public:
    virtual void Tick() = 0;

protected:
    ~IUpdatable() = default;
};

class IFixedUpdatable {
public:
    virtual void FixedTick() = 0;

protected:
    ~IFixedUpdatable() = default;
};

}  // namespace VDR
