/*
 * Reads whole files up to a size limit and replaces files so that a reader finds either the old
 * content or the new. Writing goes to a temp file beside the target, which is synced and renamed
 * over it, and then the folder is synced. A crash midway can leave a temp behind, which
 * RemoveStaleTemps recognises by name and deletes once it is old enough.
 */
#include "platform/engine/system/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace engine {
namespace {
// Reads errno, so call it before close or anything else that may change it. It returns false for
// callers to pass on.
bool Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what) + ": " + std::strerror(errno);
    return false;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // write may take only part: if 60 of 100 bytes went out, the next pass offers the
        // remaining 40.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
}  // namespace

// `out` counts only with Ok, since a read error can leave the first part in it. Missing sets no
// error text.
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string* error,
                         std::size_t maxBytes) {
    out.clear();
    // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a writer for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // No such file, or a path through something that is no folder: nothing there to keep.
        if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
        Fail(error, "cannot open");
        return ReadStatus::Failed;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the checks apply to the very file that is read.
    if (::fstat(fd, &st) != 0) {
        Fail(error, "cannot inspect");
        ::close(fd);
        return ReadStatus::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        if (error) *error = "not a regular file";
        ::close(fd);
        return ReadStatus::Failed;
    }
    const auto tooLarge = [&] {
        if (error) *error = "larger than " + std::to_string(maxBytes) + " bytes";
        out.clear();
        ::close(fd);
        return ReadStatus::Failed;
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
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
        // The file may grow while it is read.
        if (out.size() + static_cast<size_t>(n) > maxBytes) return tooLarge();
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    // A unique temp name (<file>.tmp-XXXXXX, see RemoveStaleTemps): two processes sharing a data folder never
    // write into each other's temp.
    std::string tmp = path.string() + ".tmp-XXXXXX";
    // Fills in the X's within `tmp`, which from here on names the real file. mkostemp gives it
    // owner-only access, whatever mode the replaced file had.
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot create " + tmp);
    // Synced before the rename, or a crash could leave the target's name on content that never
    // reached the disk.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) Fail(error, "cannot write " + tmp);
    // close comes first in the test so that it runs after a failed write too; `ok` then keeps the
    // earlier error text.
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
    // From here on false means only that durability is unconfirmed: the new content is already in
    // place.
    if (dfd < 0) return Fail(error, "cannot open folder " + dir.string());
    ok = ::fsync(dfd) == 0;
    if (!ok) Fail(error, "cannot sync folder " + dir.string());
    ::close(dfd);
    return ok;
}

int RemoveStaleTemps(const std::filesystem::path& path, std::chrono::seconds minAge) {
    namespace fs = std::filesystem;
    // For "save.json" the prefix has 14 characters, so a matching name has exactly 20.
    const std::string prefix = path.filename().string() + ".tmp-";
    const auto isOurs = [&](const std::string& name) {
        // mkostemp's six letters or digits after the prefix, nothing else.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
        for (size_t i = prefix.size(); i < name.size(); ++i) {
            const char c = name[i];
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
        }
        return true;
    };
    auto dir = path.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    int removed = 0;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isOurs(name)) continue;
        std::error_code fec;
        // is_regular_file follows links, so links are ruled out separately.
        if (!it->is_regular_file(fec) || it->is_symlink(fec)) continue;
        const auto written = fs::last_write_time(it->path(), fec);
        // The age limit spares a temp that another process may still be writing. An entry that
        // cannot be inspected is skipped without ending the scan.
        if (fec || now - written < minAge) continue;
        if (fs::remove(it->path(), fec)) ++removed;
    }
    return removed;
}

}  // namespace engine
