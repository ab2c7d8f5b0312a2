#pragma once
// Whole-file reads and crash-safe whole-file writes for the player's stored data.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

enum class ReadStatus { Ok, Missing, Failed };

// Reads the whole file into `out`. On Failed, `error` (when given) says why.
ReadStatus ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string* error = nullptr);

// Writes a temp file beside `path`, fsyncs it, renames it over `path` and fsyncs the folder,
// so a crash leaves either the old file or the new one, never a torn one.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace engine
