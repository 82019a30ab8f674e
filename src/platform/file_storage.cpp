#include "platform/file_storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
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

// Opens `path` with `flags` only when it is a regular file. The name is first taken as a
// path alone (O_PATH opens nothing: no pipe end, no device), its type checked, and that same
// file opened through /proc/self/fd; without /proc, the name is opened without blocking and
// checked to be the file looked at. -1 with `err` (errno), or with `odd` set when it is
// something else than a regular file. Links are followed unless `follow` is false.
int open_regular(const std::string& path, bool follow, int flags, struct stat& st, int& err,
                 bool& odd) {
    err = 0;
    odd = false;
    const int nofollow = follow ? 0 : O_NOFOLLOW;
    Fd at(::open(path.c_str(), O_PATH | O_CLOEXEC | nofollow));
    if (at.fd < 0 || ::fstat(at.fd, &st) != 0) {
        err = errno;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        odd = true;
        return -1;
    }
    const int how = flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    std::string again = "/proc/self/fd/" + std::to_string(at.fd);
    int fd = ::open(again.c_str(), how);
    if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), how | nofollow);
    if (fd < 0) {
        err = errno;
        return -1;
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != st.st_dev ||
        now.st_ino != st.st_ino) {
        ::close(fd);
        odd = true;
        return -1;
    }
    st = now;
    return fd;
}

// Whether `path` still names the file `st` describes (a lock file not removed or replaced).
bool still_named(const std::string& path, unsigned long long dev, unsigned long long ino) {
    struct stat now {};
    return ::lstat(path.c_str(), &now) == 0 && now.st_dev == dev && now.st_ino == ino;
}

// Removes the temporaries a crash left beside `target`: ".NAME.XXXXXX", regular files of
// ours untouched for `stale` seconds. A copy writing one right now has touched it just now.
void clear_stale(const std::string& target, int stale) {
    const std::string prefix = "." + base_of(target) + ".";
    DIR* d = ::opendir(dir_of(target).c_str());
    if (!d) return;
    const std::time_t now = std::time(nullptr);
    while (dirent* e = ::readdir(d)) {
        std::string_view n = e->d_name;
        if (n.size() != prefix.size() + 6 || n.substr(0, prefix.size()) != prefix) continue;
        bool pattern = true;
        for (char c : n.substr(prefix.size()))
            pattern = pattern &&
                      ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
        struct stat st {};
        if (!pattern || ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && now - st.st_mtime >= stale)
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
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
    struct stat st {};
    int err = 0;
    bool odd = false;
    Fd fd(open_regular(target, false, O_WRONLY, st, err, odd));
    if (fd.fd < 0 && !odd) {
        error = why(err);
        return false;
    }
    if (odd || st.st_ino != before.st_ino || st.st_dev != before.st_dev) {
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
    struct stat st {};
    int err = 0;
    bool odd = false;
    Fd fd(open_regular(p, true, O_RDONLY, st, err, odd));
    if (fd.fd < 0) {
        if (!odd && (err == ENOENT || err == ENOTDIR)) return r;
        r.status = Read::Status::failed;
        r.error = odd ? "it is not a regular file" : why(err);
        return r;
    }
    r.status = Read::Status::failed;
    if (st.st_size > static_cast<off_t>(kMaxBytes)) {
        r.error = "it is larger than a settings file can be";
        return r;
    }
    // A file with other hard links is rewritten in place, so a reader could catch it half
    // written: it tries the writers' lock, without waiting, and reads later if it is busy.
    if (st.st_nlink > 1 && !holding_) {
        struct stat lst {};
        Fd lock(open_regular(p + ".lock", false, O_RDONLY, lst, err, odd));
        if (lock.fd >= 0 && ::flock(lock.fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            r.status = Read::Status::busy;
            return r;
        }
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

Storage::Lock FileStorage::exclusively(std::string_view name, const std::function<void()>& body,
                                       std::string& error) {
    const std::string lock_path = path(name) + ".lock";
    // A lock file removed or replaced between the open and the lock locks nothing another
    // copy would see: try again with what the name holds now, a few times.
    for (int tries = 0; tries < 8; ++tries) {
        struct stat st {};
        int err = 0;
        bool odd = false;
        Fd fd(open_regular(lock_path, false, O_RDONLY, st, err, odd));
        if (fd.fd < 0 && !odd && err == ENOENT) {
            fd.fd = ::open(
                lock_path.c_str(),
                O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
            if (fd.fd < 0 && errno == EEXIST) continue;  // another copy just made it
            if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0) {
                error = "cannot make its lock file " + lock_path + " (" + why(errno) + ")";
                return Lock::failed;
            }
        } else if (fd.fd < 0) {
            error = odd ? "its lock file " + lock_path + " is not a regular file"
                        : "cannot open its lock file " + lock_path + " (" + why(err) + ")";
            return Lock::failed;
        }
        if (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK || errno == EINTR) return Lock::busy;
            error = "cannot lock " + lock_path + " (" + why(errno) + ")";
            return Lock::failed;
        }
        if (!still_named(lock_path, st.st_dev, st.st_ino)) continue;
        // The folder is locked too: unlike the lock file, no other program can take it away
        // in the middle of a step, so copies never overlap even while one deletes the file.
        // Where the folder cannot be locked, the write checks the lock file again instead.
        Fd folder(::open(dir_of(lock_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        folder_locked_ = folder.fd >= 0 && ::flock(folder.fd, LOCK_EX | LOCK_NB) == 0;
        if (!folder_locked_ && folder.fd >= 0 && errno == EWOULDBLOCK) return Lock::busy;
        holding_ = true;
        lock_lost_ = false;
        lock_path_ = lock_path;
        lock_dev_ = st.st_dev;
        lock_ino_ = st.st_ino;
        body();
        holding_ = false;
        return lock_lost_ ? Lock::busy : Lock::held;  // closing the lock file releases it
    }
    return Lock::busy;
}

bool FileStorage::finish(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        settle();
        if (!waiting() || std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return closing();
}

std::optional<std::string> FileStorage::write_temp(std::string_view name, std::string_view bytes) {
    std::string error;
    std::string tmp = temp_beside(path(name), bytes, new_file_mode(), nullptr, error);
    if (tmp.empty()) return std::nullopt;
    return tmp;
}

bool FileStorage::lock_kept(std::string& error) {
    if (!holding_ || folder_locked_ || still_named(lock_path_, lock_dev_, lock_ino_)) return true;
    lock_lost_ = true;
    error = "its lock file was removed while in use";
    return false;
}

bool FileStorage::write(std::string_view name, std::string_view bytes, std::string& error) {
    if (bytes.size() > kMaxBytes) {
        error =
            "it would be larger than a settings file can be, so the game could not read it "
            "back";
        return false;
    }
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
        if (st.st_nlink > 1) return lock_kept(error) && write_in_place(target, st, bytes, error);
    }
    clear_stale(target, kStaleSeconds);
    std::string tmp = temp_beside(target, bytes, exists ? (st.st_mode & 07777) : new_file_mode(),
                                  exists ? &st : nullptr, error);
    if (tmp.empty()) return false;
    if (!lock_kept(error)) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        error = why(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    sync_dir(dir_of(target));
    return true;
}

}  // namespace ronda
