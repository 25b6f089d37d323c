/*
 * Holds the edited text with a byte-offset caret and feeds it from the frame's input while
 * focused. Typing, deleting and setting text meet in Apply, which enforces the limit, keeps the
 * caret on a character boundary, refreshes the labels and then notifies. ActivateInputField and
 * EndEdit are the two ends of an edit: they switch the platform's text input and the event
 * system's selection together with focused_.
 */
#include "platform/ui/TextField.h"

#include "platform/scene/Engine.h"
#include "platform/ui/Utf8.h"

namespace dx {

DX_REFLECT_BEGIN(TextField, Selectable)
DX_FIELD(characterLimit)
DX_FIELD(textComponent)
DX_FIELD(placeholder)
DX_METHOD(text)
DX_METHOD(SetText)
DX_METHOD(SetTextWithoutNotify)
DX_METHOD(isFocused)
DX_METHOD(ActivateInputField)
DX_METHOD(DeactivateInputField)
DX_REFLECT_END()

namespace {
struct InputServiceState {
    TextInputService::Handler handler;
    bool active = false;
};
// A function-local static is built on first use, so a handler can be set during static
// initialisation of another unit.
InputServiceState& Service() {
    static InputServiceState s;
    return s;
}
}  // namespace

void TextInputService::SetHandler(Handler h) {
    Service().handler = std::move(h);
}
bool TextInputService::active() {
    return Service().active;
}
void TextInputService::Request(bool on, Rect r) {
    // Recorded before the handler runs, so active() already gives the new answer inside it.
    Service().active = on;
    if (Service().handler) Service().handler(on, r);
}

void TextField::SetText(std::string t) {
    Apply(std::move(t), true);
}
void TextField::SetTextWithoutNotify(std::string t) {
    Apply(std::move(t), false);
}

void TextField::Apply(std::string t, bool notify) {
    if (characterLimit > 0 && utf8::Count(t) > std::size_t(characterLimit))
        t = utf8::Truncate(t, characterLimit);
    if (t == text_) {
        // The labels are refreshed even for equal text, since the label references may have been
        // assigned after the text was set.
        RefreshLabels();
        return;
    }
    text_ = std::move(t);
    // New text may be shorter or have other character boundaries at the old offset, so the caret
    // is limited to its length and moved to a boundary.
    caret_ = int(utf8::Floor(text_, std::min<std::size_t>(caret_, text_.size())));
    RefreshLabels();
    if (notify) onValueChanged.Invoke(text_);
}

void TextField::RefreshLabels() {
    if (TextBase* l = textComponent.get()) l->SetText(text_);
    if (TextBase* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void TextField::SetCaretPosition(int bytes) {
    caret_ = int(utf8::Floor(text_, std::size_t(std::max(0, bytes))));
    // Restarting the blink keeps the caret visible right after it moves.
    focusTime_ = Time::unscaledTime();
}

bool TextField::caretVisible() const {
    if (!focused_) return false;
    // The caret shows during the first half of each blink: at a rate of 1.7 a blink lasts about
    // 0.59 s, so it is on for about 0.29 s. A rate of zero or less keeps it on.
    double phase = (Time::unscaledTime() - focusTime_) * caretBlinkRate;
    return caretBlinkRate <= 0 || phase - std::floor(phase) < 0.5;
}

void TextField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    // Kept for Escape, which restores it through EndEdit(true).
    textAtFocus_ = text_;
    caret_ = int(text_.size());
    focusTime_ = Time::unscaledTime();
    if (EventSystem* es = EventSystem::Current()) es->SetSelected(this);
    TextInputService::Request(true, RectOf(object())->worldRect());
}

void TextField::DeactivateInputField() {
    EndEdit(false);
}

void TextField::EndEdit(bool revert) {
    if (!focused_) return;
    // Cleared before anything else is called, so an EndEdit made from a listener or by the
    // selection change returns at the guard and onEndEdit is raised once.
    focused_ = false;
    if (revert) Apply(textAtFocus_, true);
    TextInputService::Request(false, Rect());
    // The selection is released only if it is still this field; another widget may have taken it
    // already.
    if (EventSystem* es = EventSystem::Current(); es && es->currentSelected() == this)
        es->SetSelected(nullptr);
    onEndEdit.Invoke(text_);
}

void TextField::OnPointerDown(PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (HeldBy(e.pointerId)) ActivateInputField();
}

void TextField::OnDisable() {
    // The edit ends first, so the platform's text input is switched off and onEndEdit raised
    // before the pointer state is cleared.
    EndEdit(false);
    Selectable::OnDisable();
}

void TextField::Insert(const std::string& typed) {
    std::string add;
    for (char c : typed) {
        if (c == '\r') continue;
        if (c == '\n' && lineType == LineType::SingleLine) continue;
        // The cast matters: where char is signed, UTF-8 bytes from 0x80 up are negative and would
        // be dropped as control characters.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') continue;
        add += c;
    }
    if (add.empty()) return;
    if (characterLimit > 0) {
        // The inner min avoids unsigned wrap-around: with a limit of 10 and 12 characters already
        // present, room is 0. Cutting the insertion here, not the joined text, keeps the
        // characters after the caret.
        std::size_t room =
            std::size_t(characterLimit) - std::min<std::size_t>(characterLimit, utf8::Count(text_));
        add = utf8::Truncate(add, room);
        if (add.empty()) return;
    }
    std::string t = text_;
    t.insert(std::size_t(caret_), add);
    // Moved before Apply, so listeners see the caret after the inserted text and Apply checks it
    // against the new length.
    caret_ += int(add.size());
    Apply(std::move(t), true);
    focusTime_ = Time::unscaledTime();
}

void TextField::Update() {
    if (!focused_) return;
    // The field may have been disabled since the last frame, directly or by a group above.
    if (!IsInteractable()) {
        EndEdit(false);
        return;
    }
    Engine* engine = Engine::Current();
    if (!engine) return;
    const InputState& in = engine->input();
    if (!in.textThisFrame().empty()) Insert(in.textThisFrame());
    // Read after Insert, so deletion starts from where typing left the caret.
    const std::size_t c = std::size_t(caret_);
    if (in.GetKeyDown(KeyCode::Backspace) && c > 0) {
        // Removes the whole character before the caret: for a two-byte one ending at byte 2, p is
        // 0 and both bytes go.
        std::size_t p = utf8::Prev(text_, c);
        std::string t = text_;
        t.erase(p, c - p);
        caret_ = int(p);
        Apply(std::move(t), true);
    } else if (in.GetKeyDown(KeyCode::Delete) && c < text_.size()) {
        std::size_t n = c;
        utf8::Next(text_, n);
        std::string t = text_;
        t.erase(c, n - c);
        Apply(std::move(t), true);
    }
    // Uses caret_ again rather than c, which an edit above may have made out of date.
    if (in.GetKeyDown(KeyCode::LeftArrow)) SetCaretPosition(int(utf8::Prev(text_, std::size_t(caret_))));
    if (in.GetKeyDown(KeyCode::RightArrow) && std::size_t(caret_) < text_.size()) {
        std::size_t n = std::size_t(caret_);
        utf8::Next(text_, n);
        SetCaretPosition(int(n));
    }
    if (in.GetKeyDown(KeyCode::Home)) SetCaretPosition(0);
    if (in.GetKeyDown(KeyCode::End)) SetCaretPosition(int(text_.size()));
    if (in.GetKeyDown(KeyCode::Return)) {
        if (lineType == LineType::SingleLine)
            EndEdit(false);
        else
            Insert("\n");
    } else if (in.GetKeyDown(KeyCode::Escape)) {
        EndEdit(true);
    }
}

}  // namespace dx
