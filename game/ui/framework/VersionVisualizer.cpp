/*
 * Puts "v." and the application's version into the label on start; without a label nothing
 * happens.
 */
#include "game/ui/framework/VersionVisualizer.h"

#include "platform/engine/Fields.h"
#include "platform/engine/system/Application.h"

namespace VDR {

void VersionVisualizer::Start() {
    if (engine::Text* t = versionText.TryGet()) t->SetText("v." + engine::Application::version());
}

VDR_COMPONENT(VersionVisualizer, versionText);

}  // namespace VDR
