/*
 * Turns a controller's JSON text into an immutable AnimatorController and hands out shared copies
 * by name. Load checks the cache, then the name, reads the file and passes the text to ParseNamed,
 * which runs a one-use reader over the parsed document. The reader goes through parameters, clips
 * and layers in that order, turning names into list indices as it goes, and leaves transitions
 * until the layers are complete. A broken rule throws AnimatorControllerError with the source and
 * the path of the offending field, so a half-filled controller is never returned or cached. The
 * lookups at the end serve hashes at run time.
 */
#include "platform/engine/anim/AnimatorController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/engine/Runtime.h"
#include "platform/engine/anim/StringHash.h"
#include "platform/engine/system/AtomicFile.h"
#include "platform/engine/system/ContentFile.h"
#include "platform/engine/system/Paths.h"

namespace engine {

using nlohmann::json;

// Reads one controller document into an AnimatorController. States are collected first and
// transitions resolved afterwards, so a transition may name a state declared after it.
class AnimatorControllerReader {
public:
    AnimatorControllerReader(AnimatorController& c, const std::string& source) : c_(c), source_(source) {}

    // The order of the sections matters, whatever their order in the document. Clip curves, blend
    // trees and conditions look parameters up at once, so parameters come first; states refer to
    // shared clips by name, so clips come before layers. The document must stay alive and
    // unchanged until this returns, because the pending transitions point into it.
    void Read(const json& root) {
        Expect(root.is_object(), "", "a controller must be a JSON object");
        CheckKeys(root, "", {"parameters", "clips", "layers"});
        if (root.contains("parameters")) ReadParameters(root["parameters"], "parameters");
        if (root.contains("clips")) {
            const json& clips = Array(root["clips"], "clips");
            for (size_t i = 0; i < clips.size(); ++i) {
                std::string p = Index("clips", i);
                // The empty default name makes the check below catch a shared clip without a name;
                // an inline clip would take its state's name instead.
                int idx = ReadClip(clips[i], p, "");
                const std::string& n = c_.clips_[static_cast<size_t>(idx)].name;
                Expect(!n.empty(), p + ".name", "a shared clip needs a name");
                // emplace reports false when the name is already taken, which is how a second clip
                // of the same name is caught.
                Expect(namedClips_.emplace(n, idx).second, p + ".name",
                       "clip \"" + n + "\" is defined twice");
            }
        }
        Expect(root.contains("layers"), "layers", "a controller needs at least one layer");
        const json& layers = Array(root["layers"], "layers");
        Expect(!layers.empty(), "layers", "a controller needs at least one layer");
        for (size_t i = 0; i < layers.size(); ++i) ReadLayer(layers[i], Index("layers", i));
        // Runs after the last layer has been read, so the machine and state lists no longer grow
        // and the reference to the target list stays valid while transitions are appended to it.
        // The kind tells whether the owner index counts machines or states.
        for (auto& p : pendingTransitions_) {
            auto& layer = c_.layers_[static_cast<size_t>(p.layer)];
            auto& into = p.kind == PendingTransitions::Any ? layer.anyStateTransitions
                         : p.kind == PendingTransitions::Entry
                             ? layer.machines[static_cast<size_t>(p.owner)].entryTransitions
                             : layer.states[static_cast<size_t>(p.owner)].transitions;
            ReadTransitionList(p.layer, into, *p.list, p.path, p.kind);
        }
        // Waits until the end because a state's list is extended with the behaviours of its
        // enclosing machines. It must run once per layer: a second pass would append the same
        // indices again.
        for (auto& l : c_.layers_) FinishBehaviourLists(l);
    }

private:
    // Transitions wait for every state of their layer; owners are kept by index because the
    // lists they live in still grow.
    struct PendingTransitions {
        // The kind also decides which fields a transition may have and whether it needs
        // conditions.
        enum Kind { State, Entry, Any } kind;
        int layer;
        int owner;  // state or machine index; unused for any-state transitions
        const json* list;
        std::string path;
    };
    // A machine's default state by name, held back because the states and sub-machines it may name
    // are read after the machine itself is added. The path is kept for the error message.
    struct PendingDefault {
        int layer, machine;
        std::string name, path;
    };

    // Builds "source: path: message", for example "hero.json: layers[0].weight: must be a number".
    // An empty path stands for the document itself and is left out along with its colon.
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw AnimatorControllerError(source_ + ": " + (path.empty() ? "" : path + ": ") + what);
    }
    // Does not return when the check fails, so the code after a call may rely on the condition.
    // The two strings are built before the call even when the check passes, so the expressions
    // that build them must be valid in both cases.
    void Expect(bool ok, const std::string& path, const std::string& what) const {
        if (!ok) Fail(path, what);
    }
    static std::string Index(const std::string& path, size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }
    static std::string Member(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }

