/*
 * Keeps a clock as one 64-bit count of microseconds in the first 8 bytes of a file. Reading it
 * takes a shared lock and moving it an exclusive one, held across the whole read, add and write.
 * The last time read or written is remembered in the object and stands in when the file is too
 * short.
 */
#include "platform/engine/system/FileClock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {
// Rounds to the nearest microsecond instead of cutting off: 0.0000016 s becomes 2, not 1.
std::int64_t ToMicros(double seconds) {
    return static_cast<std::int64_t>(std::llround(seconds * 1e6));
}
}  // namespace

bool FileClock::Create(const std::string& path, double seconds) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::int64_t micros = ToMicros(seconds);
    const bool ok = ::write(fd, &micros, sizeof micros) == static_cast<ssize_t>(sizeof micros);
    return ::close(fd) == 0 && ok;
}

std::shared_ptr<FileClock> FileClock::Open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the clock file '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    // A longer file passes too; only its first 8 bytes are used.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size < static_cast<off_t>(sizeof(std::int64_t))) {
        ::close(fd);
        error = "the clock file '" + path + "' is not a regular file of 8 bytes";
        return nullptr;
    }
    std::shared_ptr<FileClock> clock(new FileClock());
    // The clock owns the descriptor from here, so the early return below closes it through the
    // destructor.
    clock->fd_ = fd;
    clock->path_ = path;
    std::int64_t micros = 0;
    // This first read also seeds the remembered time, so a later short read falls back to a real
    // value, not 0.
    if (!clock->Read(micros)) {
        error = "cannot read the clock file '" + path + "'";
        return nullptr;
    }
    return clock;
}

FileClock::~FileClock() {
    if (fd_ >= 0) ::close(fd_);
}

bool FileClock::Read(std::int64_t& micros) const {
    ::flock(fd_, LOCK_SH);
    const bool whole = ::pread(fd_, &micros, sizeof micros, 0) == static_cast<ssize_t>(sizeof micros);
    ::flock(fd_, LOCK_UN);
    if (whole) {
        last_.store(micros);
        short_.store(false);
        return true;
    }
    micros = last_.load();
    // The exchange lets only the first short read in a row print; a whole read clears the flag and
    // arms the message again.
    if (!short_.exchange(true))
        std::fprintf(stderr, "the clock file '%s' no longer holds 8 bytes: the clock stands at %.6f s\n",
                     path_.c_str(), static_cast<double>(micros) / 1e6);
    return false;
}

double FileClock::Now() const {
    std::int64_t micros = 0;
    Read(micros);
    return static_cast<double>(micros) / 1e6;
}

void FileClock::Advance(double seconds) {
    ::flock(fd_, LOCK_EX);
    std::int64_t micros = 0;
    // A file cut short is filled again from the remembered time: with 5 s remembered, advancing by
    // 2 s writes 7 s.
    if (::pread(fd_, &micros, sizeof micros, 0) != static_cast<ssize_t>(sizeof micros)) micros = last_.load();
    micros += ToMicros(seconds);
    if (::pwrite(fd_, &micros, sizeof micros, 0) == static_cast<ssize_t>(sizeof micros)) last_.store(micros);
    ::flock(fd_, LOCK_UN);
}

}  // namespace engine
