#pragma once
// Automatic layout: horizontal and vertical groups place their active children in a row or a
// column; a content size fitter sizes its rect to what its content prefers. Run by the UI each
// frame (Canvas::ForceUpdateCanvases runs it at once).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FieldList.h"
#include "platform/engine/math/Vector2.h"

namespace engine {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Overrides what a child reports to the groups; -1 keeps its own size on that axis.
class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float preferredWidth = -1;
    float preferredHeight = -1;
};

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    float spacing = 0;
    bool childControlWidth = false;  // set the children's widths, not only their positions
    bool childControlHeight = false;
    bool childForceExpandWidth = true;  // spread the children over the free space
    bool childForceExpandHeight = true;

    bool vertical() const { return vertical_; }
    // Padding plus the children's preferred sizes and the spacing between them.
    Vector2 PreferredSize() const;
    void Arrange();

protected:
    explicit LayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    bool vertical_;
    // Kept between passes, and grown from the block lists: a steady frame's layout allocates
    // nothing, nor does the first pass over a child that came in.
    std::vector<RectTransform*, detail::BlockAllocator<RectTransform*>> laidOut_;
    std::vector<Vector2, detail::BlockAllocator<Vector2>> preferred_;
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

// The size a rect asks of a layout: its element's preferred size, else its own group's, else
// its current size.
Vector2 PreferredSizeOf(const RectTransform* rt);

namespace detail {
void RunLayout(RectTransform* root);
}  // namespace detail

}  // namespace engine

namespace engine {
VDR_STRUCT(RectOffset, left, right, top, bottom);
}  // namespace engine
