// Storage in a folder of real files, safe when several copies of the app share it.
// - Only a regular file is opened: the name is first taken as a path alone (O_PATH, which
//   opens nothing), checked, and then that very file is opened through /proc/self/fd; so a
//   pipe, a device or a folder is never opened, even one swapped in by rename meanwhile.
//   Where /proc is not mounted the name is opened without blocking and checked after.
// - A write goes to a temporary file of a unique name, created exclusively beside the
//   target (never through a link), flushed, given the target's permission bits, and then
//   renamed over it; so a crash or a full disk mid-write leaves the old bytes readable.
//   Temporaries a crash left behind (ours, older than a few minutes) go at the next write.
//   Nothing larger than the reader takes is ever written.
// - data.ini may be a link: the write goes through to the file it points at, which stays a
//   link. A file with other hard links is rewritten in place, so the links stay one file.
// - A read-only file is not replaced.
// - Read, change and store run under an advisory lock on data.ini.lock beside it and on
//   its folder, tried without waiting and held for the one step only, so concurrent copies
//   serialise and none stalls. A lock file removed or replaced before it is locked is
//   noticed and tried again; the folder's lock, which nobody can delete, keeps copies apart
//   even while another program deletes the lock file (where the folder cannot be locked, a
//   write checks the lock file is still there just before it lands). Reads take no lock, since a
//   rename is atomic, except of a file rewritten in place: then they try it without waiting and,
//   while it is busy, keep the last bytes.
#pragma once

#include <cstddef>
#include <string>

#include "platform/services.h"

namespace ronda {

class FileStorage : public Storage {
  public:
    explicit FileStorage(std::string dir) : dir_(std::move(dir)) {}
    const std::string& dir() const { return dir_; }

    // The first half of a write, apart so a test can stop after it, as a crash would: the
    // new bytes in a fresh temporary file beside `name`, whose path it gives.
    std::optional<std::string> write_temp(std::string_view name, std::string_view bytes);

    // At exit, where waiting stalls no frame: tries for up to `ms` milliseconds to store
    // the changes still kept. False (and said) when some could not be.
    bool finish(int ms);
    static constexpr int kFinishMs = 2000;

    // Files larger than this are not read, nor written: the settings file is a few bytes.
    static constexpr std::size_t kMaxBytes = 1024 * 1024;
    // Temporaries of ours older than this are a crash's leftovers.
    static constexpr int kStaleSeconds = 300;

  protected:
    Read read(std::string_view name) override;
    bool write(std::string_view name, std::string_view bytes, std::string& error) override;
    Lock exclusively(std::string_view name, const std::function<void()>& body,
                     std::string& error) override;
    void say(std::string_view text) override;
    std::string where(std::string_view name) const override { return path(name); }

  private:
    std::string path(std::string_view name) const;
    // False (and the write to be tried again) when the lock file held is no longer the one
    // at its name, so another copy may be in the middle of its own step.
    bool lock_kept(std::string& error);
    std::string dir_;
    bool holding_ = false;  // inside exclusively(): reads need no lock of their own
    // The lock file held (device and inode), and whether a write found it gone.
    unsigned long long lock_dev_ = 0, lock_ino_ = 0;
    std::string lock_path_;
    bool lock_lost_ = false;
    bool folder_locked_ = false;  // the folder is locked as well
};

}  // namespace ronda
