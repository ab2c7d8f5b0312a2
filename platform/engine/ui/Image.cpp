#include "platform/engine/ui/Image.h"

#include <cmath>

#include "platform/engine/math/Mathf.h"
#include "platform/engine/ui/RectTransform.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite_) return;
    rt->SetAnchors(rt->anchorMin(), rt->anchorMin());
    rt->SetSizeDelta({sprite_->rect.width, sprite_->rect.height});
}

}  // namespace engine
