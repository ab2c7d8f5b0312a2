#pragma once
// Values read back from the stored preferences pass the check that the screen or flag writing them
// applies: a value of the wrong type or outside its range is said in one line on stderr (once per
// key and run, whatever the log switch) and the default is used. The stored value is left as it
// is: the next write of that setting replaces it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace VDR::StoredValues {

// A whole number in [min, max].
int Int(std::string_view key, int def, int min, int max);
// A whole number held to [min, max]: one outside is said and the nearest end is used.
int ClampedInt(std::string_view key, int def, int min, int max);
// A switch: on when the stored whole number is above 0, as the game has always read it.
bool Flag(std::string_view key, bool def);
// A finite number in [min, max].
float Float(std::string_view key, float def, float min, float max);
// A text that `check` takes: it gives the text to use (possibly mended) or nothing (refused).
using TextCheck = std::function<std::optional<std::string>(std::string_view)>;
std::string Text(std::string_view key, std::string_view def, const TextCheck& check);

}  // namespace VDR::StoredValues
