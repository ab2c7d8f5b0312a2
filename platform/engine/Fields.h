#pragma once
// Inspector fields: one macro registers a component class by name with the fields that templates
// and scenes may set. It stands at namespace scope in the class's own source file (never in its
// header, so the registration is compiled once), in the class's namespace:
//
//   // ActorMovement.cpp
//   namespace VDR {
//   VDR_COMPONENT(ActorMovement, jumpSpeed, hoverHeight, target);
//   }
//
// Fields must be public. A subclass lists only its own fields after its registered base; the base's
// fields are joined to them when the registry is first read, since the two register from separate
// files in no set order:
//   VDR_DERIVED_COMPONENT(ActorControllerAi, ActorController, aggression);
// Plain structs used as field values declare theirs beside the struct, in its header
// (FieldList.h, which pulls in no JSON):
//   VDR_STRUCT(DamageSpan, min, max);
// A number field, of a component or a struct, may narrow what its type holds; a value outside is
// refused at load (for a list or vector, each element), beside the registration in the source file:
//   VDR_FIELD_RANGE(SpawnStageData, levelCorrection, 0, 255);
// Lists hold at most content::kMaxEntries entries (the file's reader refuses longer ones, see
// system/ContentLimits.h). Reference fields a component cannot work without are refused at load
// when a template or scene leaves them unset or null:
//   VDR_REQUIRED_REFS(ActorControllerAi, stateAi_Attack, stateAi_Patrol);
//
// Project libraries are linked whole (cmake/Valdrune.cmake), so a class that only templates name
// is still registered. The field types must be complete where the macro stands (a Ref<Collider>
// field needs Collider.h).
//
// Field types: bool, integers, float, double, std::string, enums (by number), Vector2/3,
// Vector2Int/3Int, Quaternion ([x,y,z,w] or Euler [x,y,z]), Color/Color32 (array or "#RRGGBB[AA]"),
// AnimationCurve, Gradient, std::vector of any of these, VDR_STRUCT structs, Ref<T> to an object
// or component of the same template, TemplateRef, RecordRef<T>, UIEvent<...> (listeners calling
// methods listed with VDR_METHODS, see Methods.h and ui/UIEvent.h). Other types: specialise
// engine::FieldTraits<T> with `static void Read(const TemplateJson&, T&, const FieldReader&)`.
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/FieldList.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Records.h"
#include "platform/engine/Template.h"
#include "platform/engine/math/AnimationCurve.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Gradient.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/VectorInt.h"

