#pragma once
// Whole-file reads and crash-safe whole-file writes for the player's stored data.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class ReadStatus { Ok, Missing, Failed };

// Larger than any file the game reads whole (its biggest content file is a few tens of KB).
inline constexpr std::size_t kMaxReadBytes = 32u << 20;

// Reads the whole file into `out`. Only a regular file is read, and it is opened without
// blocking, so a pipe or device in its place fails at once instead of hanging the game. A file
// larger than `maxBytes` fails too. On Failed, `error` (when given) says why.
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string* error = nullptr,
                         std::size_t maxBytes = kMaxReadBytes);

// Writes a temp file beside `path`, fsyncs it, renames it over `path` and fsyncs the folder,
// so a crash leaves either the old file or the new one, never a torn one.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// Removes the temp files WriteFileAtomic left beside `path` when a save was killed before its
// rename: only regular files of its own naming, and only once they are `minAge` old, so the temp
// of another process saving right now is left alone. Returns how many were removed.
int RemoveStaleTemps(const std::filesystem::path& path, std::chrono::seconds minAge);

}  // namespace engine
