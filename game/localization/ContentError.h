#pragma once
// Broken design data: every problem found, each naming its file and record. The game refuses to
// start with it rather than run on half-built tables.
#include <stdexcept>
#include <string>
#include <vector>

namespace VDR {

class ContentError : public std::runtime_error {
public:
    explicit ContentError(std::vector<std::string> problems)
        : std::runtime_error(Join(problems)), problems_(std::move(problems)) {}
    const std::vector<std::string>& problems() const { return problems_; }

private:
    static std::string Join(const std::vector<std::string>& p) {
        std::string s = "broken content:";
        for (const auto& line : p) s += "\n  " + line;
        return s;
    }
    std::vector<std::string> problems_;
};

}  // namespace VDR
