#pragma once
// The device language and number culture, read from the POSIX locale variables.
#include <string>

namespace VDR {

class LanguageHelper {
public:
    // Two lower-case letters from LC_ALL, else LC_MESSAGES, else LANG ("de_DE.UTF-8" gives "de").
    // "en" when the locale cannot tell ("C", "POSIX", unset); Chinese gives "EN".
    static std::string Get2LetterISOCodeFromSystemLanguage();
    // The decimal mark of the device culture (LC_ALL, else LC_NUMERIC, else LANG).
    static char CultureDecimalMark();
};

}  // namespace VDR
