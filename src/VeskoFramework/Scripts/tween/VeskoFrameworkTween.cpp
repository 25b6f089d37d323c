/*
 * Formats animation curves for the log and reads or writes colours and alphas on materials,
 * renderers and other components. The renderer functions loop over the material slots and hand
 * each one to the single-material functions, which decide by property type what may be touched. An
 * empty property name selects the common colour names: writes go to every one that is present,
 * reads stop at the first. No state is kept between calls, and null components are skipped or
 * answered with a neutral value.
 */
#include "VeskoFramework/Scripts/tween/VeskoFrameworkTween.h"

#include <charconv>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Renderers.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace {

// A float in its shortest round-trip decimal form.
std::string Numero(float v) {
    // The shortest form that reads back as the same float: 0.1f gives "0.1", not the digits of its
    // binary value.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("NaN");
}

const char* NomeWeightedMode(dx::WeightedMode m) {
    switch (m) {
        case dx::WeightedMode::None:
            return "None";
        case dx::WeightedMode::In:
            return "In";
        case dx::WeightedMode::Out:
            return "Out";
        case dx::WeightedMode::Both:
            return "Both";
    }
    // Reached only by a value that matches none of the enumerators.
    return "None";
}

bool IsColore(const dx::Material& m, std::string_view nome) {
    // The type is optional; an absent property compares unequal to Color, so this one test covers
    // both presence and kind.
    return m.GetPropertyType(nome) == dx::PropertyType::Color;
}

}  // namespace

// ---- curves ----

std::string VeskoFrameworkTween::StampaCurvaAnimazione(const dx::AnimationCurve& curva) {
    for (int i = 0; i < curva.length(); ++i) {
        dx::Log::Info("Keyframe " + std::to_string(i) + " : ");
        dx::Log::Info(StampaKeyframe(curva[i]));
    }
    return {};
}

std::string VeskoFrameworkTween::StampaKeyframe(const dx::Keyframe& k) {
    return "Time: " + Numero(k.time) + " ♦ Value: " + Numero(k.value) +
           " ♦ InTangent: " + Numero(k.inTangent) + " ♦ OutTangent: " + Numero(k.outTangent) +
           " ♦ InWeight: " + Numero(k.inWeight) + " ♦ OutWeight: " + Numero(k.outWeight) +
           " ♦ Weighted Mode: " + NomeWeightedMode(k.weightedMode);
}

float VeskoFrameworkTween::CalcolaPendenzaCurvaAnimazione(const dx::AnimationCurve& curva, float percentuale,
                                                          float step) {
    // step must not be 0. On a curve equal to its input, percentuale 0.5 and step 0.25 give (0.75
    // - 0.5) / 0.25 = 1.
    return (curva.Evaluate(percentuale + step) - curva.Evaluate(percentuale)) / step;
}

// ---- one material ----

void VeskoFrameworkTween::SetColore(dx::Material* materiale, dx::Color colore, std::string_view nome) {
    if (!materiale) return;
    if (!nome.empty()) {
        // A given name never falls back to the common ones: if it is absent or not a colour,
        // nothing is written.
        if (IsColore(*materiale, nome)) materiale->SetColor(nome, colore);
        return;
    }
    for (std::string_view n : nomiComuniColoriMaterials)
        if (IsColore(*materiale, n)) materiale->SetColor(n, colore);
}

dx::Color VeskoFrameworkTween::GetColore(const dx::Material* materiale, std::string_view nome) {
    if (!materiale) return dx::Color::white();
    if (!nome.empty()) return IsColore(*materiale, nome) ? materiale->GetColor(nome) : dx::Color::white();
    // The order of the list decides: a material with both _BaseColor and _Color answers with
    // _BaseColor.
    for (std::string_view n : nomiComuniColoriMaterials)
        if (IsColore(*materiale, n)) return materiale->GetColor(n);
    return dx::Color::white();
}