namespace engine {

template <class T>
struct FieldTraits;

namespace detail {

template <class>
inline constexpr bool kAlwaysFalse = false;

// Readers of the fixed-shape types, in Fields.cpp.
void ReadValue(const TemplateJson& j, bool& out, const FieldReader& r);
void ReadValue(const TemplateJson& j, float& out, const FieldReader& r);
void ReadValue(const TemplateJson& j, double& out, const FieldReader& r);
void ReadValue(const TemplateJson& j, std::string& out, const FieldReader& r);
void ReadValue(const TemplateJson& j, Vector2& out, const FieldReader& r);
void ReadValue(const TemplateJson& j, Vector3& out, const FieldReader& r);
void ReadValue(const TemplateJson& j, Vector2Int& out, const FieldReader& r);
void ReadValue(const TemplateJson& j, Vector3Int& out, const FieldReader& r);
void ReadValue(const TemplateJson& j, Quaternion& out, const FieldReader& r);
void ReadValue(const TemplateJson& j, Color& out, const FieldReader& r);
void ReadValue(const TemplateJson& j, Color32& out, const FieldReader& r);
void ReadValue(const TemplateJson& j, AnimationCurve& out, const FieldReader& r);
void ReadValue(const TemplateJson& j, Gradient& out, const FieldReader& r);
void ReadValue(const TemplateJson& j, TemplateRef& out, const FieldReader& r);
long long ReadInteger(const TemplateJson& j, const FieldReader& r, long long min, long long max);
// {"path": "A/B", "component": "Aim"} or "A/B"; null leaves the binding out. False for null.
bool ReadObjectPath(const TemplateJson& j, const FieldReader& r, std::string& path,
                    std::string& componentKey);
// {"record": "ItemData", "id": 12}; false for null.
bool ReadRecordKey(const TemplateJson& j, const FieldReader& r, std::string& type, std::string& id);
// Arrays and objects, read out of line so that registering a component never compiles the JSON
// library: the length of an array (fails on anything else), an element, and each member of an
// object in file order (fails on anything else).
size_t ArraySize(const TemplateJson& j, const FieldReader& r);
const TemplateJson& ArrayElement(const TemplateJson& j, size_t i);
void ForEachMember(const TemplateJson& j, const FieldReader& r,
                   const std::function<void(std::string_view key, const TemplateJson& value)>& visit);
// Members of a JSON object outside `allowed` are typos: fails on the first.
void CheckKeys(const TemplateJson& j, const FieldReader& r, std::initializer_list<std::string_view> allowed);

template <class T>
concept PlainField = requires(const TemplateJson& j, T& v, const FieldReader& r) {
    ReadValue(j, v, r);
};

template <class T>
concept FieldStruct = std::is_class_v<T> && !std::is_base_of_v<Component, T> && requires {
    vdr_fields(static_cast<T*>(nullptr));
};

// A number that content sets inside a field's value: the class or struct its range is kept
// under (VDR_FIELD_RANGE), the member's name, and where it sits below the component, as
// "spawnStages[].levelCorrection".
struct NumberField {
    std::type_index owner;
    std::string member;
    std::string path;
};

// Fields that can tell which numbers their value holds, so a check can find those without a range.
class NumberLister {
public:
    virtual void ListNumbers(std::vector<NumberField>& out) const = 0;

protected:
    ~NumberLister() = default;
};

template <class C, class F, class O>
constexpr bool DeclaredIn(F O::*) {
    return std::is_same_v<C, O>;
}

// Every registered component type, by name.
std::vector<const ComponentType*> AllComponentTypes();

template <class T>
inline constexpr bool kIsVector = false;
template <class E>
inline constexpr bool kIsVector<std::vector<E>> = true;

// Numbers and enums (read by number); vectors, colours and curves are left to their own readers.
template <class F>
void ListNumbers(std::type_index owner, const char* member, const std::string& path,
                 std::vector<NumberField>& out) {
    if constexpr ((std::is_arithmetic_v<F> && !std::is_same_v<F, bool>) || std::is_enum_v<F>) {
        out.push_back({owner, member, path});
    } else if constexpr (kIsVector<F>) {
        ListNumbers<typename F::value_type>(owner, member, path + "[]", out);
    } else if constexpr (FieldStruct<F>) {
        // Looked up under the struct, as FieldReader::Member does.
        std::apply(
            [&](const auto&... f) {
                (ListNumbers<typename std::decay_t<decltype(f)>::type>(typeid(F), f.name, path + "." + f.name,
                                                                       out),
                 ...);
            },
            vdr_fields(static_cast<F*>(nullptr)));
    }
}

template <class T>
void RemapValue(T& value, const RefRemap& map) {
    if constexpr (requires { FieldTraits<T>::Remap(value, map); }) FieldTraits<T>::Remap(value, map);
}

}  // namespace detail

template <class T>
struct FieldTraits {
    static_assert(detail::kAlwaysFalse<T>,
                  "unsupported inspector field type: specialise engine::FieldTraits<T>");
};

template <detail::PlainField T>
struct FieldTraits<T> {
    static void Read(const TemplateJson& j, T& out, const FieldReader& r) { detail::ReadValue(j, out, r); }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldTraits<T> {
    static void Read(const TemplateJson& j, T& out, const FieldReader& r) {
        constexpr auto kTop = static_cast<unsigned long long>(std::numeric_limits<T>::max());
        constexpr long long kMax =
            kTop > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                ? std::numeric_limits<long long>::max()
                : static_cast<long long>(kTop);
        out = static_cast<T>(
            detail::ReadInteger(j, r, static_cast<long long>(std::numeric_limits<T>::min()), kMax));
    }
};

template <class T>
requires std::is_enum_v<T>
struct FieldTraits<T> {
    static void Read(const TemplateJson& j, T& out, const FieldReader& r) {
        std::underlying_type_t<T> raw{};
        FieldTraits<std::underlying_type_t<T>>::Read(j, raw, r);
        out = static_cast<T>(raw);
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static void Read(const TemplateJson& j, std::vector<E>& out, const FieldReader& r) {
        const size_t n = detail::ArraySize(j, r);
        out.clear();
        out.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            E e{};
            if constexpr (std::is_same_v<E, bool>)  // no references, and no element addresses
                FieldTraits<E>::Read(detail::ArrayElement(j, i), e, r.AtIndex(i));
            else
                FieldTraits<E>::Read(detail::ArrayElement(j, i), e, r.template Element<E>(i));
            out.push_back(std::move(e));
        }
    }
    static void Remap(std::vector<E>& v, const RefRemap& map) {
        if constexpr (!std::is_same_v<E, bool>)
            for (E& e : v) detail::RemapValue(e, map);
    }
};

template <detail::FieldStruct T>
struct FieldTraits<T> {
    static void Read(const TemplateJson& j, T& out, const FieldReader& r) {
        const auto fields = vdr_fields(static_cast<T*>(nullptr));
        detail::ForEachMember(j, r, [&](std::string_view key, const TemplateJson& value) {
            bool found = false;
            auto tryField = [&](const auto& f) {
                if (found || key != f.name) return;
                found = true;
                using F = typename std::decay_t<decltype(f)>::type;
                FieldTraits<F>::Read(value, out.*f.member, r.template Member<T>(f.name, f.member));
            };
            std::apply([&](const auto&... f) { (tryField(f), ...); }, fields);
            if (!found) r.At("." + std::string(key)).Fail("unknown field");
        });
    }
    static void Remap(T& v, const RefRemap& map) {
        std::apply([&](const auto&... f) { (detail::RemapValue(v.*f.member, map), ...); },
                   vdr_fields(static_cast<T*>(nullptr)));
    }
};

// "Child/Sub" (the first component of the field's type there) or {"path", "component"}; the path
// is relative to the root of the template the value is written in ("" is that root), in a scene
// it starts with a top-level object's name.
template <class T>
struct FieldTraits<Ref<T>> {
    static void Read(const TemplateJson& j, Ref<T>& out, const FieldReader& r) {
        out.Reset();
        std::string path, key;
        if (!detail::ReadObjectPath(j, r, path, key)) return;
        if constexpr (std::is_same_v<T, GameObject>)
            if (!key.empty()) r.Fail("a GameObject reference names no component");
        Binding& b = r.AddBinding();
        b.path = std::move(path);
        b.componentKey = std::move(key);
        b.wantsGameObject = std::is_same_v<T, GameObject>;
        b.typeName = ComponentRegistry::NameOf(typeid(T));
        b.assign = [](void* slot, Object* target) {
            T* t = dynamic_cast<T*>(target);
            if (t) *static_cast<Ref<T>*>(slot) = Ref<T>(t);
            return t != nullptr;
        };
    }
    static void Remap(Ref<T>& ref, const RefRemap& map) {
        if (T* p = ref.TryGet())
            if (Object* clone = map.Find(p)) ref = Ref<T>(dynamic_cast<T*>(clone));
    }
};

template <class T>
struct FieldTraits<RecordRef<T>> {
    static void Read(const TemplateJson& j, RecordRef<T>& out, const FieldReader& r) {
        std::string type, id;
        out = {};
        if (!detail::ReadRecordKey(j, r, type, id)) return;
        out = RecordRef<T>(std::move(type), id);
        r.AddBinding().resolveRecord = [](void* slot) { static_cast<RecordRef<T>*>(slot)->Resolve(); };
    }
};

namespace detail {

template <class C, class Owner, class F>
class TypedField final : public FieldOps, public NumberLister {
public:
    TypedField(const char* name, F Owner::*member) : FieldOps(name), member_(member) {}

