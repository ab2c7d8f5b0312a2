#pragma once
// The menu's nickname field: loads the stored nickname, cleans up what the player types (trimmed,
// 3 to 12 characters, never the "玩家 <number>" form the game gives unnamed players), stores it and
// makes it the local player's nickname on the multiplayer service.
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace VDR {

class PlayerNameHandler : public engine::Behaviour {
public:
    static constexpr std::size_t kMinLength = 3;
    static constexpr std::size_t kMaxLength = 12;  // code points

    engine::Ref<engine::Text> nameTextMain;
    engine::Ref<engine::InputField> nameInputField;
    std::string currentName;
    std::string defaultName = "Player";

    void Start() override;
    // An empty name shows the stored one and stores nothing.
    void SetName(const std::string& newName);

    // The nickname a typed name becomes (empty input gives `fallback`).
    static std::string CleanName(std::string_view typed, const std::string& fallback);
    // The stored nickname, taken as a typed one is (a bad one told, `fallback` when none is left).
    static std::string StoredName(const std::string& fallback);
    // A name another player chose, as every place of this client shows or prints it (the feed,
    // the board, notifications, the console): cleaned of control and format characters, cut to
    // 12 code points.
    static std::string ShownName(std::string_view name);
    static bool HasDecimalDigit(std::string_view text);
};

}  // namespace VDR
