// The server's key pair and the forms its public key is shown and given in.
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/net/transport/EnetTransport.h"

namespace net {

ServerIdentity NewServerIdentity() {
    ServerIdentity id;
    if (sodium_init() < 0) std::abort();  // no safe key without it
    crypto_kx_keypair(id.publicKey.data(), id.secretKey.data());
    return id;
}

namespace {

// Reads the key pair from an open file; the error names the file when it is not one.
std::optional<ServerIdentity> ReadIdentity(int fd, const std::string& file, std::string& error) {
    ServerIdentity id;
    struct stat st {};
    const bool statted = fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        close(fd);
        error = file + " is not a regular file; nothing was changed";
        return std::nullopt;
    }
    if ((st.st_mode & 077) != 0) {
        close(fd);
        error = file + " may be read by others: make it the owner's alone (chmod 600)";
        return std::nullopt;
    }
    const ssize_t got =
        st.st_size == ssize_t(id.secretKey.size()) ? read(fd, id.secretKey.data(), id.secretKey.size()) : -1;
    close(fd);
    if (got != ssize_t(id.secretKey.size())) {
        error = file + " is not a server key (" + std::to_string(st.st_size) + " bytes, " +
                std::to_string(id.secretKey.size()) + " expected); nothing was changed";
        return std::nullopt;
    }
    crypto_scalarmult_base(id.publicKey.data(), id.secretKey.data());
    return id;
}

}  // namespace

std::optional<ServerIdentity> LoadOrCreateServerIdentity(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    if (sodium_init() < 0) {
        error = "libsodium cannot start";
        return std::nullopt;
    }
    std::error_code ec;
    const fs::path dir(folder), file = dir / "server.key";
    if (folder.empty()) {
        error = "the data folder is not given";
        return std::nullopt;
    }
    if (!fs::exists(dir, ec)) {
        fs::create_directories(dir, ec);
        if (ec || !fs::is_directory(dir, ec)) {
            error = "cannot make the data folder " + folder + ": " + ec.message();
            return std::nullopt;
        }
        fs::permissions(dir, fs::perms::owner_all, ec);
    } else if (!fs::is_directory(dir, ec)) {
        error = folder + " is not a folder";
        return std::nullopt;
    }
    // Non-blocking: a pipe in the key's place is refused at once instead of waiting for a writer.
    int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) return ReadIdentity(fd, file.string(), error);
    if (errno != ENOENT) {
        error = file.string() + " cannot be read: " + std::strerror(errno);
        return std::nullopt;
    }
    // Written whole under a name of its own, then linked into place: a server starting at the
    // same moment never reads half a key, and whichever links first wins for both.
    ServerIdentity id = NewServerIdentity();
    const fs::path temp = dir / ("server.key." + std::to_string(getpid()) + ".new");
    unlink(temp.c_str());
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool written =
        fd >= 0 && write(fd, id.secretKey.data(), id.secretKey.size()) == ssize_t(id.secretKey.size()) &&
        fsync(fd) == 0;
    const int writeErrno = errno;
    if (fd >= 0) close(fd);
    if (!written) {
        sodium_memzero(id.secretKey.data(), id.secretKey.size());
        unlink(temp.c_str());
        error = file.string() + " cannot be written: " + std::strerror(writeErrno);
        return std::nullopt;
    }
    const bool linked = link(temp.c_str(), file.c_str()) == 0;
    const int linkErrno = errno;
    unlink(temp.c_str());
    if (linked) return id;
    sodium_memzero(id.secretKey.data(), id.secretKey.size());
    if (linkErrno != EEXIST) {
        error = file.string() + " cannot be written: " + std::strerror(linkErrno);
        return std::nullopt;
    }
    fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = file.string() + " cannot be read: " + std::strerror(errno);
        return std::nullopt;
    }
    return ReadIdentity(fd, file.string(), error);
}

std::string KeyHex(const PublicKey& key) {
    char hex[2 * sizeof(PublicKey) + 1];
    sodium_bin2hex(hex, sizeof hex, key.data(), key.size());
    return hex;
}

std::optional<PublicKey> ParseKeyHex(std::string_view hex) {
    PublicKey key{};
    size_t len = 0;
    const char* end = nullptr;
    if (hex.size() != 2 * key.size() ||
        sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &len, &end) != 0 ||
        len != key.size() || end != hex.data() + hex.size())
        return std::nullopt;
    return key;
}

}  // namespace net
