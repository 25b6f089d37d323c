#pragma once
// The framework's curve utilities and material colour operations, used by the tween engine and its
// adapters (they belong with VeskoFramework's static helpers; they live here because they need the
// curve type and the renderer's components).
//
// Property names: an empty name means "the common colour property names", nomiComuniColoriMaterials,
// in their order. Missing materials, components or properties give the neutral results the
// functions name (white, alpha 1) and writes do nothing.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "VeskoFramework/Scripts/tween/ComponentiGrafici.h"
#include "platform/core/AnimationCurve.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"

class VeskoFrameworkTween {
  public:
    VeskoFrameworkTween() = delete;

    static constexpr std::array<std::string_view, 4> nomiComuniColoriMaterials = {"_BaseColor", "_Color",
                                                                                  "_TintColor", "_Colore"};

    // ---- curves ----
    // Logs "Keyframe <i> : " then the key's line, for every key; returns the empty text.
    static std::string StampaCurvaAnimazione(const dx::AnimationCurve& curva);
    // "Time: t ♦ Value: v ♦ InTangent: a ♦ OutTangent: b ♦ InWeight: w ♦ OutWeight: z ♦ Weighted Mode: Both"
    static std::string StampaKeyframe(const dx::Keyframe& keyframe);
    // Forward-difference slope: (curva(percentuale + step) - curva(percentuale)) / step.
    static float CalcolaPendenzaCurvaAnimazione(const dx::AnimationCurve& curva, float percentuale,
                                                float step);

    // ---- one material ----
    // Name given: that property when present. No name: every common colour property present.
    static void SetColore(dx::Material* materiale, dx::Color colore,
                          std::string_view nomeProprietaColore = {});
    // Name given and present: that colour. No name: the first common colour property present. Else white.
    static dx::Color GetColore(const dx::Material* materiale, std::string_view nomeProprietaColore = {});
    // Colour properties keep red, green and blue; float and range properties take the value itself.
    static void SetAlpha(dx::Material* materiale, float alfa, std::string_view nomeProprietaColore = {});
    // Missing properties: 1, with the warning "GetAlpha: Non trovo proprietà sul material" (": <name>").
    static float GetAlpha(const dx::Material* materiale, std::string_view nomeProprietaColore = {});

    // ---- renderers: reads use the shared materials (no copies) ----
    static std::vector<dx::Color> GetColori(const dx::Renderer* renderer,
                                            std::string_view nomeProprietaColore = {});
    static std::vector<float> GetAlpha(const dx::Renderer* renderer,
                                       std::string_view nomeProprietaColore = {});
    // Writes the renderer's own material instances when istanziaNuovoMaterial, else its shared ones.
    static void SetColore(dx::Renderer* renderer, dx::Color colore, bool istanziaNuovoMaterial,
                          std::string_view nomeProprietaColore = {});
    static void SetAlpha(dx::Renderer* renderer, float alfa, bool istanziaNuovoMaterial,
                         std::string_view nomeProprietaColore = {});

    // ---- other components ----
    static void SetColore(dx::SpriteRenderer* sprite, dx::Color colore);
    static void SetAlpha(dx::SpriteRenderer* sprite, float alfa);
    static void SetAlpha(dx::Graphic* graphic, float alfa);
    static void SetAlpha(dx::TextMesh* testo3D, float alfa);
    static void SetAlpha(dx::CanvasGroup* gruppoFade, float alfa);
    static dx::Color SetAlpha(dx::Color colore, float alfa) { return {colore.r, colore.g, colore.b, alfa}; }
};
