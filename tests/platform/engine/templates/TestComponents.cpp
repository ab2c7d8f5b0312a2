/*
 * Registers the test components and their fields by name, and declares the ranges and the required
 * reference that Guard data must meet at load.
 */
#include "TestComponents.h"

#include "platform/engine/Fields.h"

namespace tplt {

VDR_COMPONENT(Recorder, id);

VDR_COMPONENT(Mover, flying, hops, jumpSpeed, mass, label, mode, size, offset, cell, facing, tint, tint32,
              curve, gradient, weights, flags, names, span, spans, target, buddy, recorder, head, waypoints,
              spawn, item);

VDR_COMPONENT(Ticker);
VDR_COMPONENT(Guard, reach, level, weights, rungs, post);
VDR_FIELD_RANGE(Guard, reach, 0, 10);
VDR_FIELD_RANGE(Guard, level, 0, 255);
VDR_FIELD_RANGE(Guard, weights, 0, 1);
// Set on the struct itself, since Guard holds Rung values in a list.
VDR_FIELD_RANGE(Rung, level, 1, 5);
VDR_REQUIRED_REFS(Guard, post);

VDR_COMPONENT(WideTransform, width);

}  // namespace tplt
