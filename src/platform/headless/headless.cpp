/*
 * Keeps files, banner calls and log lines in memory, and passes banner moves and log lines to the
 * trace if given.
 */
#include "platform/headless/headless.h"

namespace ronda::headless {

Storage::Read MemoryStorage::read(std::string_view name) {
    Read r;
    auto it = files.find(name);
    // Checked before `fail_reads`, so an unknown name gives the default result, not a failure.
    if (it == files.end()) return r;
    if (fail_reads) {
        r.status = Read::Status::failed;
        r.error = "permission denied";
        return r;
    }
    r.status = Read::Status::found;
    r.bytes = it->second;
    return r;
}

bool MemoryStorage::write(std::string_view name, std::string_view bytes, std::string& error) {
    // Fails first, so the old bytes stay.
    if (fail_writes) {
        error = "the disk is full";
        return false;
    }
    files[std::string(name)] = std::string(bytes);
    return true;
}

void RecordingAds::add_banner(const std::string& id, int k) {
    // Counts every call; the id and kind keep only the latest.
    ++added;
    unit_id = id;
    kind = k;
}

void RecordingAds::move_banner(double nx, double ny) {
    moved = true;
    x = nx;
    y = ny;
    if (trace_) trace_->banner(nx, ny);
}

void RecordingLog::line(std::string_view text) {
    lines.emplace_back(text);
    if (trace_) trace_->log(text);
}

}  // namespace ronda::headless
