#include "platform/headless/headless.h"

namespace ronda::headless {

std::optional<std::string> MemoryStorage::load(std::string_view name) {
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
}

bool MemoryStorage::store(std::string_view name, std::string_view bytes) {
    if (fail_writes) return false;
    files[std::string(name)] = std::string(bytes);
    return true;
}

void RecordingAds::add_banner(const std::string& id, int k) {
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
