/*
 * Keeps a small map of texts on disk as one flat JSON object and holds no copy in memory between
 * calls. Get, Set and Delete each read the whole file through Load, and a change goes back as a
 * whole through Write. Load gives an empty map when it rejects the file, so callers see the same
 * result as for an absent one.
 */
#include "platform/engine/system/ProtectedStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/system/BoundedJson.h"
#include "platform/engine/system/Debug.h"
#include "platform/engine/system/Paths.h"
#include "platform/engine/system/Utf8.h"

namespace engine {
namespace {
using Json = nlohmann::json;
using Store = std::map<std::string, std::string, std::less<>>;

constexpr std::size_t kMaxKeyBytes = 128;
constexpr std::size_t kMaxFileBytes = 64u << 10;
constexpr int kMaxDepth = 1;

std::filesystem::path File() {
    return Paths::DataDir() / ProtectedStore::kFileName;
}

void Warn(const std::string& what) {
    Debug::LogAlways(LogType::Warning, "protected store: " + what);
}

// The file's entries; empty when it is absent, and when it cannot be trusted or read (said).
Store Load() {
    const std::filesystem::path file = File();
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer. O_NOFOLLOW makes it
    // fail when the last path component is a symbolic link, which is then logged like other errors
    // except a missing file.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) {
        if (errno != ENOENT) Warn("ignoring " + file.string() + ": " + std::strerror(errno));
        return {};
    }
    struct stat st {};
    std::string text;
    std::string problem;
    // The checks look at the open descriptor, not the path, so they describe the very file that is
    // read below even if the name is changed meanwhile.
    if (::fstat(fd, &st) != 0) {
        problem = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        problem = "not a regular file";
    } else if (st.st_uid != ::geteuid()) {
        // The mask covers the group and other bits: 0640 leaves 040 and is refused, 0600 leaves 0
        // and passes.
        problem = "owned by another user";
    } else if ((st.st_mode & 077) != 0) {
        problem = "readable or writable by others (it must be 0600)";
    } else if (static_cast<std::size_t>(st.st_size) > kMaxFileBytes) {
        problem = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    } else {
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        // A read may return fewer bytes than asked, hence the loop. A file that shrank after fstat
        // ends it early and is rejected by the size check.
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got != text.size()) problem = "could not be read whole";
    }
    ::close(fd);
    if (!problem.empty()) {
        Warn("ignoring " + file.string() + ": " + problem);
        return {};
    }
    Store store;
    try {
        const Json doc = ParseJson(text, kMaxDepth);
        if (!doc.is_object()) throw std::runtime_error("the top level is not an object");
        for (const auto& [key, v] : doc.items()) {
            // One bad entry rejects the whole file: the entries already gathered are dropped with
            // it.
            if (!v.is_string() || key.size() > kMaxKeyBytes ||
                v.get_ref<const std::string&>().size() > ProtectedStore::kMaxValueBytes)
                throw std::runtime_error("an entry is not a short text");
            store.emplace(key, v.get<std::string>());
        }
    } catch (const std::exception& e) {
        Warn("ignoring " + file.string() + ": " + e.what());
        return {};
    }
    return store;
}

// A temp file made 0600 from the start, synced and renamed over the file.
bool Write(const Store& store) {
    const std::filesystem::path file = File();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    Json doc = Json::object();
    for (const auto& [k, v] : store) doc[k] = v;
    const std::string text = doc.dump();
    // The temp file sits in the same folder because a rename replaces its target in one step only
    // within one file system.
    const std::string temp = file.string() + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Warn("cannot write " + file.string() + ": " + std::strerror(errno));
        return false;
    }
    // The mode passed to open counts only when the file is created, and the umask can narrow it;
    // this sets exactly the mode that Load demands, even on a leftover temp file.
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t put = 0;
    while (ok && put < text.size()) {
        const ssize_t n = ::write(fd, text.data() + put, text.size() - put);
        ok = n > 0;
        if (ok) put += static_cast<std::size_t>(n);
    }
    // Synced before the rename, so the final name does not come to point at contents still waiting
    // to be written.
    ok = ok && ::fsync(fd) == 0;
    // Close stands first in the expression so that it runs even after an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        Warn("cannot write " + file.string() + ": " + std::strerror(errno));
        ::unlink(temp.c_str());
    }
    return ok;
}

}  // namespace

std::optional<std::string> ProtectedStore::Get(std::string_view key) {
    Store store = Load();
    auto it = store.find(key);
    if (it == store.end()) return std::nullopt;
    return it->second;
}

bool ProtectedStore::Set(std::string_view key, std::string_view value) {
    // Sizes count bytes, not characters. An empty value is accepted, an empty key is not.
    if (key.empty() || key.size() > kMaxKeyBytes || value.size() > kMaxValueBytes || !IsValidUtf8(key) ||
        !IsValidUtf8(value)) {
        Warn("refused a value: keys are 1 to 128 bytes and values at most 1024 bytes of UTF-8");
        return false;
    }
    Store store = Load();
    store[std::string(key)] = std::string(value);
    return Write(store);
}

bool ProtectedStore::Delete(std::string_view key) {
    Store store = Load();
    // A key that is not there counts as deleted, and the file is not rewritten.
    if (store.erase(std::string(key)) == 0) return true;
    return Write(store);
}

}  // namespace engine
