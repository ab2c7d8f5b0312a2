// A room's membership: creating one, joining it (by name, at random, past its password and its
// bans) and leaving it.
#include "platform/net/server/RoomServerImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/system/Utf8.h"

namespace net {

using namespace room;

namespace {

// Each of the 16 digits takes four bits of one 64-bit draw, lowest first: a draw ending in hex 2f
// gives a name starting with "f2".
std::string RandomRoomName(std::mt19937_64& rng) {
    static const char* kHex = "0123456789abcdef";
    std::string s(16, '0');
    auto v = rng();
    for (auto& c : s) {
        c = kHex[v & 15];
        v >>= 4;
    }
    return s;
}

}  // namespace

// The user id is filled in when the caller asks for it or the room publishes ids; otherwise it
// goes out empty.
PlayerRecord RoomServer::Impl::Record(const Session& s, const Room& r, bool withUserId) const {
    return PlayerRecord{s.actorNr,   withUserId || r.publishUserId ? s.userId : std::string(),
                        s.nickname,  s.props,
                        s.pingShown, s.inPlayShown};
}

// A requested player limit (0: none) never exceeds the server's cap.
uint8_t RoomServer::Impl::CapPlayers(uint8_t requested) const {
    const uint8_t cap = settings.maxPlayersPerRoom;
    // With a cap of 20, requests of 0 and 50 both become 20 and 8 stays 8; a cap of 0 leaves the
    // request as it is.
    return cap != 0 && (requested == 0 || requested > cap) ? cap : requested;
}

// Password property: a non-empty string is hashed and published as a placeholder.
void RoomServer::Impl::ApplyRoomProps(Room& r, const Properties& changes, Properties& published) {
    for (const auto& [key, value] : changes) {
        if (key == settings.passwordProperty) {
            const std::string* pw = value.TryGet<std::string>();
            if (pw && !pw->empty()) {
                r.password = PasswordHash::Create(*pw);
                r.props[key] = Value(kPasswordPlaceholder);
            } else {
                // Anything but a non-empty string takes the password off: null also erases the
                // property, while another value, such as an empty string, is stored as given.
                r.password.reset();
                if (value.IsNull())
                    r.props.erase(key);
                else
                    r.props[key] = value;
            }
            // Copied from the stored property, so the others receive the placeholder and not the
            // password itself.
            published[key] = value.IsNull() ? Value() : r.props[key];
            continue;
        }
        MergeProperties(r.props, {{key, value}});
        published[key] = value;
    }
}

// Sends the rejection itself, so a caller that gets false just returns.
bool RoomServer::Impl::CheckProps(Session& s, MsgType type, const Properties& props) {
    if (props.size() > settings.maxPropertiesPerMessage) {
        Reject(s, type, "too many properties");
        return false;
    }
    return true;
}

void RoomServer::Impl::Fail(Session& s, RoomOp op, int16_t code, const std::string& why) {
    ++stats.rejected;
    Send(s, OpFailedMsg{op, code, why});
}

// Every refusal comes before the room is made, so a failed create leaves the session where it was,
// in the lobby too.
void RoomServer::Impl::OnCreateRoom(Session& s, const CreateRoomMsg& m) {
    if (s.room) return Fail(s, RoomOp::Create, kInvalidOperation, "already in a room");
    if (!CheckProps(s, MsgType::CreateRoom, m.props)) return;
    if (m.lobbyKeys.size() > kMaxLobbyKeys)
        return Fail(s, RoomOp::Create, kInvalidOperation, "too many lobby keys");
    if (rooms.size() >= settings.maxRooms)
        return Fail(s, RoomOp::Create, kServerFull, "no more rooms on this server");
    std::string name;
    if (m.name && !m.name->empty()) {
        name = *m.name;
        if (rooms.count(name))
            return Fail(s, RoomOp::Create, kGameIdAlreadyExists, "a room of that name exists");
    } else {
        do name = RandomRoomName(rng);
        while (rooms.count(name));
    }
    auto room = std::make_unique<Room>();
    Room& r = *room;
    r.name = name;
    r.gameVersion = s.gameVersion;
    // A rising number that tells rooms apart by age; OnJoinRandom picks the lowest.
    r.order = roomOrder++;
    r.maxPlayers = CapPlayers(m.maxPlayers);
    r.open = m.open;
    r.visible = m.visible;
    r.publishUserId = m.publishUserId;
    r.lobbyKeys = m.lobbyKeys;
    Properties published;
    ApplyRoomProps(r, m.props, published);
    // Moving the pointer into the table does not move the room, so the reference r stays good for
    // AddPlayer.
    rooms[name] = std::move(room);
    s.inLobby = false;
    AddPlayer(s, r, true);
}

// An empty result means the session may join. A password is not looked at here: OnJoinRoom checks
// it afterwards, and OnJoinRandom passes over rooms that have one.
std::optional<std::pair<int16_t, std::string>> RoomServer::Impl::CanJoin(const Session& s,
                                                                         const Room& r) const {
    if (!r.open) return std::pair<int16_t, std::string>{kGameClosed, "the room is closed"};
    if (r.maxPlayers != 0 && r.actors.size() >= r.maxPlayers)
        return std::pair<int16_t, std::string>{kGameFull, "the room is full"};
    // Actor numbers only go up and are not given out again, so a room can use them up with few
    // players in it; it then counts as full.
    if (r.actors.size() >= size_t(kMaxActorNr) || r.nextActor >= kMaxActorNr)
        return std::pair<int16_t, std::string>{kGameFull, "the room is full"};
    double until = 0;
    if (auto it = r.bans.find(s.userId); it != r.bans.end()) until = it->second;
    // When both the user and the address are banned, the later end counts.
    if (auto it = r.addressBans.find(s.address); it != r.addressBans.end())
        until = std::max(until, it->second);
    // The time left is cut to whole seconds plus one, so 59.4 s reads as 60 and the message never
    // says 0.
    if (until > Now())
        return std::pair<int16_t, std::string>{
            kBannedFromRoom,
            "banned from this room for " + std::to_string(int64_t(until - Now()) + 1) + " s"};
    return std::nullopt;
}

void RoomServer::Impl::OnJoinRoom(Session& s, const JoinRoomMsg& m) {
    if (s.room) return Fail(s, RoomOp::Join, kInvalidOperation, "already in a room");
    auto it = rooms.find(m.name);
    // A room of another game version gets the same answer as one that does not exist.
    if (it == rooms.end() || it->second->gameVersion != s.gameVersion)
        return Fail(s, RoomOp::Join, kGameDoesNotExist, "no such room");
    Room& r = *it->second;
    if (auto refusal = CanJoin(s, r)) {
        Warn("join of " + s.userId + " to " + r.name + " refused: " + refusal->second);
        return Fail(s, RoomOp::Join, refusal->first, refusal->second);
    }
    // CheckPassword answers or queues the refusal itself, so nothing more is sent here.
    if (r.password && !CheckPassword(s, r, m.password)) return;
    s.inLobby = false;
    AddPlayer(s, r, false);
}

// A password given for a room that has one. Wrong ones cost time: the refusal of each is held
// back, longer with each wrong one in a row from the connection or its address, and past a few
// they are locked out, whatever they give; a right one joins at once otherwise. Each refusal
// says which it is.
bool RoomServer::Impl::CheckPassword(Session& s, const Room& r, const std::string& password) {
    const double now = Now();
    const auto seconds = [](double t) { return std::to_string(int(std::ceil(t))) + " s"; };
    auto refuse = [&](const std::string& why, double at) {
        Warn("join of " + s.userId + " to " + r.name + " refused: " + why);
        if (at <= now)
            Fail(s, RoomOp::Join, kWrongPassword, why);
        else
            heldRefusals.push_back({s.peer, at, why});
        return false;
    };
    // A missing password is refused at once and does not count as a wrong one.
    if (password.empty()) return refuse("the room needs a password", now);
    // Must run before the entry below is added: a clean-up after that could erase the new entry
    // and leave the reference to it dangling.
    if (!guessesByAddress.count(s.address)) MakeRoomForGuesses(now);
    Guesses& mine = s.guesses;
    Guesses& here = guessesByAddress[s.address];
    mine.Forget(now), here.Forget(now);
    if (const double until = std::max(mine.lockedUntil, here.lockedUntil); now < until)
        return refuse("too many wrong passwords: locked out for " + seconds(until - now), now);
    if (r.password->Matches(password)) {
        // Only the connection's count starts afresh; the address's entry is left as it stands.
        mine = {};
        return true;
    }
    for (Guesses* g : {&mine, &here}) {
        ++g->wrong;
        g->last = now;
        if (g->wrong >= kWrongPasswordsBeforeLockout) g->lockedUntil = now + kPasswordLockoutSeconds;
    }
    // The worse of the two counts decides, so reconnecting from the same address does not by
    // itself start again at one.
    const int wrong = std::max(mine.wrong, here.wrong);
    if (wrong >= kWrongPasswordsBeforeLockout)
        return refuse("wrong password, " + std::to_string(wrong) + " in a row: locked out for " +
                          seconds(kPasswordLockoutSeconds),
                      now);
    // Doubles with each wrong one: 1 s for the first, 2 s for the second, 4 s for the third, as
    // long as the lockout count is not reached.
    const double held = std::ldexp(1.0, wrong - 1);
    return refuse("wrong password (" + std::to_string(wrong) + " of " +
                      std::to_string(kWrongPasswordsBeforeLockout) + " before a lockout), answered after " +
                      seconds(held),
                  now + held);
}

// The table of addresses' guesses is bounded at 4 x the client places: the oldest unlocked
// entries go first, a quarter at once so the work is shared among the guesses that fill it
// again. A lockout is never forgotten before it ends, however many others guess.
void RoomServer::Impl::MakeRoomForGuesses(double now) {
    const size_t cap = 4 * settings.maxClients;
    if (guessesByAddress.size() < cap) return;
    std::vector<std::pair<double, uint32_t>> unlocked;  // last wrong one, address
    for (const auto& [address, g] : guessesByAddress)
        if (g.lockedUntil <= now) unlocked.emplace_back(g.last, address);
    // With 100 client places the cap is 400: a table of 400 loses 100 entries, or all the unlocked
    // ones if there are fewer.
    const size_t n = std::min(unlocked.size(), std::max(guessesByAddress.size() - cap + 1, cap / 4));
    // Puts the n oldest in front without sorting the rest, which is all the loop below needs.
    std::nth_element(unlocked.begin(), unlocked.begin() + ptrdiff_t(n), unlocked.end());
    for (size_t i = 0; i < n; ++i) guessesByAddress.erase(unlocked[i].second);
}

void RoomServer::Impl::SendHeldRefusals(double now) {
    // Entries not yet due stay queued. A due one is dropped whether or not it is sent, so a peer
    // that has disconnected leaves nothing behind.
    std::erase_if(heldRefusals, [&](const HeldRefusal& h) {
        if (h.at > now) return false;
        // One that has joined since, with the right password, needs no answer.
        if (auto it = sessions.find(h.peer); it != sessions.end() && !it->second.room)
            Fail(it->second, RoomOp::Join, kWrongPassword, h.why);
        return true;
    });
}

void RoomServer::Impl::OnJoinRandom(Session& s, const JoinRandomMsg& m) {
    if (s.room) return Fail(s, RoomOp::JoinRandom, kInvalidOperation, "already in a room");
    Room* best = nullptr;
    for (auto& [name, rp] : rooms) {
        Room& r = *rp;
        // CanJoin gives a value when it refuses, so a closed, full or banned room is passed over
        // here, and so is one with a password.
        if (r.gameVersion != s.gameVersion || !r.visible || r.password || CanJoin(s, r)) continue;
        // The limit must be equal, not just large enough: a request for 4 skips rooms of 8 and
        // rooms without a limit.
        if (m.maxPlayers != 0 && r.maxPlayers != m.maxPlayers) continue;
        bool match = true;
        for (const auto& [key, want] : m.expected) {
            // A key matches only if the room shows it to the lobby, so a value kept from the lobby
            // cannot be searched for.
            const bool published =
                std::find(r.lobbyKeys.begin(), r.lobbyKeys.end(), key) != r.lobbyKeys.end();
            auto pit = r.props.find(key);
            if (!published || pit == r.props.end() || pit->second != want) {
                match = false;
                break;
            }
        }
        if (match && (!best || r.order < best->order)) best = &r;
    }
    if (!best) return Fail(s, RoomOp::JoinRandom, kNoRandomMatchFound, "no room matches");
    s.inLobby = false;
    AddPlayer(s, *best, false);
}

// The caller has already checked that the session is in no room and may join. The joiner is
// entered among the actors first, so the player list it receives includes itself.
void RoomServer::Impl::AddPlayer(Session& s, Room& r, bool created) {
    s.room = &r;
    s.actorNr = r.nextActor++;
    // What the session held for an earlier room is reset, so old properties and play state do not
    // follow it into this one.
    s.props.clear();
    s.ownStreamAt = -1;
    s.idleAsMaster = s.inPlayShown = false;
    s.seen = {};
    r.actors.Add(s.actorNr, &s);
    // Master 0 means nobody has the role yet, so the first to enter gets it, before the reply that
    // names the master is built.
    if (r.master == 0) r.master = s.actorNr, r.masterActiveAt = Now();
    JoinedRoomMsg joined;
    joined.created = created;
    joined.name = r.name;
    joined.maxPlayers = r.maxPlayers;
    joined.open = r.open;
    joined.visible = r.visible;
    joined.publishUserId = r.publishUserId;
    joined.props = r.props;
    joined.lobbyKeys = r.lobbyKeys;
    joined.masterActor = r.master;
    joined.localActor = s.actorNr;
    // The joiner sees its own user id in any case, and those of the others only if the room
    // publishes them.
    for (const auto& [nr, other] : r.actors) joined.players.push_back(Record(*other, r, other == &s));
    Send(s, joined);
    // A late joiner gets every live object and buffered call, in the order they were made.
    for (const auto& b : r.buffer) SendTo(s, Channel::Reliable, b.bytes);
    BroadcastExcept(r, s.actorNr, PlayerJoinedMsg{Record(s, r, false)});
    Log("client " + s.userId + " joined room " + r.name + " as actor " + std::to_string(s.actorNr));
    MarkDirty(r);
}

// Does nothing for a session in no room.
void RoomServer::Impl::LeaveRoom(Session& s) {
    Room* rp = s.room;
    if (!rp) return;
    Room& r = *rp;
    const int32_t actor = s.actorNr;
    // Taken out first, so the empty test, the broadcasts and the choice of a new master below no
    // longer count the leaver.
    r.actors.erase(actor);
    s.room = nullptr;
    s.actorNr = 0;
    Log("client " + s.userId + " left room " + r.name);
    if (r.actors.empty()) {
        // Copied because erasing the room destroys its own name, and the room must not be touched
        // after that.
        const std::string name = r.name;
        removedRooms.emplace_back(name, r.gameVersion);
        // A pending change is dropped, as the removal queued above takes its place.
        std::erase(dirtyRooms, name);
        rooms.erase(name);
        return;
    }
    // The leaver's own objects go with it, everywhere, with their buffered calls, and so does
    // every other entry it put in the buffer; the room's own objects stay.
    for (auto it = r.objects.begin(); it != r.objects.end();) {
        if (!it->second.roomObject && it->second.owner == actor) {
            DropBuffered(r, it->first);
            // Erasing gives the next position; stepping on from the erased one would be invalid.
            it = r.objects.erase(it);
            ++objectsVersion;
        } else {
            ++it;
        }
    }
    EraseBuffered(r, [&](const Buffered& b) { return b.holder == actor; });
    r.objectsOf.erase(actor);
    Broadcast(r, PlayerLeftMsg{actor});
    if (r.master == actor) {
        // To the earliest member in play; with nobody in play, the earliest member.
        const Session* next = NextMaster(r, Now());
        // The fallback always finds someone, since an empty room has returned above.
        SetMaster(r, next ? next->actorNr : r.actors.begin()->first);
        Broadcast(r, MasterChangedMsg{r.master});
        Log("room " + r.name + ": master is now actor " + std::to_string(r.master));
    }
    MarkDirty(r);
}

void RoomServer::Impl::OnSetNickname(Session& s, const SetNicknameMsg& m) {
    // Cleaned before it is stored, so the room gets the same text the server keeps. Outside a room
    // the name is just stored, and AddPlayer hands it on through the player record.
    s.nickname = engine::RemoveUnprintable(m.nickname);
    if (s.room)
        BroadcastExcept(*s.room, s.actorNr,
                        PlayerUpdatedMsg{s.actorNr, s.nickname, {}, std::nullopt, std::nullopt});
}

}  // namespace net
