#include "platform/engine/system/FileClock.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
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
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size < static_cast<off_t>(sizeof(std::int64_t))) {
        ::close(fd);
        error = "the clock file '" + path + "' is not a regular file of 8 bytes";
        return nullptr;
    }
    void* p = ::mmap(nullptr, sizeof(std::int64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) {
        error = "cannot map the clock file '" + path + "': " + std::strerror(errno);
        return nullptr;
    }
    std::shared_ptr<FileClock> clock(new FileClock());
    clock->micros_ = static_cast<std::int64_t*>(p);
    return clock;
}

FileClock::~FileClock() {
    if (micros_) ::munmap(micros_, sizeof(std::int64_t));
}

double FileClock::Now() const {
    return static_cast<double>(std::atomic_ref<std::int64_t>(*micros_).load()) / 1e6;
}

void FileClock::Advance(double seconds) {
    std::atomic_ref<std::int64_t>(*micros_).fetch_add(ToMicros(seconds));
}

}  // namespace engine
