#pragma once
// The suggestion box. Opening it clears the field and restores the send button; sending with any text
// shrinks the button away, posts the text as the form field "Suggestion" to the suggestion endpoint
// (a setting, see platform/services/Endpoints.h), and once the request has ended, whatever its
// outcome, shows "Thanks!" in the field and closes the box 1 s later. The frame never waits for the
// network. An empty field sends nothing; a press while a suggestion is on its way is ignored.
#include "platform/scene/Behaviour.h"
#include "platform/scene/Routine.h"

namespace dx {
class TextField;
}

class Suggestion : public dx::Behaviour {
    DX_REFLECTED(Suggestion)
  public:
    static constexpr const char* kCampo = "Suggestion";
    static constexpr const char* kGrazie = "Thanks!";
    static constexpr float kDurataBottone = 0.5f;
    static constexpr float kAttesaChiusura = 1.0f;
    static constexpr int kTimeoutSecondi = 20;  // an unanswered request ends after this

    dx::Ref<dx::TextField> textField;        // the user's suggestion
    dx::Ref<dx::SceneObject> pulsanteInvia;  // the send button
    dx::Ref<dx::SceneObject> container;      // the whole box

    void StartSend();
    void OnEnable() override;

  private:
    dx::Routine Send();
    bool inviando_ = false;
};
