#include "platform/file_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace ronda {

std::string FileStorage::path(std::string_view name) const {
    std::string p = dir_;
    if (!p.empty() && p.back() != '/') p += '/';
    return p + std::string(name);
}

std::optional<std::string> FileStorage::load(std::string_view name) {
    int fd = ::open(path(name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    char buf[4096];
    while (out.size() <= kMaxBytes) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (out.size() > kMaxBytes) return std::nullopt;  // not a file this app wrote
    return out;
}

std::optional<std::string> FileStorage::write_temp(std::string_view name, std::string_view bytes) {
    std::string tmp = path(name) + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::nullopt;
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        std::remove(tmp.c_str());
        return std::nullopt;
    }
    return tmp;
}

bool FileStorage::commit(const std::string& temp, std::string_view name) {
    if (std::rename(temp.c_str(), path(name).c_str()) == 0) return true;
    std::remove(temp.c_str());
    return false;
}

bool FileStorage::store(std::string_view name, std::string_view bytes) {
    // A file too big to read was not written by this app; replacing it with what could not
    // be read would lose it, so leave it be.
    struct stat st {};
    if (::stat(path(name).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::size_t>(st.st_size) > kMaxBytes)
        return false;
    auto tmp = write_temp(name, bytes);
    return tmp && commit(*tmp, name);
}

}  // namespace ronda
