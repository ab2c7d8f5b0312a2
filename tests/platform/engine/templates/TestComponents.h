#pragma once
// Components the template and scene tests build by name, in their own namespace as the game's are.
#include <string>
#include <vector>

#include "platform/engine/FieldList.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Records.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/AnimationCurve.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Gradient.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/VectorInt.h"

namespace tplt {

inline std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Logs "<object>.Awake" and "<object>.Start"; notes how many Recorders its Awake could find.
class Recorder : public engine::Behaviour {
public:
    void Awake() override {
        Events().push_back(name() + ".Awake");
        visibleInAwake = engine::FindObjectsOfType<Recorder>().size();
    }
    void Start() override { Events().push_back(name() + ".Start"); }
    int id = 0;
    size_t visibleInAwake = 0;  // run-time state, not a field
};

enum class Mode { Walk = 0, Fly = 2 };

struct ItemRec {
    std::string title;
};

struct Span {
    float min = 0, max = 0;
    engine::Ref<engine::GameObject> marker;
};
VDR_STRUCT(Span, min, max, marker);

class Mover : public engine::Behaviour {
public:
    bool flying = false;
    int hops = 0;
    float jumpSpeed = 1;
    double mass = 0;
    std::string label;
    Mode mode = Mode::Walk;
    engine::Vector2 size;
    engine::Vector3 offset;
    engine::Vector3Int cell;
    engine::Quaternion facing;
    engine::Color tint;
    engine::Color32 tint32;
    engine::AnimationCurve curve;
    engine::Gradient gradient;
    std::vector<float> weights;
    std::vector<bool> flags;
    std::vector<std::string> names;
    Span span;
    std::vector<Span> spans;
    engine::Ref<engine::Transform> target;
    engine::Ref<Mover> buddy;
    engine::Ref<Recorder> recorder;
    engine::Ref<engine::GameObject> head;
    std::vector<engine::Ref<engine::Transform>> waypoints;
    engine::TemplateRef spawn;
    engine::RecordRef<ItemRec> item;
};

class FastMover : public Mover {
public:
    float boost = 0;
};

// Ticks; registered with no fields.
class Ticker : public engine::Behaviour {
public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

// Declared ranges and a required reference: refused at load when the file breaks them.
struct Rung {
    int level = 0;
};
VDR_STRUCT(Rung, level);

class Guard : public engine::Behaviour {
public:
    float reach = 1;
    int level = 0;
    std::vector<float> weights;
    std::vector<Rung> rungs;
    engine::Ref<engine::GameObject> post;
};

// A Transform subclass named among an object's components replaces its Transform.
class WideTransform : public engine::Transform {
public:
    float width = 0;
};

// Not registered: a tree holding it cannot be cloned.
class Unlisted : public engine::Component {};

}  // namespace tplt
