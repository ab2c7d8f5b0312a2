/*
 * Writes a Picture to a PNG file and reads one back through libpng's simplified API, both as 8-bit
 * RGBA. Each direction sets the struct's version before its first libpng call and frees the struct
 * on failure. Writing reports failures right up to the closing of the file, while reading changes
 * the caller's picture only once decoding has succeeded. Every error message starts with the path.
 */
#include "platform/frontend/Png.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace frontend {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool WritePng(const std::string& path, const Picture& picture, std::string& error) {
    // The buffer must match the size exactly: 2 by 3 pixels need 24 bytes.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4) {
        error = path + ": no picture to write";
        return false;
    }
    errno = 0;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = path + ": cannot be written (" + std::strerror(errno) + ")";
        return false;
    }
    // A cut picture (a full disk, a write refused) is removed: no empty or half PNG is left to
    // pass for a capture. Only a regular file is removed, never a device named as the path.
    struct stat st {};
    const bool regular = ::fstat(fileno(file.get()), &st) == 0 && S_ISREG(st.st_mode);
    // Closes the file before removing it. The error number comes in as an argument because closing
    // and removing can change errno.
    const auto cut = [&](const std::string& what, int err) {
        file.reset();
        if (regular) std::remove(path.c_str());
        error = path + ": " + what + (err ? std::string(" (") + std::strerror(err) + ")" : std::string());
        return false;
    };
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    errno = 0;
    if (!png_image_write_to_stdio(&image, file.get(), 0, picture.rgba.data(), 0, nullptr)) {
        const int err = errno;
        const std::string message = image.message;
        png_image_free(&image);
        return cut(message, err);
    }
    errno = 0;
    if (std::fflush(file.get()) != 0 || std::ferror(file.get())) return cut("cannot be written", errno);
    errno = 0;
    // Buffered bytes can still fail to reach the disk here. The pointer is released first, as the
    // stream is gone even when fclose fails and the deleter must not close it again.
    if (std::fclose(file.release()) != 0) {
        const int err = errno;
        if (regular) std::remove(path.c_str());
        error = path + ": cannot be written (" + std::strerror(err) + ")";
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, Picture& picture, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": " + (image.message[0] ? image.message : "cannot be read");
        png_image_free(&image);
        return false;
    }
    // Checked before the buffer is allocated: 8192 by 8192 pixels already take 268,435,456 bytes.
    if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide ||
        image.height > kMaxPictureSide) {
        error = path + ": " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                " is outside 1 to " + std::to_string(kMaxPictureSide) + " pixels a side";
        png_image_free(&image);
        return false;
    }
    // PNG_IMAGE_SIZE works from the format, so this has to be set before the buffer is sized.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba = std::move(pixels);
    return true;
}

}  // namespace frontend
