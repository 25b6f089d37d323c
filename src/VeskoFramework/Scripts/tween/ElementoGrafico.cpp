/*
 * Finds the colourable component of a scene object and routes colour and alpha reads and writes to
 * it. The lookup constructor searches the object and drops all but the first kind found, while the
 * typed constructors take the component they are given. Reads and writes then test the weak
 * handles in turn, so a component destroyed in between is skipped. Renderers go through
 * VeskoFrameworkTween because their colour lives in material properties.
 */
#include "VeskoFramework/Scripts/tween/ElementoGrafico.h"

#include <string>

#include "VeskoFramework/Scripts/tween/VeskoFrameworkTween.h"
#include "platform/core/Log.h"
#include "platform/render/Renderers.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace {

// Lets the typed constructors set oggettoScena in their initialiser lists even when the component
// pointer is null.
template <class T>
dx::SceneObject* OggettoDi(T* c) {
    return c ? &c->object() : nullptr;
}

// The first present of the colour-carrying kinds (a group fade has alpha only).
template <class Fn>
bool ConColore(const ElementoGrafico::Componenti& c, Fn&& fn) {
    // The comma expression runs the callback and then yields true. The order matches
    // EliminaDoppioni, and the return value tells the caller whether a colour was delivered at
    // all.
    if (dx::Graphic* g = c.graphic.get()) return fn(g->color()), true;
    if (dx::SpriteRenderer* s = c.sprite.get()) return fn(s->color()), true;
    if (dx::TextMesh* t = c.testo3D.get()) return fn(t->color()), true;
    return false;
}

}  // namespace

// ---- components ----

bool ElementoGrafico::Componenti::AlmenoUnComponenteOttenuto() const {
    return gruppoFade != nullptr || graphic != nullptr || sprite != nullptr || testo3D != nullptr ||
           renderer != nullptr;
}

// The flag tenuto is shared by the five calls, so the call order is the priority. With a UI
// graphic and a renderer present, the graphic sets the flag and the renderer's handle is then
// cleared.
void ElementoGrafico::Componenti::EliminaDoppioni() {
    bool tenuto = false;
    auto tieni = [&tenuto](auto& ref) {
        if (ref == nullptr) return;
        if (tenuto) ref.reset();
        tenuto = true;
    };
    tieni(gruppoFade);
    tieni(graphic);
    tieni(sprite);
    tieni(testo3D);
    tieni(renderer);
}

// ---- construction ----

ElementoGrafico::ElementoGrafico(dx::SceneObject* oggetto, bool sopprimi)
    : oggettoScena(oggetto), sopprimiLog(sopprimi) {
    // With a null object AggiornaComponenti returns before it counts materials, so the count is
    // also taken here.
    AggiornaComponenti();
    CalcolaMaterialiApplicati();
}

ElementoGrafico::ElementoGrafico(dx::CanvasGroup* c) : oggettoScena(OggettoDi(c)) {
    componenti.gruppoFade = c;
    CalcolaMaterialiApplicati();
}
ElementoGrafico::ElementoGrafico(dx::Graphic* c) : oggettoScena(OggettoDi(c)) {
    componenti.graphic = c;
    CalcolaMaterialiApplicati();
}
ElementoGrafico::ElementoGrafico(dx::SpriteRenderer* c) : oggettoScena(OggettoDi(c)) {
    componenti.sprite = c;
    CalcolaMaterialiApplicati();
}
ElementoGrafico::ElementoGrafico(dx::TextMesh* c) : oggettoScena(OggettoDi(c)) {
    componenti.testo3D = c;
    CalcolaMaterialiApplicati();
}
ElementoGrafico::ElementoGrafico(dx::Renderer* c) : oggettoScena(OggettoDi(c)) {
    componenti.renderer = c;
    CalcolaMaterialiApplicati();
}

void ElementoGrafico::AggiornaComponenti() {
    dx::SceneObject* o = oggettoScena.get();
    // Old handles are dropped before the object is tested, so a refresh after the object has gone
    // leaves an adapter that holds no component.
    componenti = {};
    if (!o) return;
    componenti.gruppoFade = o->GetComponent<dx::CanvasGroup>();
    componenti.graphic = o->GetComponent<dx::Graphic>();
    componenti.sprite = o->GetComponent<dx::SpriteRenderer>();
    componenti.testo3D = o->GetComponent<dx::TextMesh>();
    componenti.renderer = o->GetComponent<dx::Renderer>();
    // Duplicates must go before the materials are counted: a renderer that loses to another kind
    // must not contribute its material count.
    componenti.EliminaDoppioni();
    CalcolaMaterialiApplicati();
    if (!componenti.AlmenoUnComponenteOttenuto()) {
        if (!sopprimiLog)
            dx::Log::Warning("ELEMENTO GRAFICO: Non trovo un elemento grafico sull'oggetto! " + o->name());
        // Comes after the warning, which still needs the object's name.
        oggettoScena.reset();
    }
}

