#pragma once
// Adapter over the texts of a scene object: a text label, a rich text label and a 3D text mesh.
//
//   Scritta s(oggetto);      // holds every one of the three the object itself carries
//   s.SetText("Ciao");       // writes all of them
//   std::string t = s.text(); // label first, then rich label, then 3D text; "" when none
//
// Nothing found: the warning "SCRITTA: Non trovo una scritta sull'oggetto!" and the adapter forgets
// the object; reads give the empty text and writes do nothing. Weak handles only.
#include <string>

#include "platform/core/Object.h"
#include "platform/scene/SceneObject.h"

namespace dx {
class TextMesh;
class RichText;
class Text;
}  // namespace dx

class Scritta {
  public:
    struct Componenti {
        dx::Ref<dx::TextMesh> testo3D;
        dx::Ref<dx::RichText> testoRicco;
        dx::Ref<dx::Text> text;

        bool AlmenoUnComponenteOttenuto() const;
    };

    dx::Ref<dx::SceneObject> oggettoScena;
    bool inspector_bottone = false;  // editing-time button; no role while running
    Componenti componenti;

    Scritta() = default;
    explicit Scritta(dx::SceneObject* oggettoScena);
    // Typed forms: hold only that component (no lookup).
    explicit Scritta(dx::TextMesh* testo3D);
    explicit Scritta(dx::RichText* testoRicco);
    explicit Scritta(dx::Text* text);

    void AggiornaComponenti();
    bool HasOggetto() const { return oggettoScena != nullptr; }
    bool IsInizializzata() const { return componenti.AlmenoUnComponenteOttenuto(); }

    std::string GetText() const;
    void SetText(const std::string& testo);
    void SetSize(int fontSize);

    std::string text() const { return GetText(); }
};
