/*
 * Checks each listed spell template through a callback and gathers the complaints as text.
 * Problems returns them for a caller that wants to report them, while Check turns a list that
 * isn't empty into one exception.
 */
#include "game/combat/abilities/spells/SpellContent.h"

#include "game/combat/abilities/spells/AbilityMagic.h"
#include "game/combat/bullets/ListedTemplates.h"
#include "game/combat/weapons/WeaponTypesContainer.h"
#include "game/localization/ContentError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"

namespace VDR {

namespace {

const char* const kListFile = "data/abilities/spells.json";

void CheckObject(const engine::Template& t, const engine::GameObject& root,
                 std::vector<std::string>& problems) {
    const std::string at = t.file() + ": ";
    // The lookup by base class finds whichever form the template carries, and the virtual
    // ConfigProblem then runs that form's own checks. It returns a single text, so a template with
    // two faults shows the second only once the first is mended.
    const auto* spell = root.GetComponent<AbilityMagic>();
    if (!spell) {
        problems.push_back(at + "AbilityMagic: a spell template needs one of its forms at its root");
        return;
    }
    if (std::string p = spell->ConfigProblem(); !p.empty()) problems.push_back(at + p);
}

}  // namespace

std::vector<std::string> SpellContent::Problems() {
    return ListedTemplates::Problems(kListFile, CheckObject,
                                     [] { WeaponTypesContainer::EnsureContentLoaded(); });
}

void SpellContent::Check() {
    // Thrown only after the whole list has been walked, so one run names the problems of several
    // files.
    if (auto problems = Problems(); !problems.empty()) throw ContentError(std::move(problems));
}

}  // namespace VDR
