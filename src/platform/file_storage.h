// Storage in a folder of real files. A store writes a temporary file beside the target,
// flushes it to disk and renames it over the target, so a crash or a full disk mid-write
// leaves the old bytes readable.
#pragma once

#include <cstddef>
#include <string>

#include "platform/services.h"

namespace ronda {

class FileStorage : public Storage {
  public:
    explicit FileStorage(std::string dir) : dir_(std::move(dir)) {}
    std::optional<std::string> load(std::string_view name) override;
    bool store(std::string_view name, std::string_view bytes) override;
    const std::string& dir() const { return dir_; }

    // The two halves of store(): write and flush the temporary file, then rename it over
    // the target. Apart so a test can stop between them, as a crash would.
    std::optional<std::string> write_temp(std::string_view name, std::string_view bytes);
    bool commit(const std::string& temp, std::string_view name);

    // Files larger than this are not read: the settings file is a few bytes.
    static constexpr std::size_t kMaxBytes = 1024 * 1024;

  private:
    std::string path(std::string_view name) const;
    std::string dir_;
};

}  // namespace ronda
