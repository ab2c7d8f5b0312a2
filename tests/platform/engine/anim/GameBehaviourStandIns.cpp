// The shipped controllers name the game's state behaviours, which this engine-only test binary
// does not link: stand-ins under the same names take any fields and do nothing, so the shipped
// clips and transitions are tested here on their own.
#include <string>

#include "platform/engine/anim/StateMachineBehaviour.h"

namespace {

class StandIn : public engine::StateMachineBehaviour {
public:
    void ReadFields(engine::BehaviourFields& fields) override {
        while (const std::string* next = fields.FirstUnread()) {
            const std::string name = *next;
            float f = 0;
            bool b = false;
            std::string s;
            try {
                fields.Read(name, f);
            } catch (...) {
                try {
                    fields.Read(name, b);
                } catch (...) {
                    fields.Read(name, s);
                }
            }
            if (const std::string* still = fields.FirstUnread(); still && *still == name) break;
        }
    }
};

const bool kRegistered = [] {
    for (const char* name : {"RootAnimationEventHandler", "RootAnimationEventHandlerLite",
                             "MaskedAnimationEventHandler", "AnimationTimeSetter", "RandomIdleStateMachine"})
        engine::StateMachineBehaviour::Register<StandIn>(name);
    return true;
}();

}  // namespace
