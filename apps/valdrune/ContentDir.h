#pragma once
// Where the runner reads its content when it is told nowhere: beside its own executable's tree
// (an installed layout's share/valdrune/content, or the source tree a build tree sits in), else
// the source tree it was built from, so that it starts from any current folder.
#include <filesystem>

namespace VDR::runner {

// A folder that holds the game's content: its data, scenes and templates folders.
bool LooksLikeContent(const std::filesystem::path& dir);
// ./content when it is content, else the first content folder beside the executable's tree, else
// `sourceTree`'s content; empty when there is none.
std::filesystem::path FindContentDir(const std::filesystem::path& executable,
                                     const std::filesystem::path& sourceTree = {});

}  // namespace VDR::runner
