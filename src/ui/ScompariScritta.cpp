/*
 * Fades a label by lowering its alpha each frame, starting again from opaque at each enabling.
 */
#include "ui/ScompariScritta.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"

DX_REFLECT_BEGIN(ScompariScritta, dx::Behaviour)
DX_FIELD(velocita)
DX_FIELD(scritta)
DX_REFLECT_END()

void ScompariScritta::Awake() {
    // A label on the same object replaces a wired one, which is kept only when there is none.
    if (auto* own = GetComponent<dx::TextBase>()) scritta = own;
    if (!scritta) dx::Log::Warning("ScompariScritta: no text label on " + object().HierarchyPath());
}

void ScompariScritta::OnEnable() {
    if (scritta) scritta->SetColor({0.8f, 0.8f, 0.8f, 1});
}

void ScompariScritta::Update() {
    if (!scritta) return;
    dx::Color c = scritta->color();
    // With velocita 0.5 the text is gone after 2 s.
    c.a -= dx::Time::deltaTime() * velocita;
    scritta->SetColor(c);
    if (c.a <= 0) object().SetActive(false);
}
