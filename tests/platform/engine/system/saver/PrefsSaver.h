#pragma once
// What round `i` of vdr_prefs_saver stores, so the test that kills it can tell a whole round from
// a torn or mixed one.
#include <string>

namespace engine::saver {

inline int Check(int round) {
    return round * 7 + 3;
}
inline float Fraction(int round) {
    return static_cast<float>(round) / 4.0f;
}
// Of a size that changes from round to round (up to about 160 KB), so writes take a while and a
// kill often lands inside one.
inline std::string Payload(int round) {
    return std::string(100 + static_cast<std::size_t>(round % 5) * 40000,
                       static_cast<char>('a' + round % 26));
}

}  // namespace engine::saver
