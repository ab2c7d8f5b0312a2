/*
 * Keeps a name-sorted map from each hook to its "is it set" function, filled by Hook's static
 * initializers and queried by the start-up report.
 */
#include "game/core/Hook.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace VDR {
namespace {
// Built on first use: hooks list themselves from the initializers of many files, in no set order.
std::map<std::string, bool (*)()>& Listed() {
    static std::map<std::string, bool (*)()> listed;
    return listed;
}
}  // namespace

// A repeated name keeps its first entry. The result exists so that Hook can initialize its listed_
// flag with this call.
bool HookRegistry::Add(const char* name, bool (*isSet)()) {
    Listed().emplace(name, isSet);
    return true;
}

std::vector<std::string> HookRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, isSet] : Listed()) names.push_back(name);
    return names;
}

std::vector<std::string> HookRegistry::Unset() {
    std::vector<std::string> names;
    for (const auto& [name, isSet] : Listed())
        if (!isSet()) names.push_back(name);
    return names;
}

void HookRegistry::CalledUnset(const char* name) {
    std::fprintf(stderr, "valdrune: hook left unset: %s (called, and nothing answers it)\n", name);
    // abort need not flush streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

int ReportUnsetHooks(const char* program) {
    const std::vector<std::string> unset = HookRegistry::Unset();
    for (const std::string& name : unset)
        std::fprintf(stderr, "%s: hook left unset: %s\n", program, name.c_str());
    return static_cast<int>(unset.size());
}

}  // namespace VDR
