/*
 * Turns raw events queued between frames into one steady picture of touches, mouse, keys and text
 * per frame. The Queue methods only record; BeginFrame retires last frame's short-lived states,
 * replays the queue in arrival order and then publishes the touch list. A finger or mouse button
 * pressed and released within one batch has its release held back a frame, while a key shows both
 * edges at once. The key queries read what the last BeginFrame left.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace dx {

// Single characters are tried first, so "F" gives the letter key and only longer names reach the
// function keys. Letters match in either case, table names only exactly, and an unmatched name
// gives None.
KeyCode KeyCodeFromName(std::string_view name) {
    if (name.size() == 1) {
        char c = char(std::tolower(static_cast<unsigned char>(name[0])));
        if (c >= 'a' && c <= 'z') return KeyCode(c);
        if (c >= '0' && c <= '9') return KeyCode(c);
        if (c == ' ') return KeyCode::Space;
    }
    // clang-format off
    static const std::pair<const char*, KeyCode> names[] = {
        {"Space", KeyCode::Space},         {"Return", KeyCode::Return},     {"Enter", KeyCode::Return},
        {"Escape", KeyCode::Escape},       {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab},
        {"Delete", KeyCode::Delete},       {"UpArrow", KeyCode::UpArrow},   {"DownArrow", KeyCode::DownArrow},
        {"LeftArrow", KeyCode::LeftArrow}, {"RightArrow", KeyCode::RightArrow}, {"LeftShift", KeyCode::LeftShift},
        {"RightShift", KeyCode::RightShift}, {"LeftControl", KeyCode::LeftControl},
        {"RightControl", KeyCode::RightControl}, {"LeftAlt", KeyCode::LeftAlt}, {"RightAlt", KeyCode::RightAlt},
        {"Home", KeyCode::Home},           {"End", KeyCode::End},           {"PageUp", KeyCode::PageUp},
        {"PageDown", KeyCode::PageDown},
    };
    // clang-format on
    for (auto& [n, k] : names)
        if (name == n) return k;
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
        int n = std::atoi(std::string(name.substr(1)).c_str());
        // "F5" parses to 5 and gives F1 + 4, which relies on F1 to F12 being consecutive in the
        // enum. "F13" fails the range, and atoi turns "Foo" into 0, so both end as None.
        if (n >= 1 && n <= 12) return KeyCode(int(KeyCode::F1) + n - 1);
    }
    if (name.size() == 6 && name.substr(0, 5) == "Alpha" && name[5] >= '0' && name[5] <= '9')
        return KeyCode(name[5]);
    return KeyCode::None;
}

void InputState::QueueFingerDown(int id, Vector2 pos) {
    queue_.push_back({EvKind::FingerDown, id, pos, true});
}
void InputState::QueueFingerMove(int id, Vector2 pos) {
    queue_.push_back({EvKind::FingerMove, id, pos, true});
}
void InputState::QueueFingerUp(int id, Vector2 pos) {
    queue_.push_back({EvKind::FingerUp, id, pos, false});
}
// The position is looked up at replay, so moves queued before this release still count.
void InputState::QueueFingerUp(int id) {
    queue_.push_back({EvKind::FingerUpHere, id, {}, false});
}
void InputState::QueueFingerCancel(int id) {
    queue_.push_back({EvKind::FingerCancel, id, {}, false});
}
void InputState::QueueMouseMove(Vector2 pos) {
    queue_.push_back({EvKind::MouseMove, 0, pos, false});
}
void InputState::QueueMouseButton(int b, bool down) {
    queue_.push_back({EvKind::MouseButton, b, {}, down});
}
void InputState::QueueWheel(Vector2 d) {
    queue_.push_back({EvKind::Wheel, 0, d, false});
}
void InputState::QueueKey(KeyCode k, bool down) {
    queue_.push_back({EvKind::Key, int(k), {}, down});
}
// Text bypasses the event queue, so its order relative to key events is not kept; several calls
// before a frame are joined.
void InputState::QueueText(std::string_view utf8) {
    pendingText_.append(utf8);
}
void InputState::QueueReleaseAll() {
    queue_.push_back({EvKind::ReleaseAll, 0, {}, false});
}

// The pointer refers into fingers_ and must not be kept across an insertion or erase. A finger
// whose end is only queued still counts as live.
InputState::Finger* InputState::FindFinger(int id) {
    // Only live contacts: an ended one may share its id with a new press in the same frame.
    for (auto& f : fingers_)
        if (f.t.fingerId == id && f.t.phase != TouchPhase::Ended && f.t.phase != TouchPhase::Canceled)
            return &f;
    return nullptr;
}

// Call once per frame, after the sources have queued their events: each call wipes the down and up
// edges of the one before.
void InputState::BeginFrame(double now) {
    // Touches that ended last frame leave the list; the rest become stationary until they move.
    std::erase_if(fingers_, [](const Finger& f) {
        return f.t.phase == TouchPhase::Ended || f.t.phase == TouchPhase::Canceled;
    });
    for (auto& f : fingers_) {
        f.t.deltaPosition = {};
        // Example: pressed at x = 10 and released at x = 16 in one batch, a finger shows Began at
        // 10, then here Ended at 16 with a delta of 6.
        if (f.endQueued || f.cancelQueued) {
            // An end that arrived in the frame the finger began is seen now.
            Vector2 p = f.endPos;
            f.t.deltaPosition = p - f.t.position;
            f.t.position = p;
            f.t.phase = f.cancelQueued ? TouchPhase::Canceled : TouchPhase::Ended;
            f.t.deltaTime = float(now - f.lastChange);
            f.lastChange = now;
            f.endQueued = f.cancelQueued = false;
        } else {
            f.t.phase = TouchPhase::Stationary;
        }
    }
    down_.fill(false);
    // Held-back releases fall due before the queue is replayed, so held_ is already false and a
    // new press in this batch registers as down.
    up_ = pendingUp_;
    pendingUp_.fill(false);
    for (std::size_t b = 0; b < 3; ++b)
        if (up_[b]) held_[b] = false;
    wheel_ = {};
    // Only the held bit survives; the down and up bits last one frame.
    for (auto& k : keys_) k &= 1;
    text_.swap(pendingText_);
    pendingText_.clear();

    std::vector<Ev> deferred;
    for (const Ev& e : queue_) {
        switch (e.kind) {
            case EvKind::FingerDown: {
                Finger* f = FindFinger(e.id);
                if (f) {
                    // A reused id while tracked: end the old contact first, start anew next frame.
                    f->endQueued = true;
                    f->endPos = f->t.position;
                    // When this is replayed, the old contact is already Ended and FindFinger
                    // passes over it, so both appear in one touch list under the same id.
                    deferred.push_back(e);  // the new contact begins next frame
                    break;
                }
                Finger nf;
                nf.t.fingerId = e.id;
                nf.t.position = nf.t.rawPosition = e.pos;
                nf.t.phase = TouchPhase::Began;
                nf.t.deltaTime = 0;
                nf.lastChange = now;
                fingers_.push_back(nf);
                break;
            }
            case EvKind::FingerMove: {
                Finger* f = FindFinger(e.id);
                if (!f || f->endQueued) break;
                // The touch stays Began with no delta, and rawPosition keeps the point of the
                // press.
                if (f->t.phase == TouchPhase::Began) {
                    f->t.position = e.pos;  // coalesced into the press
                    break;
                }
                if (e.pos == f->t.position) break;
                // Moves within a frame add up: from 10 to 14 to 20 gives 4 + 6 = 10.
                f->t.deltaPosition += e.pos - f->t.position;
                f->t.position = e.pos;
                f->t.phase = TouchPhase::Moved;
                f->t.deltaTime = float(now - f->lastChange);
                f->lastChange = now;
                break;
            }
            case EvKind::FingerUp:
            case EvKind::FingerUpHere:
            case EvKind::FingerCancel: {
                Finger* f = FindFinger(e.id);
                if (!f) break;  // never tracked: nothing to end
                Vector2 p = e.kind == EvKind::FingerUp ? e.pos : f->t.position;
                bool cancel = e.kind == EvKind::FingerCancel;
                // A press from this same batch must first be seen as Began, so its end is stored
                // for the next BeginFrame to apply.
                if (f->t.phase == TouchPhase::Began) {
                    f->endQueued = !cancel;
                    f->cancelQueued = cancel;
                    f->endPos = p;
                    break;
                }
                f->t.deltaPosition += p - f->t.position;
                f->t.position = p;
                f->t.phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
                f->t.deltaTime = float(now - f->lastChange);
                f->lastChange = now;
                break;
            }
            case EvKind::MouseMove:
                mouse_ = e.pos;
                mousePresent_ = true;
                break;
            case EvKind::MouseButton:
                if (e.id < 0 || e.id >= 3) break;
                if (e.down) {
                    // A repeated press of a held button makes no new edge.
                    if (!held_[e.id]) down_[e.id] = true;
                    held_[e.id] = true;
                } else if (held_[e.id]) {
                    if (down_[e.id])
                        pendingUp_[e.id] = true;  // pressed and released in one frame: up next frame
                    else {
                        up_[e.id] = true;
                        held_[e.id] = false;
                    }
                }
                break;
            case EvKind::Wheel:
                wheel_ += e.pos;
                break;
            case EvKind::Key: {
                // The modulo keeps the index inside the array whatever code was queued.
                auto& k = keys_[std::size_t(e.id) % keys_.size()];
                if (e.down) {
                    // Key repeats while held set no new down bit. A tap within one batch goes 0,
                    // 3, 6: GetKeyDown and GetKeyUp are both true while GetKey is false.
                    if (!(k & 1)) k |= 2;
                    k |= 1;
                } else if (k & 1) {
                    k = (k & ~1) | 4;
                }
                break;
            }
            // Nothing is held back here: even a finger that has just begun turns Canceled in this
            // frame, and a held key keeps only its up bit, losing a fresh down edge.
            case EvKind::ReleaseAll:
                for (auto& f : fingers_)
                    if (f.t.phase != TouchPhase::Ended) {
                        f.t.phase = TouchPhase::Canceled;
                        f.t.deltaTime = float(now - f.lastChange);
                    }
                for (std::size_t b = 0; b < 3; ++b)
                    if (held_[b]) up_[b] = true, held_[b] = false;
                for (auto& k : keys_)
                    if (k & 1) k = 4;
                break;
        }
    }
    // Deferred presses head the next queue, before anything a source adds later.
    queue_ = std::move(deferred);
    touches_.clear();
    for (auto& f : fingers_) touches_.push_back(f.t);
}

// The range test runs first, so None or an out-of-range code reads as false instead of indexing
// outside keys_.
bool InputState::GetKey(KeyCode k) const {
    return int(k) > 0 && int(k) < int(KeyCode::Count) && (keys_[int(k)] & 1);
}
bool InputState::GetKeyDown(KeyCode k) const {
    return int(k) > 0 && int(k) < int(KeyCode::Count) && (keys_[int(k)] & 2);
}
bool InputState::GetKeyUp(KeyCode k) const {
    return int(k) > 0 && int(k) < int(KeyCode::Count) && (keys_[int(k)] & 4);
}
// Looks at held bits only, so a key tapped within one batch does not count.
bool InputState::anyKey() const {
    return std::any_of(keys_.begin(), keys_.end(), [](std::uint8_t k) { return k & 1; });
}

}  // namespace dx
