#pragma once
// A choice among options, shown in a caption. A click opens a list of the options over
// everything else; choosing one sets the value, a click outside closes it. Setting the value
// notifies onValueChanged only when it changes (and never without options).
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UIEvent.h"

namespace engine {

struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
};

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    const std::vector<OptionData>& options() const { return options_; }
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptionData(const std::vector<OptionData>& options);
    // Empties the list; the value becomes 0 without notifying.
    void ClearOptions();

    int value() const { return value_; }
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    // Writes the chosen option to the caption.
    void RefreshShownValue();

    Ref<Text> captionText;
    Ref<Image> captionImage;
    UIEvent<int> onValueChanged;

    bool IsExpanded() const { return list_.IsLive(); }
    void Show();
    void Hide();
    // The list's object while it is open (its items are named "Item <i>: <text>").
    GameObject* list() const { return list_.TryGet(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnDisable() override;

private:
    void Set(int v, bool notify);
    std::vector<OptionData> options_;
    int value_ = 0;
    Ref<GameObject> list_, blocker_;
};

}  // namespace engine

namespace engine {}  // namespace engine
