/*
 * Reads and writes the text of up to three text components on one scene object. Writes go to each
 * component held, while a read returns the first one present, so the texts agree after SetText but
 * may differ before it. The lookup happens in AggiornaComponenti; later calls only test the weak
 * handles.
 */
#include "VeskoFramework/Scripts/tween/Scritta.h"

#include "platform/core/Log.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Graphic.h"

bool Scritta::Componenti::AlmenoUnComponenteOttenuto() const {
    return testo3D != nullptr || testoRicco != nullptr || text != nullptr;
}

Scritta::Scritta(dx::SceneObject* oggetto) : oggettoScena(oggetto) {
    AggiornaComponenti();
}

// The null test protects object() in the initialiser; a null component leaves an adapter with
// neither object nor text.
Scritta::Scritta(dx::TextMesh* c) : oggettoScena(c ? &c->object() : nullptr) {
    componenti.testo3D = c;
}
Scritta::Scritta(dx::RichText* c) : oggettoScena(c ? &c->object() : nullptr) {
    componenti.testoRicco = c;
}
Scritta::Scritta(dx::Text* c) : oggettoScena(c ? &c->object() : nullptr) {
    componenti.text = c;
}

void Scritta::AggiornaComponenti() {
    dx::SceneObject* o = oggettoScena.get();
    componenti = {};
    if (!o) return;
    componenti.text = o->GetComponent<dx::Text>();
    componenti.testoRicco = o->GetComponent<dx::RichText>();
    componenti.testo3D = o->GetComponent<dx::TextMesh>();
    // Unlike the lookup in ElementoGrafico, several kinds may stay held together; the object is
    // forgotten only when none of them is there.
    if (!componenti.AlmenoUnComponenteOttenuto()) {
        oggettoScena.reset();
        dx::Log::Warning("SCRITTA: Non trovo una scritta sull'oggetto!");
    }
}

std::string Scritta::GetText() const {
    if (dx::Text* t = componenti.text.get()) return t->text();
    if (dx::RichText* t = componenti.testoRicco.get()) return t->text();
    if (dx::TextMesh* t = componenti.testo3D.get()) return t->text();
    return {};
}

void Scritta::SetText(const std::string& testo) {
    if (dx::Text* t = componenti.text.get()) t->SetText(testo);
    if (dx::RichText* t = componenti.testoRicco.get()) t->SetText(testo);
    if (dx::TextMesh* t = componenti.testo3D.get()) t->SetText(testo);
}

void Scritta::SetSize(int fontSize) {
    // The two UI labels take a float size and the 3D text an integer, hence the conversion on two
    // lines only.
    if (dx::Text* t = componenti.text.get()) t->SetFontSize(static_cast<float>(fontSize));
    if (dx::RichText* t = componenti.testoRicco.get()) t->SetFontSize(static_cast<float>(fontSize));
    if (dx::TextMesh* t = componenti.testo3D.get()) t->SetFontSize(fontSize);
}
