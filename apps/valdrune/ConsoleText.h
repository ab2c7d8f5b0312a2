#pragma once
// Text for the terminal: names that came from other players or content are shown with every
// control character escaped, and table columns are padded by display width (a CJK character
// takes two columns), not by bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace VDR::runner {

// Control characters (C0, DEL, C1) become \xNN or \u{NN}; malformed bytes become U+FFFD.
std::string TerminalSafe(std::string_view text);
// A peer's name as the runner shows it: cut as the game cuts peers' names, then made safe.
std::string PeerName(std::string_view name);
// Columns the text takes on a terminal.
std::size_t DisplayWidth(std::string_view text);
// The text followed by spaces up to `width` columns (nothing added when it is wider).
std::string PadToWidth(std::string_view text, std::size_t width);

}  // namespace VDR::runner
