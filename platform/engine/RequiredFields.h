#pragma once
// Fields every template or scene must set, each with a check of the value it sets; a file that
// leaves one out, or sets a value its check refuses, is refused at load naming the file, the
// object and the field. Declared beside the component's registration in its source file:
//   VDR_REQUIRED_FIELD(AudioSource, output, AudioMixer::CheckRoute);
// A field a file may leave out, checked when it sets it:
//   VDR_FIELD_CHECK(SceneParticleSystemsContainer, packs, CheckPacks);
// The check takes the field's type and returns what is wrong, empty when nothing.
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/Fields.h"

namespace engine::detail {

using FieldValueCheck = std::string (*)(const void* value);
struct RequiredField {
    std::string name;
    FieldValueCheck check;
    bool required = true;  // else checked only where a file sets it
};
bool AddRequiredField(std::type_index owner, std::string field, FieldValueCheck check, bool required = true);
const std::vector<RequiredField>* FindRequiredFields(std::type_index owner);

}  // namespace engine::detail

#define VDR_FIELD_CHECK_AS(Class, field, check, required)                           \
    static_assert(::engine::detail::DeclaredIn<Class>(&Class::field),               \
                  #Class "." #field ": check it under the class that declares it"); \
    [[maybe_unused]] static const bool vdr_required_field_##Class##_##field =       \
        ::engine::detail::AddRequiredField(                                         \
            typeid(Class), #field,                                                  \
            [](const void* v) -> std::string {                                      \
                return check(*static_cast<const decltype(Class::field)*>(v));       \
            },                                                                      \
            required)

#define VDR_REQUIRED_FIELD(Class, field, check) VDR_FIELD_CHECK_AS(Class, field, check, true)
#define VDR_FIELD_CHECK(Class, field, check) VDR_FIELD_CHECK_AS(Class, field, check, false)
