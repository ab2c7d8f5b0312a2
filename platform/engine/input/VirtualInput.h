#pragma once
// Named virtual axes that on-screen controls write and game code reads ("h", "v", "hl", "vl").
// An axis object belongs to the control that made it; the registry maps a name to the axis
// registered under it last, so the newest registrant owns the name.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class VirtualAxis {
public:
    explicit VirtualAxis(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    float GetValue() const { return value_; }
    void Update(float value) { value_ = value; }

private:
    std::string name_;
    float value_ = 0;
};

class VirtualInput {
public:
    static bool AxisExists(std::string_view name);
    // Registers under the axis's name, replacing any axis registered there before.
    static void RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis);
    // Convenience: makes an axis at 0, registers it and hands it to the caller.
    static std::shared_ptr<VirtualAxis> CreateAxis(std::string name);
    static void UnRegisterVirtualAxis(std::string_view name);
    static std::shared_ptr<VirtualAxis> VirtualAxisReference(std::string_view name);  // nullptr when absent
    // Writes the registered axis; nothing when no axis has the name.
    static void SetAxis(std::string_view name, float value);
    static void SetAxisZero(std::string_view name) { SetAxis(name, 0); }
    // 0 when no axis has the name.
    static float GetAxis(std::string_view name);

    static void Reset();
};

}  // namespace engine