    // Needs an object: callers check that first, since reading key() from an array's iterator
    // throws a JSON library exception instead of a controller error. Refusing unknown names turns
    // a misspelt optional field into an error rather than a silent default.
    void CheckKeys(const json& j, const std::string& path, std::initializer_list<const char*> allowed) const {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known =
                std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
            Expect(known, Member(path, it.key()), "unknown field");
        }
    }
    const json& Array(const json& j, const std::string& path) const {
        Expect(j.is_array(), path, "must be an array");
        return j;
    }
    const json& Object(const json& j, const std::string& path) const {
        Expect(j.is_object(), path, "must be an object");
        return j;
    }
    // The fallback covers a missing key alone; a key that is present with null or a string is an
    // error. The contains test must come first, because operator[] on a const JSON object requires
    // the key to exist.
    float Number(const json& j, const std::string& key, const std::string& path, float fallback) const {
        if (!j.contains(key)) return fallback;
        const json& v = j[key];
        Expect(v.is_number(), Member(path, key), "must be a number");
        float f = v.get<float>();
        // Tested after narrowing to float, so a number such as 1e300, finite as a double but
        // beyond a float's range, is refused as well.
        Expect(std::isfinite(f), Member(path, key), "must be finite");
        return f;
    }
    int Integer(const json& j, const std::string& key, const std::string& path, int fallback) const {
        if (!j.contains(key)) return fallback;
        const json& v = j[key];
        // A number written with a fraction part counts as floating point in the JSON library, so
        // 2.0 is refused where 2 is accepted.
        Expect(v.is_number_integer(), Member(path, key), "must be an integer");
        return v.get<int>();
    }
    bool Boolean(const json& j, const std::string& key, const std::string& path, bool fallback) const {
        if (!j.contains(key)) return fallback;
        const json& v = j[key];
        Expect(v.is_boolean(), Member(path, key), "must be true or false");
        return v.get<bool>();
    }
    // A missing optional string comes back empty, so callers that pass required = false treat
    // absent and empty alike.
    std::string String(const json& j, const std::string& key, const std::string& path, bool required) const {
        if (!j.contains(key)) {
            Expect(!required, Member(path, key), "is required");
            return {};
        }
        const json& v = j[key];
        Expect(v.is_string(), Member(path, key), "must be a string");
        return v.get<std::string>();
    }
    // Dots are kept out of names because they separate the parts of a path. With a state called
    // "Sub.Run" allowed, its path would equal that of a state "Run" inside the machine "Sub".
    std::string Name(const json& j, const std::string& path) const {
        std::string n = String(j, "name", path, true);
        Expect(!n.empty() && n.find('.') == std::string::npos, Member(path, "name"),
               "must be non-empty and contain no '.'");
        return n;
    }

    // ---- parameters ----------------------------------------------------------------------

    void ReadParameters(const json& list, const std::string& path) {
        // Called for its check; the returned reference is the list itself.
        Array(list, path);
        for (size_t i = 0; i < list.size(); ++i) {
            std::string p = Index(path, i);
            const json& j = Object(list[i], p);
            CheckKeys(j, p, {"name", "type", "default"});
            AnimatorControllerParameter prm;
            prm.name = String(j, "name", p, true);
            Expect(!prm.name.empty(), Member(p, "name"), "must be non-empty");
            prm.nameHash = AnimatorStringToHash(prm.name);
            std::string type = String(j, "type", p, true);
            if (type == "float") {
                prm.type = AnimatorControllerParameterType::Float;
                prm.defaultFloat = Number(j, "default", p, 0);
            } else if (type == "int") {
                prm.type = AnimatorControllerParameterType::Int;
                prm.defaultInt = Integer(j, "default", p, 0);
            } else if (type == "bool") {
                prm.type = AnimatorControllerParameterType::Bool;
                prm.defaultBool = Boolean(j, "default", p, false);
            } else if (type == "trigger") {
                prm.type = AnimatorControllerParameterType::Trigger;
                // A default on a trigger is refused with its own message, since "default" passes
                // the key check that the four types share.
                Expect(!j.contains("default"), Member(p, "default"), "a trigger has no default");
            } else {
                Fail(Member(p, "type"), "must be \"float\", \"int\", \"bool\" or \"trigger\"");
            }
            // Tested by hash rather than by text, because parameters are looked up by hash alone:
            // two names with one hash could not be told apart later.
            Expect(c_.FindParameter(prm.nameHash) < 0, Member(p, "name"),
                   "parameter \"" + prm.name + "\" is defined twice (or shares its hash)");
            int index = static_cast<int>(c_.parameters_.size());
            c_.parameters_.push_back(std::move(prm));
            auto& idx = c_.parameterIndex_;
            // Keeps the index sorted by hash, which FindParameter's binary search depends on. With
            // entries (5, 0) and (9, 1), a third parameter with hash 7 goes between them as (7,
            // 2). The parameter list itself stays in document order, so indices already handed out
            // remain right. The 0 in the search pair never decides, because equal hashes were
            // refused above.
            auto at = std::lower_bound(idx.begin(), idx.end(), std::pair{c_.parameters_.back().nameHash, 0});
            idx.insert(at, {c_.parameters_.back().nameHash, index});
        }
    }

    // Resolves a required field that names a parameter to its index and checks that its type is
    // one the caller can use. The controller then stores the index, so the parameter list must not
    // be reordered afterwards.
    int Parameter(const json& j, const std::string& key, const std::string& path,
                  std::initializer_list<AnimatorControllerParameterType> types) const {
        std::string n = String(j, key, path, true);
        int idx = c_.FindParameter(AnimatorStringToHash(n));
        Expect(idx >= 0, Member(path, key), "no parameter \"" + n + "\"");
        auto t = c_.parameters_[static_cast<size_t>(idx)].type;
        Expect(std::find(types.begin(), types.end(), t) != types.end(), Member(path, key),
               "parameter \"" + n + "\" has the wrong type here");
        return idx;
    }

    // ---- clips -----------------------------------------------------------------------------

    AnimationCurve Curve(const json& keys, const std::string& path) const {
        // Turns a key list into a curve in two passes: the first checks and collects the keys, the
        // second fills in tangents, which need both neighbours to be known.
        Expect(keys.is_array() && !keys.empty(), path, "must be a non-empty array of [time, value] keys");
        std::vector<Keyframe> out;
        for (size_t i = 0; i < keys.size(); ++i) {
            std::string p = Index(path, i);
            const json& k = keys[i];
            Expect(k.is_array() && (k.size() == 2 || k.size() == 4), p,
                   "a key is [time, value] or [time, value, in, out]");
            for (auto& v : k)
                Expect(v.is_number() && std::isfinite(v.get<float>()), p, "key values must be numbers");
            Keyframe kf(k[0].get<float>(), k[1].get<float>());
            Expect(kf.time >= 0 && kf.time <= 1, p, "key time is normalised: 0 to 1");
            // Strictly rising times put the keys in order and also keep the slope below from
            // dividing by zero.
            Expect(out.empty() || kf.time > out.back().time, p, "key times must increase");
            if (k.size() == 4) {
                kf.inTangent = k[2].get<float>();
                kf.outTangent = k[3].get<float>();
            }
            out.push_back(kf);
        }
        // Two-number keys are joined by straight segments.
        for (size_t i = 0; i < out.size(); ++i) {
            // A four-number key keeps the tangents it was given, even beside two-number keys.
            if (keys[i].size() == 4) continue;
            auto slope = [&](size_t a, size_t b) {
                return (out[b].value - out[a].value) / (out[b].time - out[a].time);
            };
            // Each side takes the slope of the segment it touches, and an end key copies its one
            // segment to both sides. Keys (0, 0), (0.5, 1), (1, 0) give slopes 2 and -2: the first
            // key gets 2 and 2, the middle one 2 in and -2 out, the last -2 and -2. A lone key
            // gets 0 on both sides.
            out[i].inTangent = i > 0 ? slope(i - 1, i) : (out.size() > 1 ? slope(0, 1) : 0.f);
            out[i].outTangent = i + 1 < out.size() ? slope(i, i + 1) : out[i].inTangent;
        }
        return AnimationCurve(std::move(out));
    }

    // Appends the clip to the controller's list and returns its index. Shared and inline clips go
    // into the same list, which is only ever appended to, so an index stays valid while references
    // into the list may not.
    int ReadClip(const json& j, const std::string& path, const std::string& defaultName) {
        Object(j, path);
        CheckKeys(j, path, {"name", "length", "loop", "events", "rootMotion", "curves"});
        AnimationClip clip;
        clip.name = j.contains("name") ? String(j, "name", path, true) : defaultName;
        // Checked separately because Number would quietly fill in its fallback for a missing
        // length.
        Expect(j.contains("length"), Member(path, "length"), "is required");
        clip.length = Number(j, "length", path, 1);
        Expect(clip.length > 0, Member(path, "length"), "must be above 0");
        clip.loop = Boolean(j, "loop", path, false);
        if (j.contains("events")) {
            std::string ep = Member(path, "events");
            const json& evs = Array(j["events"], ep);
            for (size_t i = 0; i < evs.size(); ++i) {
                std::string p = Index(ep, i);
                const json& e = Object(evs[i], p);
                CheckKeys(e, p, {"time", "function", "float", "int", "string", "object"});
                ClipEvent ce;
                Expect(e.contains("time"), Member(p, "time"), "is required");
                ce.normalizedTime = Number(e, "time", p, 0);
                Expect(ce.normalizedTime >= 0 && ce.normalizedTime <= 1, Member(p, "time"),
                       "event time is normalised: 0 to 1");
                ce.event.functionName = String(e, "function", p, true);
                Expect(!ce.event.functionName.empty(), Member(p, "function"), "must be non-empty");
                ce.event.floatParameter = Number(e, "float", p, 0);
                ce.event.intParameter = Integer(e, "int", p, 0);
                ce.event.stringParameter = String(e, "string", p, false);
                ce.event.objectReferenceParameter = String(e, "object", p, false);
                // Seconds from the start of the clip, derived from the normalised time: 0.25 in a
                // clip of 2 seconds becomes 0.5. The length has to be read before the events for
                // this.
                ce.event.time = ce.normalizedTime * clip.length;
                clip.events.push_back(std::move(ce));
            }
            // Events may be written in any order and end up in order of time. The sort is stable,
            // so events at the same time keep the order of the document.
            std::stable_sort(
                clip.events.begin(), clip.events.end(),
                [](const ClipEvent& a, const ClipEvent& b) { return a.normalizedTime < b.normalizedTime; });
        }
        if (j.contains("rootMotion")) {
            std::string rp = Member(path, "rootMotion");
            const json& rm = Object(j["rootMotion"], rp);
            CheckKeys(rm, rp, {"x", "y", "z", "yaw"});
            clip.hasRootMotion = true;
            // The two arrays run in parallel, so their order must match. An axis that is left out
            // gets a constant curve, which means an empty "rootMotion" object still marks the clip
            // as having root motion and fills the four curves.
            AnimationCurve* targets[] = {&clip.rootX, &clip.rootY, &clip.rootZ, &clip.rootYaw};
            const char* keys[] = {"x", "y", "z", "yaw"};
            for (int k = 0; k < 4; ++k)
                *targets[k] = rm.contains(keys[k]) ? Curve(rm[keys[k]], Member(rp, keys[k]))
                                                   : AnimationCurve::Constant(0, 1, 0);
        }
        if (j.contains("curves")) {
            std::string cp = Member(path, "curves");
            const json& cs = Object(j["curves"], cp);
            for (auto it = cs.begin(); it != cs.end(); ++it) {
                std::string p = Member(cp, it.key());
                // The field's name is the parameter's name, and what is stored is the parameter's
                // index. This lookup is one reason parameters must be read before any clip.
                int idx = c_.FindParameter(AnimatorStringToHash(it.key()));
                Expect(idx >= 0 && c_.parameters_[static_cast<size_t>(idx)].type ==
                                       AnimatorControllerParameterType::Float,
                       p, "a curve drives a float parameter of the same name");
                clip.curves.push_back({idx, Curve(it.value(), p)});
            }
        }
        c_.clips_.push_back(std::move(clip));
        return static_cast<int>(c_.clips_.size()) - 1;
    }

    // A string picks a shared clip, and several states then hold the same index. Anything else is
    // read as an inline clip, a new list entry for each use; it is not added to the named clips,
    // so other states cannot refer to it by name. Values that are neither string nor object fail
    // inside ReadClip.
    int ClipReference(const json& j, const std::string& path, const std::string& defaultName) {
        if (j.is_string()) {
            auto it = namedClips_.find(j.get<std::string>());
            Expect(it != namedClips_.end(), path, "no clip \"" + j.get<std::string>() + "\" in \"clips\"");
            return it->second;
        }
        return ReadClip(j, path, defaultName);
    }

    // ---- behaviours ------------------------------------------------------------------------

    std::vector<int> ReadBehaviours(const json& j, const std::string& path) {
        // Adds the definitions to one list for the whole controller and returns their indices, in
        // document order. A missing field gives an empty list.
        std::vector<int> out;
        if (!j.contains("behaviours")) return out;
        std::string bp = Member(path, "behaviours");
        const json& list = Array(j["behaviours"], bp);
        for (size_t i = 0; i < list.size(); ++i) {
            std::string p = Index(bp, i);
            const json& b = Object(list[i], p);
            CheckKeys(b, p, {"class", "fields"});
            BehaviourDefinition def;
            def.className = String(b, "class", p, true);
            // The class must therefore be registered before a controller that uses it is parsed.
            Expect(StateMachineBehaviour::IsRegistered(def.className), Member(p, "class"),
                   "no state behaviour class \"" + def.className + "\"");
            if (b.contains("fields")) {
                std::string fp = Member(p, "fields");
                const json& fields = Object(b["fields"], fp);
                for (auto it = fields.begin(); it != fields.end(); ++it) {
                    const json& v = it.value();
                    // The integer test has to come before the general number test, which is also
                    // true for integers: 3 is stored as a 64-bit integer, 3.0 as a double.
                    if (v.is_boolean())
                        def.fields.Add(it.key(), v.get<bool>());
                    else if (v.is_number_integer())
                        def.fields.Add(it.key(), v.get<std::int64_t>());
                    else if (v.is_number())
                        def.fields.Add(it.key(), v.get<double>());
                    else if (v.is_string())
                        def.fields.Add(it.key(), v.get<std::string>());
                    else
                        Fail(Member(fp, it.key()), "must be a boolean, number or string");
                }
                // A trial instance checks names and types now rather than when an actor spawns.
                BehaviourFields trial = def.fields;
                // Works on a copy, so the definition's own fields are not marked as read. The
                // class's creation and its ReadFields run here at parse time, without an animator
                // playing, and must cope with that. Any standard exception is reported as a
                // controller error at the "fields" path; names the class left unread are reported
                // after it.
                try {
                    StateMachineBehaviour::Create(def.className)->ReadFields(trial);
                } catch (const std::exception& e) {
                    Fail(fp, e.what());
                }
                if (const std::string* unread = trial.FirstUnread())
                    Fail(Member(fp, *unread), "\"" + def.className + "\" has no such field");
            }
            out.push_back(static_cast<int>(c_.behaviours_.size()));
            c_.behaviours_.push_back(std::move(def));
        }
        return out;
    }

    // ---- layers, machines and states -------------------------------------------------------

    void ReadLayer(const json& j, const std::string& path) {
        // One JSON object describes both the layer and its root state machine, so the allowed keys
        // mix the two. "entryTransitions" is not among them: the root machine has just its
        // default, while sub-machines may have entry transitions as well.
        Object(j, path);
        CheckKeys(j, path,
                  {"name", "weight", "masked", "ikPass", "defaultState", "states", "stateMachines",
                   "behaviours", "anyStateTransitions"});
        AnimatorControllerLayer layer;
        layer.name = Name(j, path);
        for (auto& other : c_.layers_)
            Expect(other.name != layer.name, Member(path, "name"),
                   "layer \"" + layer.name + "\" is defined twice");
        // A weight outside the range is clamped rather than refused: 1.5 becomes 1.
        layer.defaultWeight = std::clamp(Number(j, "weight", path, 1), 0.f, 1.f);
        layer.masked = Boolean(j, "masked", path, false);
        layer.ikPass = Boolean(j, "ikPass", path, false);
        // The layer must be in the list before its machine is read, because ReadMachine and
        // ReadState write to it through its index. No other layer is added meanwhile, so the name
        // passed on by reference stays valid.
        c_.layers_.push_back(std::move(layer));
        int li = static_cast<int>(c_.layers_.size()) - 1;
        ReadMachine(li, j, path, -1, c_.layers_.back().name);
        if (j.contains("anyStateTransitions"))
            Defer(PendingTransitions::Any, li, -1, j, "anyStateTransitions", path);
    }

    int ReadMachine(int li, const json& j, const std::string& path, int parent,
                    const std::string& machinePath) {
        // This reference holds through the recursion since the layer list does not grow here. The
        // machine list does grow, which is why the machine is referred to by index from here on.
        auto& layer = c_.layers_[static_cast<size_t>(li)];
        AnimatorStateMachine m;
        m.name = parent < 0 ? layer.name : Name(j, path);
        m.path = machinePath;
        m.pathHash = AnimatorStringToHash(machinePath);
        m.parent = parent;
        m.behaviours = ReadBehaviours(j, path);
        // The machine is added before its children, so a parent's index is lower than those of its
        // sub-machines and the root is index 0. Resolve relies on the latter.
        int mi = static_cast<int>(layer.machines.size());
        layer.machines.push_back(std::move(m));
        if (j.contains("states")) {
            std::string sp = Member(path, "states");
            const json& states = Array(j["states"], sp);
            for (size_t i = 0; i < states.size(); ++i)
                ReadState(li, mi, states[i], Index(sp, i), machinePath);
        }
        if (j.contains("stateMachines")) {
            std::string mp = Member(path, "stateMachines");
            const json& subs = Array(j["stateMachines"], mp);
            for (size_t i = 0; i < subs.size(); ++i) {
                std::string p = Index(mp, i);
                // Sub-machines are checked here and not at the top of ReadMachine, because the
                // root arrives with the wider set of keys that ReadLayer has already checked.
                Object(subs[i], p);
                CheckKeys(
                    subs[i], p,
                    {"name", "defaultState", "entryTransitions", "behaviours", "states", "stateMachines"});
                // Paths grow from the layer's name: a machine "Air" in the layer "Base" becomes
                // "Base.Air", and its state "Fall" becomes "Base.Air.Fall". The hashes are taken
                // from these full paths.
                ReadMachine(li, subs[i], p, mi, machinePath + "." + Name(subs[i], p));
            }
        }
        // A sub-machine counts as content too. It has to pass the same check, so there is at least
        // one state somewhere below.
        bool hasChildren = (j.contains("states") && !j["states"].empty()) ||
                           (j.contains("stateMachines") && !j["stateMachines"].empty());
        Expect(hasChildren, path, "a state machine needs at least one state");
        Expect(j.contains("defaultState"), Member(path, "defaultState"), "is required");
        // Both lists of names wait: the default until the end of this layer, the entry transitions
        // until the end of the document.
        pendingDefaults_.push_back(
            {li, mi, String(j, "defaultState", path, true), Member(path, "defaultState")});
        if (j.contains("entryTransitions"))
            Defer(PendingTransitions::Entry, li, mi, j, "entryTransitions", path);
        // Defaults are resolved once the whole layer is known.
        if (parent < 0) ResolveDefaults(li);
        return mi;
    }

    void ReadState(int li, int mi, const json& j, const std::string& path, const std::string& machinePath) {
        Object(j, path);
        CheckKeys(j, path,
                  {"name", "tag", "speed", "speedParameter", "clip", "blendTree", "length", "transitions",
                   "behaviours"});
        AnimatorState s;
        s.name = Name(j, path);
        s.path = machinePath + "." + s.name;
        // Compares full paths, so two machines of a layer may each have a "Run"; the short name is
        // then ambiguous as a destination and needs its path.
        for (auto& other : c_.layers_[static_cast<size_t>(li)].states)
            Expect(other.path != s.path, Member(path, "name"), "state \"" + s.path + "\" is defined twice");
        // Both hashes are stored because FindState accepts either one, trying the full path first.
        s.shortNameHash = AnimatorStringToHash(s.name);
        s.fullPathHash = AnimatorStringToHash(s.path);
        s.tag = String(j, "tag", path, false);
        s.tagHash = AnimatorStringToHash(s.tag);
        s.speed = Number(j, "speed", path, 1);
        if (j.contains("speedParameter"))
            s.speedParameter = Parameter(j, "speedParameter", path, {AnimatorControllerParameterType::Float});
        s.machine = mi;
        // A state plays a clip, plays a blend tree, or has no motion at all. The last kind takes
        // its own "length", 1 by default; for the other two that field is refused because the
        // clips set the length.
        Expect(!(j.contains("clip") && j.contains("blendTree")), path,
               "a state has a clip or a blend tree, not both");
        if (j.contains("clip")) {
            s.motion.kind = AnimatorMotion::Kind::Clip;
            s.motion.clip = ClipReference(j["clip"], Member(path, "clip"), s.name);
            Expect(!j.contains("length"), Member(path, "length"),
                   "a state with a clip takes the clip's length");
        } else if (j.contains("blendTree")) {
            std::string bp = Member(path, "blendTree");
            const json& bt = Object(j["blendTree"], bp);
            CheckKeys(bt, bp, {"parameter", "children"});
            s.motion.kind = AnimatorMotion::Kind::BlendTree1D;
            s.motion.parameter = Parameter(bt, "parameter", bp, {AnimatorControllerParameterType::Float});
            Expect(bt.contains("children"), Member(bp, "children"), "is required");
            std::string cp = Member(bp, "children");
            const json& children = Array(bt["children"], cp);
            Expect(!children.empty(), cp, "a blend tree needs at least one child");
            for (size_t i = 0; i < children.size(); ++i) {
                std::string p = Index(cp, i);
                Object(children[i], p);
                CheckKeys(children[i], p, {"clip", "threshold"});
                Expect(children[i].contains("clip"), Member(p, "clip"), "is required");
                AnimatorMotion::Child child{ClipReference(children[i]["clip"], Member(p, "clip"), s.name),
                                            Number(children[i], "threshold", p, 0)};
                // Strict order leaves a gap above zero between neighbours. A missing threshold
                // reads as 0, so of two children without one the second is refused.
                Expect(s.motion.children.empty() || child.threshold > s.motion.children.back().threshold,
                       Member(p, "threshold"), "thresholds must increase");
                s.motion.children.push_back(child);
            }
            Expect(!j.contains("length"), Member(path, "length"), "a blend tree takes its clips' lengths");
        } else {
            s.length = Number(j, "length", path, 1);
            Expect(s.length > 0, Member(path, "length"), "must be above 0");
        }
        s.behaviours = ReadBehaviours(j, path);
        auto& layer = c_.layers_[static_cast<size_t>(li)];
        // The state goes into the list before its transitions are deferred, as its position there
        // is the owner index. The local s has been moved from and must not be used after this.
        layer.states.push_back(std::move(s));
        if (j.contains("transitions"))
            Defer(PendingTransitions::State, li, static_cast<int>(layer.states.size()) - 1, j, "transitions",
                  path);
    }

    // A destination: "State" or "Sub.State" from the layer's root, or a short name that is
    // unique in the layer; a machine is entered through its entry.
    void Resolve(int li, const std::string& name, const std::string& path, int& state, int& machine) const {
        // Looks for the full path first and falls back to short names. In the layer "Base", "Run"
        // means "Base.Run" if that exists, even when "Base.Air.Run" does too; without it, a single
        // "Run" deeper down is found, and two of them are an error. The layer's own name is not
        // part of what the document writes. The result is an index in state or machine, with -1
        // for what did not match.
        const auto& layer = c_.layers_[static_cast<size_t>(li)];
        state = machine = -1;
        std::string full = layer.name + "." + name;
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].path == full) state = static_cast<int>(i);
        for (size_t i = 1; i < layer.machines.size(); ++i)
            if (layer.machines[i].path == full) machine = static_cast<int>(i);
        if (state >= 0 || machine >= 0) return;
        // States and machines are counted together, so a state and a machine that share a short
        // name are ambiguous too. A dotted name cannot match here, since names contain no dots,
        // and ends as "no state".
        int found = 0;
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == name) state = static_cast<int>(i), ++found;
        // Starts at 1 to leave out the root machine, which carries the layer's name. A state named
        // like its layer is therefore not ambiguous, and the root cannot be a destination.
        for (size_t i = 1; i < layer.machines.size(); ++i)
            if (layer.machines[i].name == name) machine = static_cast<int>(i), ++found;
        Expect(found > 0, path, "no state or state machine \"" + name + "\" in layer \"" + layer.name + "\"");
        Expect(found == 1, path,
               "\"" + name + "\" is ambiguous in layer \"" + layer.name + "\": give its path");
    }

    void ResolveDefaults(int li) {
        for (auto& d : pendingDefaults_) {
            if (d.layer != li) continue;
            auto& m = c_.layers_[static_cast<size_t>(li)].machines[static_cast<size_t>(d.machine)];
            Resolve(li, d.name, d.path, m.defaultState, m.defaultMachine);
            // The containment check further down would refuse this as well; testing it first gives
            // the clearer message.
            Expect(m.defaultMachine != d.machine, d.path, "a machine cannot default to itself");
            // A default must lie inside its machine.
            int inner =
                m.defaultState >= 0
                    ? c_.layers_[static_cast<size_t>(li)].states[static_cast<size_t>(m.defaultState)].machine
                    : c_.layers_[static_cast<size_t>(li)]
                          .machines[static_cast<size_t>(m.defaultMachine)]
                          .parent;
            // The default has to be a direct child. To start in a state two levels down, a machine
            // defaults to the sub-machine and that one to the state. Each step through default
            // machines thus goes one level deeper, so following them cannot loop.
            Expect(inner == d.machine, d.path, "the default state must belong to this state machine");
        }
        std::erase_if(pendingDefaults_, [&](const PendingDefault& d) { return d.layer == li; });
    }

    // Reads one test of a transition. The parameter is resolved first because its type decides
    // which modes and which kind of threshold are allowed.
    AnimatorCondition ReadCondition(const json& j, const std::string& path) const {
        Object(j, path);
        CheckKeys(j, path, {"parameter", "mode", "threshold"});
        using T = AnimatorControllerParameterType;
        AnimatorCondition c;
        c.parameter = Parameter(j, "parameter", path, {T::Float, T::Int, T::Bool, T::Trigger});
        T type = c_.parameters_[static_cast<size_t>(c.parameter)].type;
        bool flag = type == T::Bool || type == T::Trigger;
        // The mode may be left out for bools and triggers, where it means "if"; ints and floats
        // must name one.
        std::string mode = String(j, "mode", path, !flag);
        if (mode.empty() || mode == "if")
            c.mode = AnimatorConditionMode::If;
        else if (mode == "ifNot")
            c.mode = AnimatorConditionMode::IfNot;
        else if (mode == "greater")
            c.mode = AnimatorConditionMode::Greater;
        else if (mode == "less")
            c.mode = AnimatorConditionMode::Less;
        else if (mode == "equals")
            c.mode = AnimatorConditionMode::Equals;
        else if (mode == "notEqual")
            c.mode = AnimatorConditionMode::NotEqual;
        else
            Fail(Member(path, "mode"), "must be if, ifNot, greater, less, equals or notEqual");
        bool isFlagMode = c.mode == AnimatorConditionMode::If || c.mode == AnimatorConditionMode::IfNot;
        bool isEquality =
            c.mode == AnimatorConditionMode::Equals || c.mode == AnimatorConditionMode::NotEqual;
        // Bools and triggers take if and ifNot; ints take greater, less, equals and notEqual;
        // floats take just greater and less, as exact equality on floats is refused.
        Expect(
            flag == isFlagMode && (!isEquality || type == T::Int), Member(path, "mode"),
            "mode \"" + (mode.empty() ? std::string("if") : mode) + "\" does not suit this parameter's type");
        Expect(type != T::Trigger || c.mode == AnimatorConditionMode::If, Member(path, "mode"),
               "a trigger can only be tested set");
        // An int parameter needs a whole-number threshold, so 1.5 is refused there, though it is
        // stored as a float like the others. A missing threshold means 0.
        if (isFlagMode)
            Expect(!j.contains("threshold"), Member(path, "threshold"), "a flag test has no threshold");
        else
            c.threshold = type == T::Int ? static_cast<float>(Integer(j, "threshold", path, 0))
                                         : Number(j, "threshold", path, 0);
        return c;
    }

    // Appends in document order, which has to be kept because transitions are tried in list order.
    // Defer has already checked that the list is an array.
    void ReadTransitionList(int li, std::vector<AnimatorTransition>& into, const json& list,
                            const std::string& path, PendingTransitions::Kind kind) const {
        for (size_t i = 0; i < list.size(); ++i) {
            std::string p = Index(path, i);
            const json& j = Object(list[i], p);
            // The fields differ by kind. An entry transition has neither timing nor blending, and
            // an any-state transition has no exit time; what a kind does not accept keeps the
            // default set below.
            if (kind == PendingTransitions::Entry)
                CheckKeys(j, p, {"to", "conditions"});
            else if (kind == PendingTransitions::Any)
                CheckKeys(j, p,
                          {"to", "conditions", "duration", "fixedDuration", "offset", "interruption",
                           "canTransitionToSelf"});
            else
                CheckKeys(
                    j, p,
                    {"to", "conditions", "exitTime", "duration", "fixedDuration", "offset", "interruption"});
            AnimatorTransition t;
            // Searches the transition's own layer, so a transition cannot lead into another layer.
            // It may go to any state or sub-machine there, including ones declared later.
            Resolve(li, String(j, "to", p, true), Member(p, "to"), t.destinationState, t.destinationMachine);
            if (j.contains("conditions")) {
                std::string cp = Member(p, "conditions");
                const json& cs = Array(j["conditions"], cp);
                for (size_t k = 0; k < cs.size(); ++k)
                    t.conditions.push_back(ReadCondition(cs[k], Index(cp, k)));
            }
            // Presence is stored apart from the value because 0 is a valid exit time: "exitTime":
            // 0 sets the flag, while a missing field leaves it off with the same 0.
            t.hasExitTime = j.contains("exitTime");
            t.exitTime = Number(j, "exitTime", p, 0);
            Expect(t.exitTime >= 0, Member(p, "exitTime"), "must be 0 or more");
            // Without a condition or an exit time nothing would say when to leave the state. Entry
            // transitions are exempt from both checks, so one without conditions is accepted.
            Expect(kind != PendingTransitions::State || t.hasExitTime || !t.conditions.empty(), p,
                   "a transition needs conditions or an exit time");
            Expect(kind != PendingTransitions::Any || !t.conditions.empty(), p,
                   "an any-state transition needs conditions");
            t.duration = Number(j, "duration", p, 0);
            Expect(t.duration >= 0, Member(p, "duration"), "must be 0 or more");
            t.hasFixedDuration = Boolean(j, "fixedDuration", p, true);
            t.offset = Number(j, "offset", p, 0);
            Expect(t.offset >= 0 && t.offset <= 1, Member(p, "offset"), "is normalised: 0 to 1");
            // A missing field arrives as an empty string and means the same as "none".
            std::string intr = String(j, "interruption", p, false);
            Expect(intr.empty() || intr == "none" || intr == "next", Member(p, "interruption"),
                   "must be \"none\" or \"next\"");
            t.interruptionSource =
                intr == "next" ? TransitionInterruptionSource::Next : TransitionInterruptionSource::None;
            t.canTransitionToSelf = Boolean(j, "canTransitionToSelf", p, true);
            into.push_back(std::move(t));
        }
    }

    // Checks at once that the field is an array, but leaves its contents for later. Array returns
    // the reference it was given, so the stored pointer leads into the caller's document and not
    // to a copy. Callers make sure the key exists.
    void Defer(PendingTransitions::Kind kind, int li, int owner, const json& j, const char* key,
               const std::string& path) {
        std::string p = Member(path, key);
        pendingTransitions_.push_back({kind, li, owner, &Array(j[key], p), p});
    }

    // Walks from the state's own machine up to the root and appends each machine's behaviours
    // after the state's own. If the root has behaviour 0, a sub-machine 1 and a state in it 2, the
    // state ends with 2, 1, 0. An index that appears in several states refers to one shared
    // definition.
    void FinishBehaviourLists(AnimatorControllerLayer& layer) {
        for (auto& s : layer.states)
            for (int m = s.machine; m >= 0; m = layer.machines[static_cast<size_t>(m)].parent)
                for (int b : layer.machines[static_cast<size_t>(m)].behaviours) s.behaviours.push_back(b);
    }

    AnimatorController& c_;
    // A reference and not a copy: the string must outlive the reader. ParseNamed meets this by
    // keeping the reader local.
    const std::string& source_;
    std::unordered_map<std::string, int> namedClips_;
    std::vector<PendingTransitions> pendingTransitions_;
    std::vector<PendingDefault> pendingDefaults_;
};

