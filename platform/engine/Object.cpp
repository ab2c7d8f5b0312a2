/*
 * Ties each object to a heap block that handles share, so they can tell when it is gone, and
 * counts objects made and destroyed.
 */
#include "platform/engine/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {
namespace {
int gNextId = 1;
long long gDestroyed = 0;
}  // namespace

// The count starts at 1 for the object's own hold on the block.
Object::Object() : life_(new detail::LifeBlock{this, 1}), id_(gNextId++) {}

Object::~Object() {
    ++gDestroyed;
    life_->object = nullptr;
    // Handles still left keep the block; the last one to release deletes it.
    if (--life_->refs == 0) delete life_;
}

long long Object::Created() {
    return gNextId - 1;
}

long long Object::Destroyed() {
    return gDestroyed;
}

namespace detail {
void ThrowMissing(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string typeName = status == 0 && name ? name.get() : type.name();
    throw MissingReferenceError("The object of type '" + typeName +
                                "' has been destroyed but you are still trying to access it.");
}
}  // namespace detail

}  // namespace engine