void VeskoFrameworkTween::SetAlpha(dx::Material* materiale, float alfa, std::string_view nome) {
    if (!materiale) return;
    if (nome.empty()) {
        // Each property is read back before it is written, so several colours on one material keep
        // their own red, green and blue.
        for (std::string_view n : nomiComuniColoriMaterials)
            if (IsColore(*materiale, n)) materiale->SetColor(n, SetAlpha(materiale->GetColor(n), alfa));
        return;
    }
    // An absent property is mapped to Texture so that it lands in the default branch and is left
    // alone.
    switch (materiale->GetPropertyType(nome).value_or(dx::PropertyType::Texture)) {
        case dx::PropertyType::Color:
            materiale->SetColor(nome, SetAlpha(materiale->GetColor(nome), alfa));
            break;
        case dx::PropertyType::Float:
        case dx::PropertyType::Range:
            materiale->SetFloat(nome, alfa);
            break;
        default:
            break;  // absent, or a kind that carries no alpha
    }
}

float VeskoFrameworkTween::GetAlpha(const dx::Material* materiale, std::string_view nome) {
    if (!nome.empty()) {
        // A null material is treated like a missing property: warning and 1. A property that
        // exists but holds neither a colour nor a number gives 1 without a warning.
        auto tipo = materiale ? materiale->GetPropertyType(nome) : std::nullopt;
        if (!tipo) {
            dx::Log::Warning("GetAlpha: Non trovo proprietà sul material: " + std::string(nome));
            return 1;
        }
        switch (*tipo) {
            case dx::PropertyType::Color:
                return materiale->GetColor(nome).a;
            case dx::PropertyType::Float:
            case dx::PropertyType::Range:
                return materiale->GetFloat(nome);
            default:
                return 1;
        }
    }
    if (materiale)
        for (std::string_view n : nomiComuniColoriMaterials)
            if (IsColore(*materiale, n)) return materiale->GetColor(n).a;
    dx::Log::Warning("GetAlpha: Non trovo proprietà sul material");
    return 1;
}

// ---- renderers ----

std::vector<dx::Color> VeskoFrameworkTween::GetColori(const dx::Renderer* renderer, std::string_view nome) {
    std::vector<dx::Color> out;
    if (!renderer) return out;
    out.reserve(renderer->sharedMaterials().size());
    // One entry per material slot, null materials included (they give white), so an index here
    // matches the index in sharedMaterials().
    for (const dx::MaterialPtr& m : renderer->sharedMaterials()) out.push_back(GetColore(m.get(), nome));
    return out;
}

std::vector<float> VeskoFrameworkTween::GetAlpha(const dx::Renderer* renderer, std::string_view nome) {
    std::vector<float> out;
    if (!renderer) return out;
    out.reserve(renderer->sharedMaterials().size());
    // Reading through GetColore means that a slot without the colour gives alpha 1 and logs
    // nothing.
    for (const dx::MaterialPtr& m : renderer->sharedMaterials()) out.push_back(GetColore(m.get(), nome).a);
    return out;
}

void VeskoFrameworkTween::SetColore(dx::Renderer* renderer, dx::Color colore, bool istanzia,
                                    std::string_view nome) {
    if (!renderer) return;
    // With shared materials the write shows on every renderer that uses the same material; with
    // instances it stays on this one.
    for (const dx::MaterialPtr& m : istanzia ? renderer->materials() : renderer->sharedMaterials())
        SetColore(m.get(), colore, nome);
}

void VeskoFrameworkTween::SetAlpha(dx::Renderer* renderer, float alfa, bool istanzia, std::string_view nome) {
    if (!renderer) return;
    for (const dx::MaterialPtr& m : istanzia ? renderer->materials() : renderer->sharedMaterials())
        SetAlpha(m.get(), alfa, nome);
}

// ---- other components ----

void VeskoFrameworkTween::SetColore(dx::SpriteRenderer* sprite, dx::Color colore) {
    if (sprite) sprite->SetColor(colore);
}
void VeskoFrameworkTween::SetAlpha(dx::SpriteRenderer* sprite, float alfa) {
    if (sprite) sprite->SetColor(SetAlpha(sprite->color(), alfa));
}
void VeskoFrameworkTween::SetAlpha(dx::Graphic* graphic, float alfa) {
    if (graphic) graphic->SetColor(SetAlpha(graphic->color(), alfa));
}
void VeskoFrameworkTween::SetAlpha(dx::TextMesh* testo3D, float alfa) {
    if (testo3D) testo3D->SetColor(SetAlpha(testo3D->color(), alfa));
}
void VeskoFrameworkTween::SetAlpha(dx::CanvasGroup* gruppoFade, float alfa) {
    // The group has an alpha of its own, so no colour has to be read and rebuilt.
    if (gruppoFade) gruppoFade->SetAlpha(alfa);
}