// ---- AnimatorController ------------------------------------------------------------------

namespace {
// The map is created on first use, and the static flag makes the reset hook register once, at that
// same moment. The lambda needs no capture because the map is static. Nothing here locks, so calls
// that reach the map must come from one thread at a time.
std::unordered_map<std::string, std::shared_ptr<const AnimatorController>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> cache;
    static bool reset = Runtime::OnReset([] { cache.clear(); });
    (void)reset;
    return cache;
}

// Accepts letters, digits, '_' and '-', and refuses an empty name. With no dots or slashes, "../x"
// fails. The parameter is an unsigned char because isalnum is undefined for negative values, which
// a plain char may hold for bytes above 127.
bool IsPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}
}  // namespace

// For text that comes from no named file: source serves both as the prefix of error messages and
// as the controller's name. The result is not cached.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text,
                                                                    const std::string& source) {
    return ParseNamed(text, source, source);
}

// Source and name are separate so that Load can show the file's path in errors while the
// controller keeps its plain name. Both JSON failures are turned into AnimatorControllerError, so
// callers have one type to catch for bad content.
std::shared_ptr<AnimatorController> AnimatorController::ParseNamed(std::string_view text,
                                                                   const std::string& source,
                                                                   const std::string& name) {
    json root;
    try {
        root = ParseContentJson(text);
    } catch (const json::parse_error& e) {
        throw AnimatorControllerError(source + ": not valid JSON: " + e.what());
    } catch (const JsonLimitError& e) {
        throw AnimatorControllerError(source + ": not valid JSON: " + e.what());
    }
    auto c = std::make_shared<AnimatorController>();
    // The reader fills the controller in place. If Read throws, the shared pointer goes out of
    // scope and the partly filled controller goes with it.
    AnimatorControllerReader reader(*c, source);
    reader.Read(root);
    c->name_ = name;
    return c;
}

