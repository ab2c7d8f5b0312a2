#pragma once
// The UTF-8 helpers live with the system layer, where the room server takes them too.
#include "platform/engine/system/Utf8.h"
