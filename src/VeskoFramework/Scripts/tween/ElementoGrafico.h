#pragma once
// Adapter over the one colourable component of a scene object: reads and writes its colour and alpha
// whatever its kind (group fade, UI graphic, sprite renderer, 3D text mesh, or a renderer with its
// materials). Tween records paint through it.
//
//   ElementoGrafico e(oggetto);          // looks the object itself up (not its children)
//   e.SetAlpha(0.5f);                     // a renderer's own material instances, common colour names
//   dx::Color c = e.colore();            // white when nothing was found
//
// Lookup keeps the first present in the order group fade, UI graphic, sprite renderer, 3D text mesh,
// renderer. Nothing found: the warning "ELEMENTO GRAFICO: Non trovo un elemento grafico sull'oggetto! "
// with the object's name (unless sopprimiLog) and the adapter forgets the object; reads then give
// white (GetColore) or one transparent black entry (GetColori), writes do nothing.
// The adapter holds weak handles only; the scene owns components and materials. A component that is
// destroyed later reads as absent.
#include <string_view>
#include <vector>

#include "VeskoFramework/Scripts/tween/ComponentiGrafici.h"
#include "platform/core/Object.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/SceneObject.h"

class ElementoGrafico {
  public:
    struct Componenti {
        dx::Ref<dx::CanvasGroup> gruppoFade;
        dx::Ref<dx::Graphic> graphic;
        dx::Ref<dx::SpriteRenderer> sprite;
        dx::Ref<dx::TextMesh> testo3D;
        dx::Ref<dx::Renderer> renderer;

        bool AlmenoUnComponenteOttenuto() const;
        // Keeps only the first present kind, in lookup order.
        void EliminaDoppioni();
    };

    dx::Ref<dx::SceneObject> oggettoScena;  // none after a failed lookup
    bool inspector_bottone = false;         // editing-time button; no role while running
    Componenti componenti;
    int _numeroMaterialiApplicati = 1;  // the renderer's shared material count, 1 for other kinds
    bool sopprimiLog = false;

    ElementoGrafico() = default;
    explicit ElementoGrafico(dx::SceneObject* oggettoScena, bool sopprimiLog = false);
    // Typed forms: hold only that component (no lookup); oggettoScena = its object.
    explicit ElementoGrafico(dx::CanvasGroup* gruppoFade);
    explicit ElementoGrafico(dx::Graphic* graphic);
    explicit ElementoGrafico(dx::SpriteRenderer* sprite);
    explicit ElementoGrafico(dx::TextMesh* testo3D);
    explicit ElementoGrafico(dx::Renderer* renderer);

    int numeroMaterialiApplicati() const { return _numeroMaterialiApplicati; }
    bool IsInizializzata() const { return componenti.AlmenoUnComponenteOttenuto(); }
    bool HasOggetto() const { return oggettoScena != nullptr; }
    bool IsRenderer() const { return componenti.renderer != nullptr; }

    void AggiornaComponenti();
    void CalcolaMaterialiApplicati();

    // An empty name means the common colour property names (VeskoFrameworkTween).
    // Over a renderer: the first own material instance (which gives the renderer its own copies).
    dx::Color GetColore(std::string_view nomeProprietaColore = {}) const;
    void SetColore(dx::Color colore, bool istanziaNuovoMaterial = true,
                   std::string_view nomeProprietaColore = {});
    float GetAlpha(std::string_view nomeProprietaColore = {}) const;
    void SetAlpha(float alfa, bool istanziaNuovoMaterial = true, std::string_view nomeProprietaColore = {});
    // Over a renderer: one entry per shared material (no copies are made).
    std::vector<dx::Color> GetColori(std::string_view nomeProprietaColore = {}) const;
    std::vector<float> GetAlphas(std::string_view nomeProprietaColore = {}) const;

    dx::Color colore() const { return GetColore(); }
    float alfa() const { return GetAlpha(); }

    // The held renderer's shared materials, or its own instances; empty without a renderer.
    std::vector<dx::MaterialPtr> MaterialiRenderer(bool condivisi) const;
};

// One adapter per colourable component of `radice` and its descendants, inactive ones included, by
// kind (every group fade, UI graphic, sprite renderer, 3D text mesh, then renderer), each kind in
// depth-first order from `radice`. Renderers on an object that also has a sprite renderer are left out.
std::vector<ElementoGrafico> ElementiGraficiNellaGerarchia(dx::SceneObject* radice);
