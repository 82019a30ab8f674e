#include "platform/file_storage.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace ronda {
namespace {

std::string why(int err) {
    return std::strerror(err);
}

std::string dir_of(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

bool write_all(int fd, std::string_view bytes, off_t at, std::string& error) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = why(n < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Tries `lock` (LOCK_EX or LOCK_SH) on fd for up to `ms` milliseconds.
bool lock_within(int fd, int lock, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (::flock(fd, lock | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The file a write goes to: `path` itself, or the end of the chain of links it is, as an
// editor writes through a link. Empty, with the reason, for a loop or a dangling link.
std::string resolve(const std::string& path, std::string& error) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno == ENOENT && p != path) {
                error = "it is a link to " + p + ", which does not exist";
                return "";
            }
            return p;  // no file yet (a new one is made), or the error shows on writing
        }
        if (!S_ISLNK(st.st_mode)) return p;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<size_t>(n) >= target.size()) {
            error = "its link cannot be followed";
            return "";
        }
        target.resize(static_cast<size_t>(n));
        p = target.front() == '/' ? target : dir_of(p) + "/" + target;
    }
    error = "it is a loop of links";
    return "";
}

mode_t new_file_mode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// New bytes in a temporary file of a unique name in `dir`, created exclusively (so never
// through a planted link), given `mode` and flushed to disk. Its path, or empty.
std::string temp_beside(const std::string& target, std::string_view bytes, mode_t mode,
                        const struct stat* like, std::string& error) {
    std::string tmpl = dir_of(target) + "/." + base_of(target) + ".XXXXXX";
    Fd fd(::mkostemp(tmpl.data(), O_CLOEXEC));
    if (fd.fd < 0) {
        error = why(errno);
        return "";
    }
    // The owner and group stay those of the file replaced, where the system lets us.
    if (like && (like->st_uid != ::geteuid() || like->st_gid != ::getegid()))
        if (::fchown(fd.fd, like->st_uid, like->st_gid) != 0) {
            // Not ours to give away: keep our own, as any editor would.
        }
    bool ok = ::fchmod(fd.fd, mode) == 0 || (error = why(errno), false);
    ok = ok && write_all(fd.fd, bytes, 0, error);
    ok = ok && (::fsync(fd.fd) == 0 || (error = why(errno), false));
    int fdn = fd.fd;
    fd.fd = -1;
    ok = (::close(fdn) == 0 || (error = why(errno), false)) && ok;
    if (!ok) {
        ::unlink(tmpl.c_str());
        return "";
    }
    return tmpl;
}

void sync_dir(const std::string& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.fd >= 0) ::fsync(fd.fd);  // the rename is durable once the folder is
}

// Rewrites a regular file in its own inode, for a file with other hard links, which a
// rename would split off. The space is taken first, so a full disk fails before the file
// is touched.
bool write_in_place(const std::string& target, const struct stat& before, std::string_view bytes,
                    std::string& error) {
    Fd fd(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st {};
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0) {
        error = why(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode) || st.st_ino != before.st_ino || st.st_dev != before.st_dev) {
        error = "it changed while being written";
        return false;
    }
    if (!bytes.empty()) {
        int err = ::posix_fallocate(fd.fd, 0, static_cast<off_t>(bytes.size()));
        if (err != 0 && err != EOPNOTSUPP && err != EINVAL) {
            error = why(err);
            return false;
        }
    }
    if (!write_all(fd.fd, bytes, 0, error)) return false;
    if (::ftruncate(fd.fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd.fd) != 0) {
        error = why(errno);
        return false;
    }
    return true;
}

}  // namespace

std::string FileStorage::path(std::string_view name) const {
    std::string p = dir_;
    if (!p.empty() && p.back() != '/') p += '/';
    return p + std::string(name);
}

void FileStorage::say(std::string_view text) {
    std::fprintf(stderr, "ronda: %.*s\n", static_cast<int>(text.size()), text.data());
}

Storage::Read FileStorage::read(std::string_view name) {
    Read r;
    std::string p = path(name);
    // A reader waits briefly for a writer that rewrites in place; a rename needs no wait.
    Fd lock(holding_ ? -1
                     : ::open((p + ".lock").c_str(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (lock.fd >= 0) lock_within(lock.fd, LOCK_SH, 200);

    // Looked at before it is opened, so a pipe, a device or a folder is never opened.
    struct stat before {};
    if (::stat(p.c_str(), &before) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return r;
        r.status = Read::Status::failed;
        r.error = why(errno);
        return r;
    }
    r.status = Read::Status::failed;
    if (!S_ISREG(before.st_mode)) {
        r.error = "it is not a regular file";
        return r;
    }
    Fd fd(::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.fd < 0) {
        if (errno == ENOENT) r.status = Read::Status::missing;  // removed meanwhile
        r.error = why(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_ino != before.st_ino ||
        st.st_dev != before.st_dev) {
        r.error = "it is not a regular file";
        return r;
    }
    std::string out;
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.error = why(errno);
            return r;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (out.size() > kMaxBytes) {
            r.error = "it is larger than a settings file can be";
            return r;
        }
    }
    r.status = Read::Status::found;
    r.bytes = std::move(out);
    return r;
}

bool FileStorage::exclusively(std::string_view name, const std::function<void()>& body,
                              std::string& error) {
    std::string lock_path = path(name) + ".lock";
    Fd fd(::open(lock_path.c_str(),
                 O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    struct stat st {};
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0) {
        error = "cannot make its lock file " + lock_path + " (" + why(errno) + ")";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "its lock file " + lock_path + " is not a regular file";
        return false;
    }
    if (!lock_within(fd.fd, LOCK_EX, kLockWaitMs)) {
        error = errno == EWOULDBLOCK || errno == EINTR
                    ? "another copy of the game kept it busy for over " +
                          std::to_string(kLockWaitMs / 1000) + " seconds"
                    : "cannot lock " + lock_path + " (" + why(errno) + ")";
        return false;
    }
    holding_ = true;
    body();
    holding_ = false;
    return true;  // closing the lock file releases it
}

std::optional<std::string> FileStorage::write_temp(std::string_view name, std::string_view bytes) {
    std::string error;
    std::string tmp = temp_beside(path(name), bytes, new_file_mode(), nullptr, error);
    if (tmp.empty()) return std::nullopt;
    return tmp;
}

bool FileStorage::write(std::string_view name, std::string_view bytes, std::string& error) {
    std::string target = resolve(path(name), error);
    if (target.empty()) return false;
    struct stat st {};
    bool exists = ::lstat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) {
        error = why(errno);
        return false;
    }
    if (exists) {
        if (!S_ISREG(st.st_mode)) {
            error = "it is not a regular file";
            return false;
        }
        // Root may write anything: a file nobody may write is read-only on purpose.
        if ((st.st_mode & 0222) == 0 ||
            ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            error = "it is read-only";
            return false;
        }
        if (st.st_nlink > 1) return write_in_place(target, st, bytes, error);
    }
    std::string tmp = temp_beside(target, bytes, exists ? (st.st_mode & 07777) : new_file_mode(),
                                  exists ? &st : nullptr, error);
    if (tmp.empty()) return false;
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        error = why(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    sync_dir(dir_of(target));
    return true;
}

}  // namespace ronda