void ElementoGrafico::CalcolaMaterialiApplicati() {
    dx::Renderer* r = componenti.renderer.get();
    // Tweens size their per-material value lists from this number, so the kinds without materials
    // count as one entry.
    _numeroMaterialiApplicati = r ? r->materialCount() : 1;
}

std::vector<dx::MaterialPtr> ElementoGrafico::MaterialiRenderer(bool condivisi) const {
    dx::Renderer* r = componenti.renderer.get();
    if (!r) return {};
    return condivisi ? r->sharedMaterials() : r->materials();
}

// ---- colour and alpha ----

dx::Color ElementoGrafico::GetColore(std::string_view nome) const {
    // A group has no tint, so it is reported as white carrying the group's alpha; SetColore in
    // turn uses only the alpha of the colour it gets.
    if (dx::CanvasGroup* g = componenti.gruppoFade.get()) return {1, 1, 1, g->alpha()};
    dx::Color c = dx::Color::white();
    if (ConColore(componenti, [&c](dx::Color x) { c = x; })) return c;
    if (dx::Renderer* r = componenti.renderer.get())
        return VeskoFrameworkTween::GetColore(r->material().get(), nome);
    return dx::Color::white();
}

void ElementoGrafico::SetColore(dx::Color colore, bool istanzia, std::string_view nome) {
    if (dx::CanvasGroup* g = componenti.gruppoFade.get()) g->SetAlpha(colore.a);
    if (dx::Graphic* g = componenti.graphic.get()) g->SetColor(colore);
    if (dx::SpriteRenderer* s = componenti.sprite.get()) s->SetColor(colore);
    if (dx::TextMesh* t = componenti.testo3D.get()) t->SetColor(colore);
    if (dx::Renderer* r = componenti.renderer.get())
        VeskoFrameworkTween::SetColore(r, colore, istanzia, nome);
}

float ElementoGrafico::GetAlpha(std::string_view nome) const {
    return GetColore(nome).a;
}

void ElementoGrafico::SetAlpha(float alfa, bool istanzia, std::string_view nome) {
    if (dx::CanvasGroup* g = componenti.gruppoFade.get()) VeskoFrameworkTween::SetAlpha(g, alfa);
    if (dx::Graphic* g = componenti.graphic.get()) VeskoFrameworkTween::SetAlpha(g, alfa);
    if (dx::SpriteRenderer* s = componenti.sprite.get()) VeskoFrameworkTween::SetAlpha(s, alfa);
    if (dx::TextMesh* t = componenti.testo3D.get()) VeskoFrameworkTween::SetAlpha(t, alfa);
    if (dx::Renderer* r = componenti.renderer.get()) VeskoFrameworkTween::SetAlpha(r, alfa, istanzia, nome);
}

std::vector<dx::Color> ElementoGrafico::GetColori(std::string_view nome) const {
    if (dx::Renderer* r = componenti.renderer.get()) return VeskoFrameworkTween::GetColori(r, nome);
    // The list has one entry for the kinds other than a renderer, which lets callers index entry
    // 0. It stays transparent black when no component is present, unlike GetColore, which then
    // gives white.
    std::vector<dx::Color> out{dx::Color::clear()};
    if (dx::CanvasGroup* g = componenti.gruppoFade.get()) out[0] = {1, 1, 1, g->alpha()};
    ConColore(componenti, [&out](dx::Color x) { out[0] = x; });
    return out;
}

std::vector<float> ElementoGrafico::GetAlphas(std::string_view nome) const {
    std::vector<dx::Color> colori = GetColori(nome);
    std::vector<float> out;
    out.reserve(colori.size());
    for (const dx::Color& c : colori) out.push_back(c.a);
    return out;
}

// ---- a whole subtree ----

std::vector<ElementoGrafico> ElementiGraficiNellaGerarchia(dx::SceneObject* radice) {
    std::vector<ElementoGrafico> out;
    if (!radice) return out;
    // The pointer type selects the typed constructor, so no lookup or removal of duplicates takes
    // place. An object with both a group fade and a UI graphic therefore yields two adapters.
    for (dx::CanvasGroup* c : radice->GetComponentsInChildren<dx::CanvasGroup>(true)) out.emplace_back(c);
    for (dx::Graphic* c : radice->GetComponentsInChildren<dx::Graphic>(true)) out.emplace_back(c);
    for (dx::SpriteRenderer* c : radice->GetComponentsInChildren<dx::SpriteRenderer>(true))
        out.emplace_back(c);
    for (dx::TextMesh* c : radice->GetComponentsInChildren<dx::TextMesh>(true)) out.emplace_back(c);
    for (dx::Renderer* c : radice->GetComponentsInChildren<dx::Renderer>(true))
        if (!c->object().GetComponent<dx::SpriteRenderer>()) out.emplace_back(c);
    return out;
}
