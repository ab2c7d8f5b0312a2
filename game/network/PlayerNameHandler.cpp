/*
 * Cleans, stores and shows the player's nickname. Start loads the stored name, and from then on
 * each finished edit of the input field goes through SetName, which updates the label, the field
 * and the network client together. Typed and stored text pass the same CleanName rules, so a bad
 * stored value is refused just as a typed one is. Only typed names are written back to the
 * preferences.
 */
#include "game/network/PlayerNameHandler.h"

#include <algorithm>
#include <array>
#include <optional>

#include "game/core/GameConstants.h"
#include "game/core/StoredValues.h"
#include "platform/engine/Fields.h"
#include "platform/engine/system/Prefs.h"
#include "platform/engine/system/Utf8.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/multiplayer/Network.h"

namespace VDR {

namespace {

// The zero of every run of ten decimal digits (Unicode category Nd) in common scripts.
constexpr std::array<char32_t, 45> kDigitZeros = {
    0x30,   0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,  0xBE6,  0xC66,  0xCE6,
    0xD66,  0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,  0x1810, 0x1946, 0x19D0, 0x1A80,
    0x1A90, 0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0, 0xA9F0, 0xAA50, 0xABF0,
    0xFF10, 0x104A0, 0x11066, 0x110F0, 0x11136, 0x111D0, 0x116C0, 0x16A60, 0x1E950};

// Each table entry stands for ten code points: 0x665 falls in the run from 0x660, while 0x66A is
// already outside it. The mathematical digits are five such runs back to back, so one range test
// covers them.
bool IsDecimalDigit(char32_t c) {
    if (c >= 0x1D7CE && c <= 0x1D7FF) return true;  // mathematical digits
    return std::any_of(kDigitZeros.begin(), kDigitZeros.end(),
                       [c](char32_t zero) { return c >= zero && c < zero + 10; });
}

bool IsSpace(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000 || c == 0xFEFF;
}

// The result is a view into s, so the text behind it has to outlive it; CleanName copies it into a
// string within the same expression. Text made only of spaces gives an empty view.
std::string_view Trim(std::string_view s) {
    size_t begin = 0, end = s.size();
    while (begin < end) {
        size_t len = 0;
        if (!IsSpace(engine::DecodeUtf8(s, begin, &len))) break;
        begin += len;
    }
    // Walk forward to find where the trailing run of spaces starts.
    size_t lastKept = begin;
    // UTF-8 is decoded from the front, so the end is found by remembering the position after the
    // last character that is no space. For " Al b " begin is 1 and lastKept ends at 5, which gives
    // "Al b" with its inner space kept.
    for (size_t pos = begin; pos < end;) {
        size_t len = 0;
        const char32_t c = engine::DecodeUtf8(s, pos, &len);
        pos += len;
        if (!IsSpace(c)) lastKept = pos;
    }
    return s.substr(begin, lastKept - begin);
}

// Working byte by byte is sound here, since the byte of an ASCII space never occurs inside a
// longer UTF-8 sequence. Other kinds of space are left as they are.
std::string CollapseSpaces(std::string_view s) {
    std::string out;
    bool lastSpace = false;
    for (char ch : s) {
        if (ch == ' ' && lastSpace) continue;
        lastSpace = ch == ' ';
        out += ch;
    }
    return out;
}

}  // namespace

bool PlayerNameHandler::HasDecimalDigit(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        size_t len = 0;
        if (IsDecimalDigit(engine::DecodeUtf8(text, pos, &len))) return true;
        pos += len;
    }
    return false;
}

std::string PlayerNameHandler::CleanName(std::string_view typed, const std::string& fallback) {
    // Escapes and bidi or zero-width marks would reach other players' screens and terminals.
    std::string name(Trim(engine::RemoveUnprintable(typed)));
    // "玩家 12" is refused, also with several spaces before the number, while "玩家 Li" passes for
    // lack of a digit. The collapsed copy serves this test only; an accepted name keeps its inner
    // spaces.
    if (name.empty() || (HasDecimalDigit(name) && CollapseSpaces(name).starts_with("玩家 "))) return fallback;
    // Limits are measured with Utf8Length, not in bytes. Too short a name is replaced by the
    // fallback, too long a one is cut.
    const size_t length = engine::Utf8Length(name);
    if (length < kMinLength) return fallback;
    if (length > kMaxLength) return engine::TruncateUtf8(name, kMaxLength);
    return engine::TruncateUtf8(name, length);  // also mends malformed bytes
}

std::string PlayerNameHandler::ShownName(std::string_view name) {
    return engine::ShownName(name, kMaxLength);
}

std::string PlayerNameHandler::StoredName(const std::string& fallback) {
    return StoredValues::Text(GameConstants::PLAYER_NICKNAME_KEY, fallback,
                              [](std::string_view stored) -> std::optional<std::string> {
                                  // The empty fallback makes a refusal recognisable: an empty
                                  // result becomes nullopt, which marks the stored text as
                                  // unusable.
                                  std::string name = CleanName(stored, "");
                                  if (name.empty()) return std::nullopt;
                                  return name;
                              });
}

void PlayerNameHandler::Start() {
    SetName("");
    if (engine::InputField* input = nameInputField.TryGet()) {
        // A fresh event drops earlier listeners, so an edit calls SetName once.
        input->onEndEdit = engine::UIEvent<std::string>{};
        input->onEndEdit.AddListener([this](const std::string& typed) { SetName(typed); });
    }
}

void PlayerNameHandler::SetName(const std::string& newName) {
    if (newName.empty()) {
        // An empty name means "use the stored one" and writes nothing, so clearing the field
        // brings the old name back. A name of spaces is not empty here: CleanName turns it into
        // defaultName, and that is stored.
        currentName = StoredName(defaultName);
    } else {
        currentName = CleanName(newName, defaultName);
        engine::Prefs::SetString(GameConstants::PLAYER_NICKNAME_KEY, currentName);
        engine::Prefs::Save();
    }
    if (engine::Text* label = nameTextMain.TryGet()) label->SetText(currentName);
    // Set without notifying, so that showing the cleaned name is not taken for another edit.
    if (engine::InputField* input = nameInputField.TryGet()) input->SetTextWithoutNotify(currentName);
    multiplayer::Network::Client().SetNickname(currentName);
}

VDR_COMPONENT(PlayerNameHandler, nameTextMain, nameInputField, currentName, defaultName);

}  // namespace VDR
