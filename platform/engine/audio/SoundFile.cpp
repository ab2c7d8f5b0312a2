/*
 * Judges WAV sound files for content clips by their bytes and remembers each verdict until the
 * next runtime reset. CheckClipFile records the clip name, maps it to a path under the content's
 * sounds folder, and passes the file's bytes to CheckWav, which walks the chunks and hands the
 * format chunk to FormatProblem. Problems travel as text, with an empty string meaning none found.
 * ClipFileProblems runs later over the names recorded with a place, so it covers only the clips
 * checked before it is called.
 */
#include "platform/engine/audio/SoundFile.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "platform/engine/Runtime.h"
#include "platform/engine/system/ContentFile.h"
#include "platform/engine/system/Paths.h"

namespace engine {
namespace {

// Reads little-endian whatever the host's byte order. The cast through unsigned char keeps a byte
// of 0x80 or more from sign-extending over the higher bytes. The caller must have made sure that
// four bytes exist at `at`.
std::uint32_t Le32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t Le16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

// Expects the format chunk's payload without its 8-byte header. The checks go from the chunk's
// size to single fields to sums over them, so the first text returned names the most basic
// problem. CheckWav relies on an empty result to mean that the frame size is not zero.
std::string FormatProblem(std::string_view fmt) {
    if (fmt.size() < 16)
        return "its format chunk holds " + std::to_string(fmt.size()) + " bytes, fewer than 16";
    const std::uint16_t tag = Le16(fmt, 0), channels = Le16(fmt, 2), blockAlign = Le16(fmt, 12),
                        bits = Le16(fmt, 14);
    const std::uint32_t rate = Le32(fmt, 4), byteRate = Le32(fmt, 8);
    std::uint16_t kind = tag;
    if (tag == 0xFFFE) {  // WAVE_FORMAT_EXTENSIBLE: the kind is the sub-format's first two bytes
        if (fmt.size() < 40) return "its extensible format chunk holds fewer than 40 bytes";
        // The 40-byte minimum just checked keeps this read at offset 24 inside the chunk.
        kind = Le16(fmt, 24);
    }
    if (kind != 1 && kind != 3)
        return "its samples are in format " + std::to_string(kind) + ", not PCM or float";
    if (kind == 1 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "its PCM samples have " + std::to_string(bits) + " bits, not 8, 16, 24 or 32";
    if (kind == 3 && bits != 32) return "its float samples have " + std::to_string(bits) + " bits, not 32";
    if (channels < 1 || channels > 8) return "it has " + std::to_string(channels) + " channels, not 1 to 8";
    if (rate < 1000 || rate > 384000)
        return "its rate of " + std::to_string(rate) + " Hz is outside 1000 to 384000";
    // Two channels of 16 bits must give 2 * (16 / 8) = 4 bytes a frame. With at least one channel
    // and 8 bits accepted above, a frame size that passes here is 1 or more.
    if (blockAlign != channels * (bits / 8))
        return "its frames are said to be " + std::to_string(blockAlign) + " bytes, but " +
               std::to_string(channels) + " channels of " + std::to_string(bits) + " bits make " +
               std::to_string(channels * (bits / 8));
    // At 44100 Hz and 4 bytes a frame the byte rate must be 176400. The limits above keep the
    // product within 32 bits: at most 384000 * 32 = 12288000.
    if (byteRate != rate * blockAlign)
        return "its byte rate of " + std::to_string(byteRate) + " is not its rate times its frame size (" +
               std::to_string(rate * blockAlign) + ")";
    return {};
}

// A clip name used as a file name: no folders, no hidden files.
bool FileSafe(const std::string& name) {
    // Refusing a leading '.' also rules out "." and "..", and the letters allowed below leave out
    // both slashes, so the name stays one path component.
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_' && c != '-' && c != '.' && c != ' ') return false;
    return true;
}

// Verdicts by file path, the empty ones included. The static flag registers the clearing hook
// once, on first use, so a reset makes files be read anew.
std::map<std::filesystem::path, std::string>& Checked() {
    static std::map<std::filesystem::path, std::string> checked;
    static const bool reset = Runtime::OnReset([] { checked.clear(); });
    (void)reset;
    return checked;
}

std::set<std::string>& Names() {
    static std::set<std::string> names;
    static const bool reset = Runtime::OnReset([] { names.clear(); });
    (void)reset;
    return names;
}

// Where each clip name was first named, for the start-up's check that each has its file.
std::map<std::string, std::string>& NamedAt() {
    static std::map<std::string, std::string> at;
    static const bool reset = Runtime::OnReset([] { at.clear(); });
    (void)reset;
    return at;
}

}  // namespace

// Accepts chunks it does not know and steps over them, but each must still fit. The format chunk
// has to come before the samples, since their length is measured in its frames.
std::string CheckWav(std::string_view b) {
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return "not a WAV file (no RIFF/WAVE header)";
    // The header's size leaves out its own first 8 bytes. Adding them in 64 bits keeps a size near
    // the 32-bit maximum from wrapping to a small number that would pass.
    const std::uint64_t said = static_cast<std::uint64_t>(Le32(b, 4)) + 8;
    if (said > b.size())
        return "cut short: its header says " + std::to_string(said) + " bytes, the file holds " +
               std::to_string(b.size());
    // Bytes past the stated length are not looked at, so a file may carry extra data after its
    // RIFF part.
    const std::string_view riff = b.substr(0, static_cast<std::size_t>(said));
    std::string_view fmt;
    bool formatSeen = false, dataSeen = false;
    std::size_t at = 12;
    // A chunk header takes 8 bytes; fewer left over at the end are ignored.
    while (at + 8 <= riff.size()) {
        const std::string_view id = riff.substr(at, 4);
        const std::uint64_t size = Le32(riff, at + 4);
        const std::size_t body = at + 8;
        // The size is compared before the payload is cut, because substr would silently shorten a
        // chunk that runs past the end.
        if (body + size > riff.size())
            return "cut short: its '" + std::string(id) + "' chunk says " + std::to_string(size) +
                   " bytes, " + std::to_string(riff.size() - body) + " follow";
        const std::string_view payload = riff.substr(body, static_cast<std::size_t>(size));
        if (id == "fmt ") {
            if (formatSeen) return "it has two format chunks";
            formatSeen = true;
            fmt = payload;
            if (std::string bad = FormatProblem(fmt); !bad.empty()) return bad;
        } else if (id == "data") {
            if (!formatSeen) return "its samples come before its format chunk";
            if (dataSeen) return "it has two sample chunks";
            dataSeen = true;
            // FormatProblem has passed this chunk, so offset 12 exists and the frame is not zero,
            // which the remainder below needs.
            const std::uint16_t frame = Le16(fmt, 12);
            if (size == 0) return "it holds no samples";
            if (size % frame != 0)
                return "its " + std::to_string(size) + " bytes of samples end inside a frame of " +
                       std::to_string(frame) + " bytes";
        }
        // A chunk at 12 with 5 bytes has its body at 20 and ends at 25; the odd size adds one, so
        // the next header is read at 26.
        at = body + static_cast<std::size_t>(size) + (size & 1);  // chunks are padded to even sizes
    }
    if (!formatSeen) return "it has no format chunk";
    if (!dataSeen) return "it has no sample chunk";
    return {};
}

const std::set<std::string>& ClipNamesChecked() {
    return Names();
}

// Records the name before any check, so names that cannot be files still reach ClipNamesChecked
// and ClipFileProblems.
std::string CheckClipFile(const std::string& clipName, const std::string& where) {
    Names().insert(clipName);
    // emplace keeps the first place a name was given; later ones do not replace it.
    if (!where.empty()) NamedAt().emplace(clipName, where);
    if (!FileSafe(clipName)) return {};
    const std::filesystem::path file = Paths::ContentDir() / "sounds" / (clipName + ".wav");
    auto& checked = Checked();
    // A cached verdict also covers an absent file: one added afterwards goes unnoticed until the
    // reset.
    if (auto it = checked.find(file); it != checked.end()) return it->second;
    std::string problem;
    std::error_code ec;
    // With the error code given, a failed lookup counts as no file instead of throwing.
    if (std::filesystem::exists(file, ec)) {
        try {
            problem = CheckWav(ReadContentText(file));
        } catch (const std::runtime_error& e) {
            problem = std::string("cannot be read: ") + e.what();
        }
        if (!problem.empty()) problem = file.string() + ": " + problem;
    }
    return checked.emplace(file, std::move(problem)).first->second;
}

}  // namespace engine

namespace engine {

// Looks at the disk again instead of using the cached verdicts, and reports in order of clip name.
// Damaged files are not listed here; CheckClipFile returns those to its caller.
std::vector<std::string> ClipFileProblems() {
    std::vector<std::string> problems;
    for (const auto& [name, where] : NamedAt()) {
        // Quoted as JSON quotes it: a name from a file never breaks the line it is said on.
        const std::string quoted =
            nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::error_code ec;
        if (!FileSafe(name))
            problems.push_back(
                where + ": sound clip " + quoted +
                " is not a plain clip name (1 to 128 letters, digits, '_', '-', '.' or spaces, "
                "no leading '.')");
        else if (!std::filesystem::is_regular_file(Paths::ContentDir() / "sounds" / (name + ".wav"), ec))
            problems.push_back(where + ": sound clip " + quoted + " has no file sounds/" + name + ".wav");
    }
    return problems;
}

}  // namespace engine
