#pragma once
// The sound files content may carry for its clips (sounds/<clip name>.wav under the content
// folder), checked as the clip that names one loads: a file that is damaged (cut short, a header
// that claims more than the file holds, no format or no samples, a format no player takes) is
// refused naming the file, rather than played as noise or silence.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What is wrong with a WAV file's bytes: empty when they are a sound of 8-, 16-, 24- or 32-bit
// PCM or 32-bit float samples, 1 to 8 channels at 1000 to 384000 Hz, every chunk within the file.
std::string CheckWav(std::string_view bytes);

// The content's file for a clip of that name, checked once per clean world: empty when the content
// has none (or the name cannot name a file) or when it is sound, else "<file>: <what is wrong>".
// `where` (the file and field that names it) is kept for ClipFileProblems.
std::string CheckClipFile(const std::string& clipName, const std::string& where = "");

// Every clip named with a `where` since the world's last reset that has no file or a name that
// cannot name one, as "<where>: <what is wrong>": the start-up refuses content that names them.
std::vector<std::string> ClipFileProblems();

// Every clip name CheckClipFile was asked about since the world's last reset: the clips the content
// loaded so far names, for the check that each has its file.
const std::set<std::string>& ClipNamesChecked();

}  // namespace engine
