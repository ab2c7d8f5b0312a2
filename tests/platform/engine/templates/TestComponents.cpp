#include "TestComponents.h"

#include "platform/engine/Fields.h"

namespace tplt {

VDR_COMPONENT(Recorder, id);

VDR_COMPONENT(Mover, flying, hops, jumpSpeed, mass, label, mode, size, offset, cell, facing, tint, tint32,
              curve, gradient, weights, flags, names, span, spans, target, buddy, recorder, head, waypoints,
              spawn, item);

VDR_COMPONENT(Ticker);

VDR_COMPONENT(WideTransform, width);

}  // namespace tplt
