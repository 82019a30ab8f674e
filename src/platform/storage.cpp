// What every store promises whatever its backend: a file that cannot be read is never
// replaced, failures are said once, and the app plays on with its copy in memory.
#include "platform/services.h"

namespace ronda {

Storage::Memory& Storage::memory(std::string_view name) {
    auto it = memory_.find(name);
    if (it == memory_.end()) it = memory_.emplace(std::string(name), Memory{}).first;
    return it->second;
}

// The same failure, met again frame after frame, is said the first time only.
void Storage::tell(std::string& said, std::string text) {
    if (said == text) return;
    said = std::move(text);
    say(said);
}

std::string Storage::read_failure(std::string_view name, const std::string& error) const {
    return "cannot read " + where(name) + ": " + error +
           "; it is left as it is, and the game goes on with the round time it has";
}

bool Storage::exclusively(std::string_view, const std::function<void()>& body, std::string&) {
    body();
    return true;
}

std::optional<std::string> Storage::load(std::string_view name) {
    Memory& m = memory(name);
    Read r = read(name);
    switch (r.status) {
        case Read::Status::failed:
            tell(m.said_read, read_failure(name, r.error));
            return m.bytes;
        case Read::Status::missing:
            m.said_read.clear();
            if (m.unsaved) return m.bytes;
            m.bytes.reset();
            return std::nullopt;
        case Read::Status::found:
            m.said_read.clear();
            if (m.unsaved) return m.bytes;
            m.bytes = r.bytes;
            return r.bytes;
    }
    return std::nullopt;
}

bool Storage::update(std::string_view name, const std::function<Edit(const Current&)>& edit) {
    Memory& m = memory(name);
    const std::string unsaved = "; the change is kept until the game closes";
    // Holds `e` in memory, as the current bytes, when the file cannot take it.
    auto keep = [&](const Edit& e) {
        if (e.bytes)
            m.bytes = e.bytes;
        else if (e.fallback)
            m.bytes = e.fallback;
        else
            return;
        m.unsaved = true;
    };
    bool ok = false;
    std::string lock_error;
    bool locked = exclusively(
        name,
        [&] {
            Read r = read(name);
            Current c;
            if (r.status == Read::Status::failed) {
                tell(m.said_read, read_failure(name, r.error));
                c.view = m.bytes;
                Edit e = edit(c);
                if (!e.bytes && e.refusal.empty() && !e.fallback) {
                    ok = true;  // nothing to change
                    return;
                }
                tell(m.said_write, "did not change " + where(name) + ", since it cannot be read (" +
                                       r.error + ")" + unsaved);
                keep(e);
                return;
            }
            if (r.status == Read::Status::found) c.base = std::move(r.bytes);
            c.view = m.unsaved ? m.bytes : c.base;
            Edit e = edit(c);
            if (!e.bytes) {
                if (e.refusal.empty()) {
                    ok = true;
                    return;
                }
                tell(m.said_write, "did not change " + where(name) + ": " + e.refusal + unsaved);
                keep(e);
                return;
            }
            if (c.base && *c.base == *e.bytes) {
                ok = true;
            } else {
                std::string error;
                if (!write(name, *e.bytes, error)) {
                    tell(m.said_write, "cannot save " + where(name) + ": " + error + unsaved);
                    keep(e);
                    return;
                }
                ok = true;
            }
            m.said_write.clear();
            m.bytes = e.bytes;
            m.unsaved = false;
        },
        lock_error);
    if (!locked) {
        // Another instance holds the file, or the lock cannot be made: change nothing on
        // disk, where a write now could undo the other's.
        Current c;
        c.view = load(name);
        Edit e = edit(c);
        if (!e.bytes && e.refusal.empty() && !e.fallback) return true;
        tell(m.said_write, "did not change " + where(name) + ": " + lock_error + unsaved);
        keep(e);
        return false;
    }
    return ok;
}

}  // namespace ronda
