#pragma once
// The room server's resume token, kept in the protected store: the next connection presents it
// and gets the same user id again, so the player's id (and with it a room's ban) outlives a
// restart of the game. The token is one-use, so every welcome's new one replaces the stored one.
// It is kept with the server that gave it and sent to no other.
#include <string_view>

namespace net {
class NetworkClient;
}

namespace VDR {

class ResumeTokenStore {
public:
    static constexpr std::string_view kKey = "RESUME_TOKEN";
    static constexpr std::size_t kMaxTokenBytes = 128;

    // Before a connect: the token the client's server gave last, if one is stored.
    static void Restore(net::NetworkClient& client);
    // After a welcome: the client's new token, for its server.
    static void Keep(const net::NetworkClient& client);
};

}  // namespace VDR
