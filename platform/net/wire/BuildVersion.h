#pragma once
// The version of this build, as clients give it to the room server: rooms are seen only by
// clients of the same one.
#include <string>

namespace net {

const std::string& BuildGameVersion();

}  // namespace net
