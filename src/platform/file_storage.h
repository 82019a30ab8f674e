// Storage in a folder of real files, safe when several copies of the app share it.
// - Only a regular file is read, opened so that a pipe or a device can never block.
// - A write goes to a temporary file of a unique name, created exclusively beside the
//   target (never through a link), flushed, given the target's permission bits, and then
//   renamed over it; so a crash or a full disk mid-write leaves the old bytes readable.
// - data.ini may be a link: the write goes through to the file it points at, which stays a
//   link. A file with other hard links is rewritten in place, so the links stay one file.
// - A read-only file is not replaced.
// - Read, change and store run under an advisory lock on data.ini.lock beside it, held for
//   the one step only and waited for a bounded time, so concurrent copies serialise.
// Failures go to standard error, once each.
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

    // Files larger than this are not read: the settings file is a few bytes.
    static constexpr std::size_t kMaxBytes = 1024 * 1024;
    // How long a write waits for another copy of the app to finish with the file.
    static constexpr int kLockWaitMs = 2000;

  protected:
    Read read(std::string_view name) override;
    bool write(std::string_view name, std::string_view bytes, std::string& error) override;
    bool exclusively(std::string_view name, const std::function<void()>& body,
                     std::string& error) override;
    void say(std::string_view text) override;
    std::string where(std::string_view name) const override { return path(name); }

  private:
    std::string path(std::string_view name) const;
    std::string dir_;
    bool holding_ = false;  // inside exclusively(): reads need no lock of their own
};

}  // namespace ronda
