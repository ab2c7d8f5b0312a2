#include "platform/engine/system/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {
bool Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what) + ": " + std::strerror(errno);
    return false;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
}  // namespace

ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string* error) {
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadStatus::Missing;
        Fail(error, "cannot open");
        return ReadStatus::Failed;
    }
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Fail(error, "cannot read");
            ::close(fd);
            return ReadStatus::Failed;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    // A unique temp name: two processes sharing a data folder never write into each other's temp.
    std::string tmp = path.string() + ".tmp-XXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot create " + tmp);
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) Fail(error, "cannot write " + tmp);
    if (::close(fd) != 0 && ok) ok = Fail(error, "cannot close " + tmp);
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0)
        ok = Fail(error, "cannot rename over " + path.string());
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename is durable only once the folder's entry is on disk.
    auto dir = path.parent_path();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return Fail(error, "cannot open folder " + dir.string());
    ok = ::fsync(dfd) == 0;
    if (!ok) Fail(error, "cannot sync folder " + dir.string());
    ::close(dfd);
    return ok;
}

}  // namespace engine
