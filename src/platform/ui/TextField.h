#pragma once
// A single- or multi-line text box. A press focuses it (the event system's selection), asks the
// platform for text input (the on-screen keyboard on a phone) and shows a blinking caret; typed
// text arrives through the frame's input text (InputState::QueueText -> textThisFrame()). Keys:
// Backspace / Delete remove one character, Left / Right / Home / End move the caret, Return ends the
// edit of a single-line field (a new line in a multi-line one), Escape ends it restoring the text it
// had when focused. Pressing anywhere else ends the edit too.
//
// onValueChanged is raised on every change of the text (typing or SetText); onEndEdit with the text
// when editing ends. characterLimit (code points, 0 = none) cuts typed and set text. The text is
// UTF-8; the caret never splits a character.
#include <functional>
#include <string>

#include "platform/ui/Selectable.h"

namespace dx {

class TextBase;

// Where text input is switched on and off (the window connects SDL's text input and the on-screen
// keyboard here). Without a handler requests are only recorded.
struct TextInputService {
    // active, and the field's screen rectangle (for placing a candidate window or the keyboard).
    using Handler = std::function<void(bool active, Rect screenRect)>;
    static void SetHandler(Handler h);
    static void Request(bool active, Rect screenRect);
    static bool active();
};

class TextField : public Selectable {
    DX_REFLECTED(TextField)
  public:
    enum class LineType { SingleLine, MultiLine };

    const std::string& text() const { return text_; }
    void SetText(std::string t);
    void SetTextWithoutNotify(std::string t);
    EventSlot<std::string> onValueChanged;
    EventSlot<std::string> onEndEdit;

    int characterLimit = 0;
    LineType lineType = LineType::SingleLine;
    // The label that shows the text, and the hint shown while the text is empty.
    Ref<TextBase> textComponent;
    Ref<TextBase> placeholder;
    Color caretColor{0.15f, 0.45f, 0.95f, 1};
    float caretBlinkRate = 1.7f;  // blinks per second

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // Byte offset of the caret in the text (always on a character boundary).
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int bytes);
    // Whether the caret is in its visible phase (for drawing).
    bool caretVisible() const;

    void OnPointerDown(PointerEvent& e) override;
    void Update() override;
    void OnDisable() override;

  private:
    friend class EventSystem;
    void Apply(std::string t, bool notify);
    void Insert(const std::string& utf8);
    void RefreshLabels();
    void EndEdit(bool revert);

    std::string text_;
    std::string textAtFocus_;
    int caret_ = 0;
    bool focused_ = false;
    double focusTime_ = 0;
};

}  // namespace dx