// Later calls with the same name return the same object without touching the disk, so changes to
// the file show after the cache is cleared. The lookup can come before the name check because
// names are stored only after passing it.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    // The name comes from templates: it must not reach outside the controllers folder.
    if (!IsPlainName(name))
        throw AnimatorControllerError("animator controller name \"" + name + "\" is not a plain name");
    std::filesystem::path file = Paths::ContentDir() / "animators" / (name + ".json");
    std::string text, error;
    if (ReadWholeFile(file, text, &error) != ReadStatus::Ok)
        throw AnimatorControllerError(file.string() + ": cannot be read" +
                                      (error.empty() ? "" : ": " + error));
    // A failure here throws before anything is stored, so the next call reads the file again
    // instead of finding a bad entry.
    std::shared_ptr<const AnimatorController> parsed = ParseNamed(text, file.string(), name);
    cache.emplace(name, parsed);
    return parsed;
}

// Drops the cache's own references. Controllers still held elsewhere live on, and the next Load of
// such a name builds a new, separate object.
void AnimatorController::ClearCache() {
    Cache().clear();
}

// Binary search over the index sorted by hash; returns the position in the parameter list, or -1
// when no parameter has this hash. lower_bound may stop at the next larger hash, hence the
// equality test before the result is used.
int AnimatorController::FindParameter(int nameHash) const {
    auto it = std::lower_bound(parameterIndex_.begin(), parameterIndex_.end(), std::pair{nameHash, 0},
                               [](const auto& a, const auto& b) { return a.first < b.first; });
    return it != parameterIndex_.end() && it->first == nameHash ? it->second : -1;
}

// The full path is tried on every state before any short name, so an exact path is never hidden by
// an earlier state's short name. A short name shared by several states gives the first in the
// list, where a machine's own states come before those of its sub-machines. An unknown hash or a
// layer out of range gives -1.
int AnimatorController::FindState(int layer, int hash) const {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
    const auto& states = layers_[static_cast<size_t>(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].fullPathHash == hash) return static_cast<int>(i);
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].shortNameHash == hash) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
