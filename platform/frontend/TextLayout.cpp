/*
 * Places a label's runs on screen, breaking lines first when the label wraps. Widths for breaking
 * come from `TextCache::Width`, which makes no textures; the final line sizes come from the
 * textures `Get` returns, so laying out needs a current GL context. The result points into the
 * cache and owns none of it, so it is meant for the frame it was made in.
 */
#include "platform/frontend/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/frontend/TextCache.h"

namespace frontend {

namespace {

void TrimEnd(UiTextLine& line) {
    while (!line.runs.empty()) {
        std::string& s = line.runs.back().text;
        // For a run of spaces alone the search gives `npos`, and adding 1 wraps to 0, so the whole
        // run is erased and the one before it is trimmed next.
        s.erase(s.find_last_not_of(' ') + 1);
        if (!s.empty()) return;
        line.runs.pop_back();
    }
}

// The lines broken at spaces to `room` pixels. Only a space breaks a line, so a word split
// between two formats stays whole.
std::vector<UiTextLine> Wrapped(TextCache& cache, const std::vector<UiTextLine>& lines, float room) {
    std::vector<UiTextLine> out;
    for (const UiTextLine& line : lines) {
        // Most lines fit whole: one measure each, and no word is measured.
        float whole = 0;
        for (const UiTextRun& run : line.runs)
            whole += static_cast<float>(cache.Width(run.text, run.pixelSize, run.bold));
        if (whole <= room) {
            out.push_back(line);
            continue;
        }
        out.emplace_back();
        float used = 0;
        bool atSpace = false;               // the text so far ends with a space: a break may come next
        const UiTextRun* source = nullptr;  // the run the line's last run was cut from
        for (const UiTextRun& run : line.runs) {
            for (size_t at = 0; at < run.text.size();) {
                const size_t wordEnd = std::min(run.text.find(' ', at), run.text.size());
                const size_t next = std::min(run.text.find_first_not_of(' ', wordEnd), run.text.size());
                const std::string word = run.text.substr(at, wordEnd - at);
                const float w = static_cast<float>(cache.Width(word, run.pixelSize, run.bold));
                // Only the word is tested, not the spaces after it. With room 100, words of 40 and
                // spaces of 10, "aaa bbb ccc" reaches 100 after "bbb ", and "ccc" would make 140,
                // so it starts a new line.
                if (atSpace && used > 0 && used + w > room) {
                    TrimEnd(out.back());
                    out.emplace_back();
                    used = 0;
                    source = nullptr;
                }
                const std::string piece = run.text.substr(at, next - at);
                UiTextLine& cur = out.back();
                // Pieces cut from the same run are joined again, so they are drawn as one texture
                // instead of one per word.
                if (source == &run) {
                    cur.runs.back().text += piece;
                } else {
                    cur.runs.push_back(run);
                    cur.runs.back().text = piece;
                    source = &run;
                }
                used += w + static_cast<float>(cache.Width(run.text.substr(wordEnd, next - wordEnd),
                                                           run.pixelSize, run.bold));
                atSpace = next > wordEnd;
                at = next;
            }
        }
        TrimEnd(out.back());
    }
    return out;
}

}  // namespace

std::vector<LaidLine> LayOutText(TextCache& cache, const UiText& t) {
    float minX = t.corners[0].x, maxX = minX, minY = t.corners[0].y, maxY = minY;
    for (const engine::Vector2& c : t.corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    std::vector<UiTextLine> wrapped;
    if (t.wrap) wrapped = Wrapped(cache, t.lines, maxX - minX);
    const std::vector<UiTextLine>& lines = t.wrap ? wrapped : t.lines;

    std::vector<LaidLine> laid;
    laid.reserve(lines.size());
    float total = 0;
    for (const UiTextLine& line : lines) {
        LaidLine& l = laid.emplace_back();
        for (const UiTextRun& run : line.runs)
            if (const TextTexture* tex = cache.Get(run.text, run.pixelSize, run.bold, run.underline)) {
                l.runs.push_back({tex, run.color});
                l.width += static_cast<float>(tex->width);
                l.height = std::max(l.height, static_cast<float>(tex->height));
            }
        // A line of nothing drawable still takes its height.
        if (l.height == 0 && !line.runs.empty()) l.height = line.runs.front().pixelSize;
        total += l.height;
    }
    // Y grows upward. In a rect from 100 to 160, two lines of height 20 give a top of 150 and
    // bottoms at 130 and 110.
    float top = (minY + maxY) * 0.5f + total * 0.5f;
    for (LaidLine& l : laid) {
        l.x = std::round((minX + maxX) * 0.5f - l.width * 0.5f);
        // Only the stored position is rounded; `top` keeps its fraction, so rounding errors do not
        // add up over the lines.
        l.y = std::round(top - l.height);
        top -= l.height;
    }
    return laid;
}

}  // namespace frontend
