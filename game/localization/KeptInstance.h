#pragma once
// The kept instance of a singleton component type; a clean world drops it.
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace VDR {

template <class T>
engine::Ref<T>& KeptInstance() {
    static engine::Ref<T> kept;
    static bool reset = engine::Runtime::OnReset([] { kept.Reset(); });
    (void)reset;
    return kept;
}

}  // namespace VDR