    FieldAssignment Parse(const TemplateJson& j, const FieldReader& reader) const override {
        FieldAssignment a;
        a.field = this;
        auto value = std::make_shared<F>();
        FieldTraits<F>::Read(
            j, *value, reader.ForField(&a.bindings, this).WithRange(FindFieldRange(typeid(Owner), name())));
        a.value = std::move(value);
        return a;
    }
    void* Address(Component& c) const override { return &(static_cast<C&>(c).*member_); }
    void Apply(Component& c, const void* value) const override {
        static_cast<C&>(c).*member_ = *static_cast<const F*>(value);
    }
    void Copy(const Component& from, Component& to) const override {
        static_cast<C&>(to).*member_ = static_cast<const C&>(from).*member_;
    }
    void Remap(Component& c, const RefRemap& map) const override {
        RemapValue(static_cast<C&>(c).*member_, map);
    }
    void ListNumbers(std::vector<NumberField>& out) const override {
        detail::ListNumbers<F>(typeid(Owner), name().c_str(), name(), out);
    }

private:
    F Owner::*member_;
};

// A field reached through a getter and a setter, for components whose setters must run (a
// collider's shape, a rect's anchors, a slider's range).
template <class C, class T, class Get, class Set>
class PropertyField final : public FieldOps, public NumberLister {
public:
    PropertyField(const char* name, Get get, Set set) : FieldOps(name), get_(get), set_(set) {}

