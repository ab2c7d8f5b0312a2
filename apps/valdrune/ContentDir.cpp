#include "apps/valdrune/ContentDir.h"

#include <system_error>

namespace VDR::runner {

namespace fs = std::filesystem;

bool LooksLikeContent(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "data", ec) && fs::is_directory(dir / "scenes", ec) &&
           fs::is_directory(dir / "templates", ec);
}

fs::path FindContentDir(const fs::path& executable, const fs::path& sourceTree) {
    if (LooksLikeContent("content")) return "content";
    std::error_code ec;
    fs::path dir = fs::weakly_canonical(executable, ec).parent_path();
    if (ec) dir.clear();
    // bin/valdrune beside share/valdrune/content; build/<type>/apps/valdrune/valdrune under the
    // source tree's content.
    for (int up = 0; up < 6 && !dir.empty(); ++up) {
        for (const fs::path& candidate : {dir / "content", dir / "share" / "valdrune" / "content"})
            if (LooksLikeContent(candidate)) return candidate;
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    // A build tree made outside the source tree (cmake -B ../build) knows where it came from.
    if (!sourceTree.empty() && LooksLikeContent(sourceTree / "content")) return sourceTree / "content";
    return {};
}

}  // namespace VDR::runner
