#pragma once
// Everything of the maths module in one include.
#include "platform/engine/math/AnimationCurve.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Gradient.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/VectorInt.h"