    FieldAssignment Parse(const TemplateJson& j, const FieldReader& reader) const override {
        FieldAssignment a;
        a.field = this;
        auto value = std::make_shared<T>();
        FieldTraits<T>::Read(j, *value, reader.WithRange(FindFieldRange(typeid(C), name())));
        a.value = std::move(value);
        return a;
    }
    void Apply(Component& c, const void* value) const override {
        (static_cast<C&>(c).*set_)(*static_cast<const T*>(value));
    }
    void Copy(const Component& from, Component& to) const override {
        // A rect copies its whole layout state at once, so a copy placed later reads the same.
        if constexpr (requires(C & t, const C& f) { t.CopyLayoutFrom(f); })
            static_cast<C&>(to).CopyLayoutFrom(static_cast<const C&>(from));
        else
            (static_cast<C&>(to).*set_)((static_cast<const C&>(from).*get_)());
    }
    void Remap(Component&, const RefRemap&) const override {}
    void ListNumbers(std::vector<NumberField>& out) const override {
        detail::ListNumbers<T>(typeid(C), name().c_str(), name(), out);
    }

private:
    Get get_;
    Set set_;
};

template <class C, class Owner, class F>
std::unique_ptr<FieldOps> MakeFieldOps(const char* name, F Owner::*member) {
    // Fields of one type on one component class share one field class, however many there are.
    if constexpr (std::is_base_of_v<Component, Owner>)
        return std::make_unique<TypedField<Owner, Owner, F>>(name, member);
    else
        return std::make_unique<TypedField<C, Owner, F>>(name, member);
}

// Each field arrives as its own argument rather than in a tuple: a class with dozens of fields
// compiles in a fraction of the time.
template <class C, class... Fields>
bool RegisterComponent(const char* name, std::type_index base, Fields... fields) {
    static_assert(std::is_base_of_v<Component, C>, "VDR_COMPONENT is for components");
    auto t = std::make_unique<ComponentType>();
    t->name = name;
    t->type = typeid(C);
    t->baseType = base;
    t->callbackMask = Component::CallbackMaskFor<C>();
    t->isTransform = std::is_base_of_v<Transform, C>;
    t->isBehaviour = std::is_base_of_v<Behaviour, C>;
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
        t->create = []() -> std::unique_ptr<Component> { return std::make_unique<C>(); };
    t->fields.reserve(sizeof...(fields));
    (t->fields.push_back(std::move(fields)), ...);
    return ComponentRegistry::Add(std::move(t));
}

}  // namespace detail
}  // namespace engine

// Ranges are looked up under the class that declares the member, so a base's field is ranged
// beside the base's registration.
#define VDR_FIELD_RANGE(Class, field, lo, hi)                                       \
    static_assert(::engine::detail::DeclaredIn<Class>(&Class::field),               \
                  #Class "." #field ": range it under the class that declares it"); \
    static_assert((lo) <= (hi), #Class "." #field ": bad range");                   \
    [[maybe_unused]] static const bool vdr_field_range_##Class##_##field =          \
        ::engine::detail::AddFieldRange(typeid(Class), #field, lo, hi)

#define VDR_DETAIL_FIELD_NAME(owner, field) (static_cast<void>(sizeof(&owner::field)), std::string(#field))
#define VDR_REQUIRED_REFS(Class, ...)                                                                 \
    [[maybe_unused]] static const bool vdr_required_refs_##Class = ::engine::detail::AddRequiredRefs( \
        typeid(Class),                                                                                \
        std::vector<std::string>{VDR_DETAIL_FOR_EACH(VDR_DETAIL_FIELD_NAME, Class, __VA_ARGS__)})

#define VDR_DETAIL_FIELD_OPS(owner, field) ::engine::detail::MakeFieldOps<owner>(#field, &owner::field)

#define VDR_COMPONENT(Class, ...)                                                                           \
    [[maybe_unused]] static const bool vdr_component_registered_##Class =                                   \
        ::engine::detail::RegisterComponent<Class>(#Class, typeid(void) __VA_OPT__(, ) VDR_DETAIL_FOR_EACH( \
                                                               VDR_DETAIL_FIELD_OPS, Class, __VA_ARGS__))

#define VDR_DERIVED_COMPONENT(Class, Base, ...)                                                             \
    static_assert(::std::is_base_of_v<Base, Class>, #Class " does not derive from " #Base);                 \
    [[maybe_unused]] static const bool vdr_component_registered_##Class =                                   \
        ::engine::detail::RegisterComponent<Class>(#Class, typeid(Base) __VA_OPT__(, ) VDR_DETAIL_FOR_EACH( \
                                                               VDR_DETAIL_FIELD_OPS, Class, __VA_ARGS__))
