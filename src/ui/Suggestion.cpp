/*
 * Sends the user's text from a routine that checks the request until it is done, then shows the
 * thanks and closes the box. StartSend and Send share inviando_, which is set for the whole run of
 * the routine and blocks a second one.
 */
#include "ui/Suggestion.h"

#include "VeskoFramework/Scripts/tween/TweenUI.h"
#include "platform/core/Log.h"
#include "platform/services/Endpoints.h"
#include "platform/services/Http.h"
#include "platform/ui/TextField.h"

DX_REFLECT_BEGIN(Suggestion, dx::Behaviour)
DX_FIELD(textField)
DX_FIELD(pulsanteInvia)
DX_FIELD(container)
DX_METHOD(StartSend)
DX_REFLECT_END()

void Suggestion::OnEnable() {
    // Cleared here too, so a reopened box accepts a press even if Send did not reach its last
    // line.
    inviando_ = false;
    if (textField) textField->SetText("");
    if (pulsanteInvia) pulsanteInvia->node().SetLocalScale(dx::Vector3::one());
}

void Suggestion::StartSend() {
    if (!textField) {
        dx::Log::Warning("Suggestion: textField is not set");
        return;
    }
    if (textField->text().empty() || inviando_) return;
    StartRoutine(Send());
}

dx::Routine Suggestion::Send() {
    inviando_ = true;
    if (pulsanteInvia)
        TweenUI::ScaleTo(pulsanteInvia.get(), dx::Vector3::zero(), kDurataBottone, TweenUI::Ease::InSine);
    dx::HttpForm form;
    form.AddField(kCampo, textField->text());
    auto request = dx::Http::PostForm(dx::Endpoints::Get(dx::Endpoint::Suggestion), form, kTimeoutSecondi);
    // Pumping here too keeps the request moving in loops that do not pump the client themselves.
    // A named wait: GCC 12 destroys a temporary's captures twice inside co_await.
    dx::WaitUntil finita{[request] {
        dx::Http::Pump();
        return request->isDone();
    }};
    co_await finita;
    if (textField) textField->SetText(kGrazie);
    // inviando_ is still true during this wait, so a press cannot post the thanks text, now in the
    // field, as a suggestion.
    co_await dx::WaitSeconds{kAttesaChiusura};
    if (container)
        container->SetActive(false);
    else
        dx::Log::Warning("Suggestion: container is not set");
    inviando_ = false;
}
