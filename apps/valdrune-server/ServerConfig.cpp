/*
 * Turns settings from a JSON file or from single flags into fields of a ServerConfig, refusing any
 * value of the wrong type or out of range. One static table holds a row per setting, and both ways
 * in look the name up there, convert their input to a Value of the row's kind and hand it to
 * Check, which calls the row's setter last. Errors travel back as text, with an empty string
 * meaning success, so callers must test the result. A later call overwrites what an earlier one
 * set, which is why the command line loads the file first and applies flags after it. The help
 * text is drawn from the same rows, so a new row gives a file key, a flag and a help entry at
 * once.
 */
#include "apps/valdrune-server/ServerConfig.h"

#include <arpa/inet.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "platform/engine/system/AtomicFile.h"
#include "platform/engine/system/BoundedJson.h"

namespace vdrserver {

namespace {

// 1 MiB, handed to ReadWholeFile as its limit so that the size is bounded before any parsing
// starts.
constexpr size_t kMaxConfigBytes = 1 << 20;
constexpr int kMaxConfigDepth = 8;  // the file is one flat object; anything deeper is wrong
// main adds 16 to max_clients when it opens the link, so the largest setting asks for 4079 + 16 =
// 4095 peers. Change the two numbers together.
constexpr size_t kMaxPeers = 4079;  // the link's peer limit, less the server's headroom of 16

using Value = std::variant<int64_t, double, std::string>;

// One row of the table. The kind must agree with the type its setter takes out of the Value:
// std::get throws std::bad_variant_access on a mismatch, and nothing checks this when the table is
// built.
struct Setting {
    std::string name, help;
    enum class Kind { Integer, Number, Text } kind;
    // Both ends are inclusive, and a text is measured in bytes, not characters. Integer bounds are
    // doubles too, which is exact for whole numbers up to 2^53, far above any bound in the table.
    double lo, hi;  // the range of a number, the length of a text
    // Stores without checking anything, so it must run only after Check has accepted the value.
    std::function<void(ServerConfig&, const Value&)> set;
};

// Makes the setter for an integer field that sits directly in ServerConfig; fields of the nested
// settings and link structs need a lambda of their own. T(...) narrows silently, so the row's
// range has to fit T: port allows 0 to 65535, just what uint16_t holds.
template <typename T>
auto Int(T ServerConfig::*field) {
    return [field](ServerConfig& c, const Value& v) { c.*field = T(std::get<int64_t>(v)); };
}

const std::vector<Setting>& Table() {
    using K = Setting::Kind;
    // Built on the first call and const from then on. FindSetting hands out pointers into it,
    // which stay good because the vector never grows or moves.
    static const std::vector<Setting> table = {
        {"address", "IPv4 address to listen on (default 127.0.0.1)", K::Text, 7, 15,
         [](ServerConfig& c, const Value& v) { c.address = std::get<std::string>(v); }},
        {"port", "UDP port (default 5055; 0 picks a free one)", K::Integer, 0, 65535,
         Int(&ServerConfig::port)},
        {"region", "the region this server reports", K::Text, 1, 64,
         [](ServerConfig& c, const Value& v) { c.settings.region = std::get<std::string>(v); }},
        {"app_version", "app version clients must send (empty accepts any)", K::Text, 0, 64,
         [](ServerConfig& c, const Value& v) { c.settings.appVersion = std::get<std::string>(v); }},
        {"log_level",
         "what the log on stderr holds: errors, warnings too (refusals, cut-offs), or info too "
         "(connects, joins, leaves; the default)",
         K::Text, 4, 7, [](ServerConfig& c, const Value& v) { c.logLevel = std::get<std::string>(v); }},
        {"max_clients", "connected clients at most", K::Integer, 1, double(kMaxPeers),
         [](ServerConfig& c, const Value& v) { c.settings.maxClients = size_t(std::get<int64_t>(v)); }},
        {"max_players_per_room", "players in one room at most", K::Integer, 1, 255,
         [](ServerConfig& c, const Value& v) {
             // The row's upper bound of 255 is what keeps this cast exact: 256 would be stored as
             // 0.
             c.settings.maxPlayersPerRoom = uint8_t(std::get<int64_t>(v));
         }},
        {"max_rooms", "rooms at most", K::Integer, 1, 100000,
         [](ServerConfig& c, const Value& v) { c.settings.maxRooms = size_t(std::get<int64_t>(v)); }},
        {"max_message_bytes", "largest message accepted", K::Integer, 256, 1 << 20,
         [](ServerConfig& c, const Value& v) { c.settings.maxMessageBytes = size_t(std::get<int64_t>(v)); }},
        {"max_messages_per_second", "messages per second per client", K::Number, 1, 100000,
         [](ServerConfig& c, const Value& v) { c.settings.maxMessagesPerSecond = std::get<double>(v); }},
        {"max_buffered_per_room", "buffered instantiations of the room's own objects per room", K::Integer, 1,
         1000000,
         [](ServerConfig& c, const Value& v) {
             // The row's lower bound of 1 matters for the cast as well: a negative number turned
             // into size_t would become an enormous limit.
             c.settings.maxBufferedPerRoom = size_t(std::get<int64_t>(v));
         }},
        {"max_objects_per_room", "networked objects alive in one room at most", K::Integer, 1, 1000000,
         [](ServerConfig& c, const Value& v) {
             c.settings.maxObjectsPerRoom = size_t(std::get<int64_t>(v));
         }},
        {"max_buffered_per_member", "buffered instantiations and calls one member holds", K::Integer, 1,
         1000000,
         [](ServerConfig& c, const Value& v) {
             c.settings.maxBufferedPerMember = size_t(std::get<int64_t>(v));
         }},
        {"max_objects_per_member", "networked objects one member holds at most", K::Integer, 1, 1000000,
         [](ServerConfig& c, const Value& v) {
             c.settings.maxObjectsPerMember = size_t(std::get<int64_t>(v));
         }},
        // Buckets hold twice the rate: below 0.5 a second one could never hold a whole token.
        {"max_instantiations_per_second", "objects one member makes per second", K::Number, 0.5, 100000,
         [](ServerConfig& c, const Value& v) {
             c.settings.maxInstantiationsPerSecond = std::get<double>(v);
         }},
        {"max_strikes", "malformed or over-limit messages before a client is cut off", K::Number, 1, 1000000,
         [](ServerConfig& c, const Value& v) { c.settings.maxStrikes = std::get<double>(v); }},
        {"max_ban_seconds", "longest ban a master client may give", K::Number, 0, 30 * 24 * 3600,
         [](ServerConfig& c, const Value& v) { c.settings.maxBanSeconds = std::get<double>(v); }},
        {"room_list_interval", "seconds between room-list updates to the lobby", K::Number, 0.05, 60,
         [](ServerConfig& c, const Value& v) { c.settings.roomListInterval = std::get<double>(v); }},
        {"password_property", "the room property holding the join password", K::Text, 1, 32,
         [](ServerConfig& c, const Value& v) { c.settings.passwordProperty = std::get<std::string>(v); }},
        // Zero would spin a core: the loop waits at least half a millisecond per pass.
        {"tick_ms", "the loop's period: what is relayed within one tick leaves together", K::Number, 0.5, 50,
         [](ServerConfig& c, const Value& v) { c.tickMs = std::get<double>(v); }},
        {"max_peers_per_address", "live connections from one IP address", K::Integer, 1, double(kMaxPeers),
         [](ServerConfig& c, const Value& v) { c.link.maxPeersPerAddress = size_t(std::get<int64_t>(v)); }},
        {"connects_per_second_per_address", "connect attempts per second from one IP address", K::Number, 0.5,
         10000,
         [](ServerConfig& c, const Value& v) { c.link.connectsPerSecondPerAddress = std::get<double>(v); }},
        {"max_half_open", "connects proven but not completed yet, in all (apart from the client slots)",
         K::Integer, 1, double(kMaxPeers),
         [](ServerConfig& c, const Value& v) { c.link.maxHalfOpen = size_t(std::get<int64_t>(v)); }},
        {"max_half_open_per_address", "connects proven but not completed yet from one IP address", K::Integer,
         1, double(kMaxPeers),
         [](ServerConfig& c, const Value& v) {
             c.link.maxHalfOpenPerAddress = size_t(std::get<int64_t>(v));
         }},
        {"max_queued_bytes", "bytes queued or unacknowledged for one client before it is cut off", K::Integer,
         16 << 10, 64 << 20,
         [](ServerConfig& c, const Value& v) { c.link.maxQueuedBytes = size_t(std::get<int64_t>(v)); }},
        {"max_waiting_bytes", "bytes from one client held before delivery", K::Integer, 16 << 10, 64 << 20,
         [](ServerConfig& c, const Value& v) { c.link.maxWaitingBytes = size_t(std::get<int64_t>(v)); }},
        {"data_dir",
         "folder of the server's key pair, made owner-only at first start (default "
         "$XDG_DATA_HOME/valdrune-server, else ~/.local/share/valdrune-server)",
         K::Text, 1, 4096, [](ServerConfig& c, const Value& v) { c.dataDir = std::get<std::string>(v); }},
        {"clock_file",
         "tests only: the server's clock is the one in this file (an engine FileClock), which stands "
         "still until the test moves it",
         K::Text, 1, 4096, [](ServerConfig& c, const Value& v) { c.clockFile = std::get<std::string>(v); }},
        {"link_deadline_seconds", "seconds a client may leave reliable data unacknowledged", K::Number, 0.5,
         600, [](ServerConfig& c, const Value& v) { c.link.deadlineSeconds = std::get<double>(v); }},
    };
    return table;
}

// Exact, case-sensitive match on the underscore form of the name, or null when there is none. A
// linear scan is enough for a short table read at startup.
const Setting* FindSetting(std::string_view name) {
    for (const auto& s : Table())
        if (s.name == name) return &s;
    return nullptr;
}

// A text as an error line may show it: short ones quoted with anything unprintable escaped.
std::string Shown(const std::string& text) {
    // Keeps error lines short whatever the input: 40 bytes are still quoted, 41 give "a text of 41
    // bytes".
    if (text.size() > 40) return "a text of " + std::to_string(text.size()) + " bytes";
    // The `true` escapes everything outside ASCII, and the replace handler substitutes invalid
    // UTF-8 instead of throwing. TextFault needs that, since it calls this with the very texts
    // whose strict dump has just thrown.
    return nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// Every text setting, from a flag or the file: valid UTF-8 with no control character (NUL among
// them: the server would use only what precedes it). Empty when the text is fine.
std::string TextFault(const std::string& text) {
    // The dump serves only as a UTF-8 check: with its default strict handler it throws type_error
    // on an invalid sequence, and the result is dropped.
    try {
        (void)nlohmann::json(text).dump();
    } catch (const nlohmann::json::type_error&) {
        return Shown(text) + " is not valid UTF-8";
    }
    // The bytes must be read as unsigned: where char is signed, every byte of a multi-byte UTF-8
    // character would be negative, fall below 0x20 and be refused.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return Shown(text) + " holds a control character";
    return {};
}

// Checks the range and sets; the error names the value, never more than a short piece of it.
std::string Check(ServerConfig& config, const Setting& s, const Value& v) {
    std::ostringstream err;
    if (const auto* i = std::get_if<int64_t>(&v)) {
        if (double(*i) < s.lo || double(*i) > s.hi) {
            err << *i << " is out of range " << int64_t(s.lo) << ".." << int64_t(s.hi);
            return err.str();
        }
    } else if (const auto* d = std::get_if<double>(&v)) {
        // Needed before the range test, because NaN compares false with both bounds and would pass
        // it. A flag can bring one in, as from_chars reads "nan" and "inf" as doubles.
        if (!std::isfinite(*d)) return "not a finite number";
        if (*d < s.lo || *d > s.hi) {
            err << *d << " is out of range " << s.lo << ".." << s.hi;
            return err.str();
        }
    } else {
        const auto& text = std::get<std::string>(v);
        // Comes before the address test so that c_str() there covers the whole text: a NUL inside
        // it has already been refused.
        if (std::string fault = TextFault(text); !fault.empty()) return fault;
        if (double(text.size()) < s.lo || double(text.size()) > s.hi) {
            err << Shown(text) << " must be " << size_t(s.lo) << " to " << size_t(s.hi) << " bytes long";
            return err.str();
        }
        if (s.name == "address") {
            in_addr a{};
            if (inet_pton(AF_INET, text.c_str(), &a) != 1) return Shown(text) + " is not an IPv4 address";
        }
        // Length alone is not enough here either: "debug" has 5 bytes, within 4 to 7, yet is no
        // level.
        if (s.name == "log_level" && text != "error" && text != "warning" && text != "info")
            return Shown(text) + " is not error, warning or info";
    }
    // Reached only when every test has passed, so a refused value leaves the field as it was.
    s.set(config, v);
    return {};
}

// Picks the Value type from the row's kind, not from the JSON, so the setter always finds the
// alternative it asks for.
std::string FromJson(ServerConfig& config, const Setting& s, const nlohmann::json& j) {
    switch (s.kind) {
        case Setting::Kind::Integer:
            // The unsigned case goes first because is_number_integer is true for unsigned values
            // as well. Without the test against the int64_t maximum, 9223372036854775808 would
            // wrap to a negative number, and the error would name a value nobody wrote.
            if (j.is_number_unsigned()) {
                const auto u = j.get<uint64_t>();
                if (u > uint64_t(std::numeric_limits<int64_t>::max())) return j.dump() + " is out of range";
                return Check(config, s, int64_t(u));
            }
            if (j.is_number_integer()) return Check(config, s, j.get<int64_t>());
            // A number stored as floating point, such as 5055.0, ends here: it is refused, not
            // rounded.
            return "expected a whole number, got " + (j.is_number() ? j.dump() : std::string(j.type_name()));
        case Setting::Kind::Number:
            // Whole numbers count as numbers too, so a tick_ms of 2 is as good as 2.0.
            if (!j.is_number()) return "expected a number, got " + std::string(j.type_name());
            return Check(config, s, j.get<double>());
        case Setting::Kind::Text:
            if (!j.is_string()) return "expected a text, got " + std::string(j.type_name());
            return Check(config, s, j.get<std::string>());
    }
    return "unknown kind";
}

}  // namespace

// A bound as the help shows it: whole when it is whole, else as short as it reads.
std::string Bound(double v) {
    // Streaming a double keeps six significant digits, so 1000000 would read "1e+06"; going
    // through int64_t prints it in full, while 0.05 takes the other branch. The 1e15 limit keeps
    // the cast within int64_t.
    std::ostringstream out;
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        out << int64_t(v);
    else
        out << v;
    return out.str();
}

// Keeps the table's order, and ParseCommandLine relies on it staying fixed: it matches each flag's
// text to its setting by index.
const std::vector<SettingInfo>& Settings() {
    static const std::vector<SettingInfo> infos = [] {
        std::vector<SettingInfo> out;
        for (const auto& s : Table()) {
            switch (s.kind) {
                case Setting::Kind::Integer:
                    out.push_back({s.name, s.help, "INT", Bound(s.lo) + " to " + Bound(s.hi)});
                    break;
                case Setting::Kind::Number:
                    out.push_back({s.name, s.help, "NUMBER", Bound(s.lo) + " to " + Bound(s.hi)});
                    break;
                case Setting::Kind::Text:
                    // For log_level the bounds are only a length, which would tell the reader
                    // nothing, so the accepted words are listed instead.
                    out.push_back({s.name, s.help, "TEXT",
                                   s.name == "log_level" ? "error, warning or info"
                                                         : Bound(s.lo) + " to " + Bound(s.hi) + " bytes"});
                    break;
            }
        }
        return out;
    }();
    return infos;
}

// Settings are stored one at a time, so an error at one key leaves those before it already
// changed. A caller should drop the config on an error, as ParseCommandLine does by returning exit
// code 2.
std::string LoadConfigFile(const std::string& path, ServerConfig& config) {
    if (path.empty()) return "flag --config: the path is empty";
    // Only a regular file, and a bounded one: a directory, a pipe or a device is refused.
    std::string text, error;
    switch (engine::ReadWholeFile(path, text, &error, kMaxConfigBytes)) {
        case engine::ReadStatus::Missing:
            return path + ": cannot be read: no such file";
        case engine::ReadStatus::Failed:
            return path + ": " + error;
        case engine::ReadStatus::Ok:
            break;
    }
    nlohmann::json doc;
    // Two handlers are needed because nlohmann's exceptions derive from std::exception, not from
    // std::runtime_error.
    try {
        // Linear in the file's size, bounded in depth, and a setting given twice is refused.
        doc = engine::ParseJson(text, kMaxConfigDepth);
    } catch (const nlohmann::json::exception& e) {
        return path + ": not valid JSON (" + e.what() + ")";
    } catch (const std::runtime_error& e) {
        return path + ": " + e.what();
    }
    // An empty object is fine and changes nothing; an array or a bare value is refused.
    if (!doc.is_object()) return path + ": expected a JSON object of settings";
    for (const auto& [key, value] : doc.items()) {
        const Setting* s = FindSetting(key);
        // An unknown key is arbitrary text from the file, hence Shown. Below this line the key
        // equals a name in the table and can be printed as it is.
        if (!s) return path + ": unknown setting " + Shown(key);
        if (std::string err = FromJson(config, *s, value); !err.empty())
            return path + ": setting \"" + key + "\": " + err;
    }
    return {};
}

// Takes the name with underscores, as the table has it; the dashed form is made only for messages,
// so max_clients is reported as --max-clients.
std::string ApplyFlag(ServerConfig& config, const std::string& name, const std::string& text) {
    const Setting* s = FindSetting(name);
    std::string flag = "--" + name;
    std::replace(flag.begin(), flag.end(), '_', '-');
    if (!s) return "unknown setting " + flag;
    auto fail = [&](const std::string& why) { return "flag " + flag + ": " + why; };
    switch (s->kind) {
        case Setting::Kind::Integer: {
            int64_t v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec == std::errc::result_out_of_range) return fail(Shown(text) + " is out of range");
            // from_chars stops at the first character it cannot use, so "50x" gives 50 with `end`
            // at the x; comparing `end` with the end of the text refuses it. Leading spaces and a
            // plus sign are refused as well.
            if (ec != std::errc() || end != text.data() + text.size() || text.empty())
                return fail(Shown(text) + " is not a whole number");
            if (std::string err = Check(config, *s, v); !err.empty()) return fail(err);
            return {};
        }
        case Setting::Kind::Number: {
            double v = 0;
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc() || end != text.data() + text.size() || text.empty())
                return fail(Shown(text) + " is not a number");
            if (std::string err = Check(config, *s, v); !err.empty()) return fail(err);
            return {};
        }
        case Setting::Kind::Text:
            // The text is used as it stands, with no JSON quoting. An empty one passes where the
            // row's lower bound is 0, so an empty --app-version clears a version set by the file.
            if (std::string err = Check(config, *s, text); !err.empty()) return fail(err);
            return {};
    }
    return fail("unknown kind");
}

}  // namespace vdrserver
