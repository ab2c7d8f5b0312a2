/*
 * Makes one string from VDR_GAME_VERSION and hands out references to it.
 */
#include "platform/net/wire/BuildVersion.h"

namespace net {

const std::string& BuildGameVersion() {
    static const std::string version = VDR_GAME_VERSION;
    return version;
}

}  // namespace net
