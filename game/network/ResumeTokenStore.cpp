/*
 * Carries one token between connections: Restore hands the stored one to the client before it
 * connects, and Keep writes the client's current one after a welcome. Both build the server part
 * with ServerOf, so the comparison in Restore matches exactly what Keep wrote.
 */
#include "game/network/ResumeTokenStore.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/engine/system/Debug.h"
#include "platform/engine/system/ProtectedStore.h"
#include "platform/net/NetworkClient.h"

namespace VDR {

namespace {

// "HOST:PORT": the token belongs to that server.
std::string ServerOf(const net::NetworkClient& client) {
    return client.Settings().serverAddress + ":" + std::to_string(client.Settings().serverPort);
}

bool IsToken(std::string_view token) {
    return !token.empty() && token.size() <= ResumeTokenStore::kMaxTokenBytes &&
           std::all_of(token.begin(), token.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

}  // namespace

void ResumeTokenStore::Restore(net::NetworkClient& client) {
    const std::optional<std::string> stored = engine::ProtectedStore::Get(kKey);
    if (!stored) return;
    // Stored as "HOST:PORT TOKEN".
    const std::size_t space = stored->rfind(' ');
    // The last space splits the value, so "host:7000 ab12" gives the token "ab12"; with no space
    // the token is empty and the value is refused below.
    const std::string token = space == std::string::npos ? "" : stored->substr(space + 1);
    if (space == std::string::npos || !IsToken(token)) {
        engine::Debug::LogAlways(
            engine::LogType::Warning,
            "protected store \"" + std::string(kKey) +
                "\": not a server and a resume token; this connection gets a new user id");
        return;
    }
    // Another server's token stays stored but is not presented.
    if (stored->compare(0, space, ServerOf(client)) == 0) client.SetResumeToken(token);
}

void ResumeTokenStore::Keep(const net::NetworkClient& client) {
    // An empty or malformed token leaves the stored one untouched.
    if (!IsToken(client.ResumeToken())) return;
    engine::ProtectedStore::Set(kKey, ServerOf(client) + " " + client.ResumeToken());
}

}  // namespace VDR
