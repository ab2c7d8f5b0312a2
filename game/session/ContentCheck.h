#pragma once
// The start-up check of the whole content folder: every content file is loaded once, against the
// content caps (platform/engine/system/ContentLimits.h) and its own family's rules, before anything
// is built from it. Every problem names the file that holds it (and the record or object, the
// field and what is wrong); the runner says them all and exits 1.
#include <string>
#include <vector>

namespace VDR::ContentCheck {

// Every problem of every family, all families checked in one pass; empty when the content is sound.
// The localization and the design data come first: with those broken, the families that read them
// are not checked (their problems would only repeat).
std::vector<std::string> Problems();

}  // namespace VDR::ContentCheck
