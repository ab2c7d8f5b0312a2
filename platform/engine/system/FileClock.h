#pragma once
// A clock several processes share for tests of timed rules: its time is one number in a small
// file, whole microseconds as a 64-bit integer read and written under the file's lock, so it stands still
// until the test moves it and every process reads the same moment. A program uses one only when
// told to (valdrune-server's clock_file); the game's clocks are its own otherwise.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class FileClock {
public:
    // Maps an existing file of at least 8 bytes (Create makes one); none, with `error` set, when
    // it cannot be read as such.
    static std::shared_ptr<FileClock> Open(const std::string& path, std::string& error);
    // Makes (or empties) the file with the clock at `seconds`.
    static bool Create(const std::string& path, double seconds);
    ~FileClock();
    FileClock(const FileClock&) = delete;
    FileClock& operator=(const FileClock&) = delete;

    double Now() const;
    void Advance(double seconds);

private:
    FileClock() = default;
    // Read and written through the descriptor, not a mapping: a file emptied or cut short while
    // it is in use then reads short (the clock stands at its last time, said once on stderr)
    // instead of faulting the process.
    bool Read(std::int64_t& micros) const;
    int fd_ = -1;
    std::string path_;
    mutable std::atomic<std::int64_t> last_{0};
    mutable std::atomic<bool> short_{false};
};

}  // namespace engine
