#pragma once
// PNG files through libpng: RGBA8 pictures, rows top first.
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width × height × 4, rows top first

    // Channel values of one pixel; x, y from the top-left.
    const std::uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Pictures larger than this on a side are refused as not ours to decode.
inline constexpr int kMaxPictureSide = 8192;

// False with the reason in `error` (naming the file) when it cannot be written.
bool WritePng(const std::string& path, const Picture& picture, std::string& error);
// False with the reason in `error` (naming the file) when it is missing or does not decode.
bool ReadPng(const std::string& path, Picture& picture, std::string& error);

}  // namespace frontend
