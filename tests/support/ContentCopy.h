#pragma once
// A copy of the shipped content in a temporary folder, named by VDR_CONTENT_DIR while it lives, so
// a test can break one file and read what the loaders say. Make it before the engine first loads
// content (a fixture member is built before SetUp); loaded files are cached until Runtime::Reset.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace testsupport {

class ContentCopy {
public:
    explicit ContentCopy(const std::string& name)
        : dir_(std::filesystem::path(::testing::TempDir()) /
               ("vdr-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        std::filesystem::copy(VDR_SOURCE_DIR "/content", dir_, std::filesystem::copy_options::recursive);
        setenv("VDR_CONTENT_DIR", dir_.c_str(), 1);
    }
    ~ContentCopy() {
        setenv("VDR_CONTENT_DIR", VDR_SOURCE_DIR "/content", 1);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

    // Replaces (or adds) a file of the copy, `relative` to its root.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream out(dir_ / relative);
        out << text;
        if (!out) throw std::runtime_error("could not write " + (dir_ / relative).string());
    }
    // Reads a JSON file of the copy, lets `edit` change it and writes it back.
    void Edit(const std::string& relative, const std::function<void(nlohmann::json&)>& edit) const {
        const std::filesystem::path file = dir_ / relative;
        std::ifstream in(file);
        if (!in) throw std::runtime_error("no content file " + file.string());
        nlohmann::json j = nlohmann::json::parse(in);
        edit(j);
        Write(relative, j.dump(1));
    }

private:
    std::filesystem::path dir_;
};

}  // namespace testsupport
