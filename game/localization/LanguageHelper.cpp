/*
 * Reduces the first POSIX locale variable that has a value to a two-letter language, which then
 * selects the text language or the decimal mark.
 */
#include "game/localization/LanguageHelper.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace VDR {
namespace {

// An empty variable counts as unset, but the first value ends the search even if it names no
// language: LC_ALL=C with LANG=de_DE gives "en".
std::string_view FirstSet(std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (const char* v = std::getenv(n); v && *v) return v;
    return {};
}

// "de_DE.UTF-8@euro" -> "de"; empty when the value names no language.
std::string LanguageOf(std::string_view locale) {
    if (locale.size() < 2 || !std::isalpha(static_cast<unsigned char>(locale[0])) ||
        !std::isalpha(static_cast<unsigned char>(locale[1])))
        return {};
    if (locale.size() > 2 && std::isalpha(static_cast<unsigned char>(locale[2])))
        return {};  // "C", "POSIX", "ast"
    std::string code{static_cast<char>(std::tolower(static_cast<unsigned char>(locale[0]))),
                     static_cast<char>(std::tolower(static_cast<unsigned char>(locale[1])))};
    return code;
}

}  // namespace

std::string LanguageHelper::Get2LetterISOCodeFromSystemLanguage() {
    const std::string code = LanguageOf(FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"}));
    if (code.empty()) return "en";
    // No row of the manager's language table matches upper-case "EN", so Chinese ends up with the
    // English fields.
    if (code == "zh") return "EN";
    return code;
}

char LanguageHelper::CultureDecimalMark() {
    static constexpr std::string_view kCommaLanguages[] = {"de", "es", "fr", "it", "pt", "ru", "nl", "pl",
                                                           "cs", "da", "fi", "nb", "sv", "tr", "uk"};
    // LC_NUMERIC takes the place of LC_MESSAGES here, so English texts can go with a decimal
    // comma.
    const std::string code = LanguageOf(FirstSet({"LC_ALL", "LC_NUMERIC", "LANG"}));
    for (auto c : kCommaLanguages)
        if (code == c) return ',';
    return '.';
}

}  // namespace VDR
