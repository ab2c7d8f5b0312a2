/*
 * Turns a key's name, in upper or lower case, into its KeyCode. Letters, the digit row and
 * function keys are worked out as offsets from the first of their run; other names are looked up
 * in a table, and an unknown name gives nullopt.
 */
#include "platform/engine/input/KeyCode.h"

#include <cctype>
#include <string>
#include <utility>

namespace engine {

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Depends on A to Z, Alpha0 to Alpha9 and F1 to F12 each standing together in order in the
    // enum: "c" is A + 2 and "alpha3" is Alpha0 + 3.
    auto offset = [](KeyCode first, int i) { return static_cast<KeyCode>(static_cast<int>(first) + i); };
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return offset(KeyCode::A, n[0] - 'a');
    if (n.size() == 6 && n.starts_with("alpha") && std::isdigit(static_cast<unsigned char>(n[5])))
        return offset(KeyCode::Alpha0, n[5] - '0');
    // A lone "f" was taken as a letter above. For "f12", k goes 1, then 12, giving F1 + 11; "f0"
    // and "f13" are refused. Returning early loses no names, as the table has none this short that
    // start with f.
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
        int k = 0;
        for (size_t i = 1; i < n.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(n[i]))) return std::nullopt;
            k = k * 10 + (n[i] - '0');
        }
        if (k >= 1 && k <= 12) return offset(KeyCode::F1, k - 1);
        return std::nullopt;
    }
    static const std::pair<const char*, KeyCode> named[] = {
        {"none", KeyCode::None},
        {"backspace", KeyCode::Backspace},
        {"tab", KeyCode::Tab},
        {"return", KeyCode::Return},
        {"escape", KeyCode::Escape},
        {"space", KeyCode::Space},
        {"delete", KeyCode::Delete},
        {"uparrow", KeyCode::UpArrow},
        {"downarrow", KeyCode::DownArrow},
        {"rightarrow", KeyCode::RightArrow},
        {"leftarrow", KeyCode::LeftArrow},
        {"leftshift", KeyCode::LeftShift},
        {"rightshift", KeyCode::RightShift},
        {"leftcontrol", KeyCode::LeftControl},
        {"rightcontrol", KeyCode::RightControl},
        {"leftalt", KeyCode::LeftAlt},
        {"rightalt", KeyCode::RightAlt},
        {"keypadenter", KeyCode::KeypadEnter},
        {"mouse0", KeyCode::Mouse0},
        {"mouse1", KeyCode::Mouse1},
        {"mouse2", KeyCode::Mouse2},
    };
    for (auto& [text, key] : named)
        if (n == text) return key;
    return std::nullopt;
}

}  // namespace engine
