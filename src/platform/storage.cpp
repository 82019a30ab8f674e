// What every store promises whatever its backend: a file that cannot be read is never
// replaced, nothing waits for another copy, a change kept is replayed on what is stored,
// and each kind of failure is said once.
#include <chrono>

#include "platform/format.h"
#include "platform/services.h"

namespace ronda {

double Storage::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Creates the record on first use. std::map does not move its nodes, so the reference stays valid
// while other files are added.
Storage::Memory& Storage::memory(std::string_view name) {
    auto it = memory_.find(name);
    if (it == memory_.end()) it = memory_.emplace(std::string(name), Memory{}).first;
    return it->second;
}

bool Storage::unsaved(std::string_view name) const {
    auto it = memory_.find(name);
    return it != memory_.end() && !it->second.pending.empty();
}

bool Storage::waiting() const {
    for (auto& [name, m] : memory_)
        if (!m.pending.empty() && m.busy) return true;
    return false;
}

bool Storage::closing() {
    bool stored = true;
    for (auto& [name, m] : memory_)
        if (!m.pending.empty()) {
            say(printable("closing without saving the last change to " + where(name)));
            stored = false;
        }
    return stored;
}

// A failure of one kind is said the first time only, until the store has worked for a
// while: a file that flaps between readable and not is said once, not at every change.
void Storage::fail(Memory& m, Kind kind, const std::string& text) {
    // Stamped even when nothing is said, so the quiet spell counts from the latest failure: after
    // failures at 0 and 8 seconds, only a success at 18 or later lets the message be said again.
    m.failed_at[kind] = now();
    if (m.said[kind]) return;
    m.said[kind] = true;
    say(printable(text));
}

void Storage::worked(Memory& m, bool reading) {
    double t = now();
    for (int k = 0; k < kKinds; ++k) {
        // A good read clears only kRead; the other kinds, kUnread included, wait for a change to
        // be stored.
        bool read_kind = k == kRead;
        if (read_kind != reading) continue;
        if (m.said[k] && t - m.failed_at[k] >= kQuietAfter) m.said[k] = false;
    }
}

std::string Storage::read_failure(std::string_view name, const std::string& error) const {
    return "cannot read " + where(name) + ": " + error +
           "; it is left as it is, and the game goes on with the round time it has";
}

Storage::Lock Storage::exclusively(std::string_view, const std::function<void()>& body,
                                   std::string&) {
    body();
    return Lock::held;
}

// The edits run in order on `base`. After a refusal the bytes stay as they were and only
// what is shown moves on.
Storage::Applied Storage::apply(const std::optional<std::string>& base,
                                const std::vector<Editor>& edits) {
    Applied a{base, base, ""};
    for (auto& edit : edits) {
        Edit e = edit(Current{a.base, a.view});
        if (e.bytes) {
            a.base = a.view = e.bytes;
        } else if (!e.refusal.empty()) {
            // Only the first refusal is reported, though later edits still run and can move the
            // view.
            if (a.refusal.empty()) a.refusal = e.refusal;
            if (e.fallback) a.view = e.fallback;
        }
    }
    return a;
}

std::optional<std::string> Storage::load(std::string_view name) {
    Memory& m = memory(name);
    Read r = read(name);
    switch (r.status) {
        case Read::Status::failed:
            fail(m, kRead, read_failure(name, r.error));
            break;
        case Read::Status::busy:
            break;  // the last bytes read stand
        case Read::Status::missing:
            worked(m, true);
            // A missing file counts as a successful read: the old bytes must go, or they would be
            // shown as if the file still existed.
            m.bytes.reset();
            break;
        case Read::Status::found:
            worked(m, true);
            m.bytes = std::move(r.bytes);
            break;
    }
    if (m.pending.empty()) return m.bytes;
    // The number of edits can stand for the queue because it only grows until a store empties it,
    // and attempt() then zeroes shown_edits.
    if (m.shown_edits != m.pending.size() || m.shown_from != m.bytes) {
        m.shown = apply(m.bytes, m.pending).view;
        m.shown_from = m.bytes;
        m.shown_edits = m.pending.size();
    }
    return m.shown;
}

bool Storage::update(std::string_view name, Editor edit) {
    Memory& m = memory(name);
    // Dates the oldest change in the queue; later ones joining it do not restart the wait that
    // kBusyAfter measures.
    if (m.pending.empty()) m.pending_since = now();
    m.pending.push_back(std::move(edit));
    kept_ = true;
    return attempt(name, m);
}

void Storage::settle() {
    if (!kept_) return;  // the every-frame case costs nothing
    kept_ = false;
    for (auto& [name, m] : memory_) {
        if (m.pending.empty()) continue;
        // last_try also counts the try made by update(), so a write that failed there at 5.0
        // seconds is not repeated before 6.0.
        if (m.busy || now() - m.last_try >= kRetryEvery) attempt(name, m);
        kept_ = kept_ || !m.pending.empty();
    }
}

// Inside exclusively(), reads the file afresh, replays the whole queue on it and writes the
// result, so an edit builds on what another copy stored meanwhile. The outcome leaves the lambda
// through out and error and is reported once exclusively() has returned. The queue is cleared only
// on success.
bool Storage::attempt(std::string_view name, Memory& m) {
    const std::string kept = "; the game keeps the change and stores it once it can";
    enum class Outcome { stored, unread, refused, unwritten, busy } out = Outcome::busy;
    std::string error;
    m.last_try = now();
    Lock lock = exclusively(
        name,
        [&] {
            Read r = read(name);
            if (r.status == Read::Status::failed) {
                out = Outcome::unread;
                error = r.error;
                return;
            }
            if (r.status == Read::Status::busy) return;
            std::optional<std::string> base;
            if (r.status == Read::Status::found) base = std::move(r.bytes);
            worked(m, true);
            m.bytes = base;
            Applied a = apply(base, m.pending);
            // One refusal holds back the whole queue, including edits that did produce bytes.
            if (!a.refusal.empty()) {
                out = Outcome::refused;
                error = a.refusal;
            } else if (a.base == base || write(name, *a.base, error)) {
                // Also reached without a write when the edits changed nothing. That covers a
                // missing file left missing, where a.base holds no bytes to dereference.
                out = Outcome::stored;
                m.bytes = a.base;
            } else {
                out = Outcome::unwritten;
            }
        },
        error);
    // The lock can be held and the read still find the file being rewritten; both cases are
    // retried at every settle().
    m.busy = lock == Lock::busy || (lock == Lock::held && out == Outcome::busy);
    if (m.busy) {
        // Carried over to later frames; said once it has waited a while.
        if (now() - m.pending_since >= kBusyAfter)
            fail(m, kBusy,
                 "cannot save " + where(name) +
                     " yet: another copy of the game has kept it busy for over " +
                     format_decimal(kBusyAfter) + " seconds" + kept);
        return false;
    }
    if (lock == Lock::failed) {
        fail(m, kLock, "did not change " + where(name) + ": " + error + kept);
        return false;
    }
    switch (out) {
        case Outcome::stored:
            m.pending.clear();
            // Without this, one new edit after a stored one would match the old count of 1, and
            // load() could return the earlier view.
            m.shown_edits = 0;
            worked(m, false);
            return true;
        case Outcome::unread:
            // kRead is shared with load(), so if the read failure was already said there, only the
            // message about the unsaved change is new.
            fail(m, kRead, read_failure(name, error));
            fail(m, kUnread,
                 "did not change " + where(name) + ", since it cannot be read (" + error + ")" +
                     kept);
            return false;
        case Outcome::refused:
            fail(m, kRefused, "did not change " + where(name) + ": " + error + kept);
            return false;
        case Outcome::unwritten:
            fail(m, kWrite, "cannot save " + where(name) + ": " + error + kept);
            return false;
        case Outcome::busy:
            break;
    }
    return false;
}

}  // namespace ronda
