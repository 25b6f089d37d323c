#pragma once
// Shaders and materials.
//
// A Shader is one of the renderer's built-in programs with a fixed list of named, typed properties
// (colour, float, range, texture). A Material is a shader plus a value for each of its properties;
// it answers has / get / set by name. Materials are shared assets (std::shared_ptr): every renderer
// that uses one is changed by changing it. Renderers hand out private copies on request
// (Renderer::materials()), see Renderers.h.
//
// Missing properties: Has* says false; Get* logs a warning and returns the neutral value (white, 0,
// no texture); Set* logs a warning and changes nothing.
//
// Built-in shaders (Shader::Find):
//   "Dexilo/Skin"        lit: three coloured lights + ambient, soft specular, wrap (subsurface-like)
//                        light, shadows. _Color, _MainTex, _Glossiness, _SpecularStrength, _Wrap,
//                        _SubsurfaceColor, _EmissionColor
//   "Dexilo/Studio"      a matte studio look of a skin (used while the light switch is off, under the
//                        neutral studio lights): wrapped diffuse, a faint broad sheen, shadows;
//                        _ShadeStrength darkens towards the silhouette. _Color, _MainTex, _ShadeStrength
//   "Dexilo/Toon"        banded lighting with an ink outline; _Outline is the outline width (0.017 gives
//                        about 3 pixels on a 720-pixel-high picture). _Color, _ShadeColor, _MainTex,
//                        _Outline, _OutlineColor, _Bands
//   "Dexilo/Backdrop"    textured unlit, for sky and backdrop quads. _Color, _MainTex
//   "Dexilo/Grid"        floor grid drawn in world space, fading with distance; catches shadows (a
//                        grid without fill lays a translucent shade on what is behind). _Color (lines),
//                        _BackColor (fill), _CellSize, _LineWidth (pixels), _MajorEvery, _FadeDistance
//   "Dexilo/UnlitColor"  flat colour × vertex colour, alpha-blended (markers, halo, lines). _Color
//   "Dexilo/Sprite"      texture × colour × vertex colour, alpha-blended (sprites, 3D text). _Color, _MainTex
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

namespace dx {

class Texture;

enum class PropertyType { Color, Float, Range, Texture };
const char* PropertyTypeName(PropertyType t);

enum class ShaderKind { Skin, Studio, Toon, Backdrop, Grid, UnlitColor, Sprite };

enum class BlendMode { Opaque, Alpha };

struct ShaderProperty {
    std::string name;
    PropertyType type = PropertyType::Float;
    Color defaultColor;                        // Color
    float defaultFloat = 0;                    // Float / Range
    float rangeMin = 0, rangeMax = 1;          // Range
    Color32 defaultTexel{255, 255, 255, 255};  // Texture: what an unset texture samples as
};

class Shader {
  public:
    const std::string& name() const { return name_; }
    ShaderKind kind() const { return kind_; }
    const std::vector<ShaderProperty>& properties() const { return props_; }
    int FindProperty(std::string_view name) const;  // -1 when absent
    BlendMode blend() const { return blend_; }
    int renderQueue() const { return queue_; }
    bool lit() const {
        return kind_ == ShaderKind::Skin || kind_ == ShaderKind::Studio || kind_ == ShaderKind::Toon ||
               kind_ == ShaderKind::Grid;
    }

    // Built-in shader by name; nullptr (and a warning) when unknown.
    static const Shader* Find(std::string_view name);
    static const Shader& Get(ShaderKind kind);
    static const std::vector<const Shader*>& All();

  private:
    friend struct ShaderTable;
    std::string name_;
    ShaderKind kind_ = ShaderKind::UnlitColor;
    BlendMode blend_ = BlendMode::Opaque;
    int queue_ = 2000;
    std::vector<ShaderProperty> props_;
};

// Render queues: lower first. Opaque work is sorted by material; transparent back to front.
inline constexpr int kQueueBackground = 1000;
inline constexpr int kQueueGeometry = 2000;
inline constexpr int kQueueTransparent = 3000;

class Material : public Object {
    DX_REFLECTED(Material)
  public:
    // Unknown shader names fall back to "Dexilo/UnlitColor" with a warning.
    explicit Material(std::string_view shaderName = "Dexilo/Skin", std::string name = "Material");
    explicit Material(const Shader& shader, std::string name = "Material");
    static std::shared_ptr<Material> Create(std::string_view shaderName, std::string name = "Material") {
        return std::make_shared<Material>(shaderName, std::move(name));
    }
    // A copy with the same shader and values, named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

    std::string name;

    const Shader& shader() const { return *shader_; }
    // Values of properties that exist in both shaders with the same type are kept.
    void SetShader(const Shader& s);

    bool HasProperty(std::string_view n) const { return shader_->FindProperty(n) >= 0; }
    std::optional<PropertyType> GetPropertyType(std::string_view n) const;

    Color GetColor(std::string_view n) const;
    void SetColor(std::string_view n, Color c);
    float GetFloat(std::string_view n) const;  // Float and Range properties
    void SetFloat(std::string_view n, float v);
    const std::shared_ptr<Texture>& GetTexture(std::string_view n) const;
    void SetTexture(std::string_view n, std::shared_ptr<Texture> t);
    // Shortcuts for the main colour and texture ("_Color", "_MainTex").
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    const std::shared_ptr<Texture>& mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    int renderQueue() const { return queue_; }
    void SetRenderQueue(int q) { queue_ = q; }

    // ---- for the render device ----
    struct Slot {
        Color color;
        float value = 0;
        std::shared_ptr<Texture> texture;
    };
    const std::vector<Slot>& slots() const { return slots_; }
    // Effective blending: alpha-blended shaders, and opaque ones pushed to the transparent queue.
    BlendMode blend() const;
    // Material-private id for sorting draws (stable while the material lives).
    std::uint64_t id() const { return id_; }

  private:
    int Lookup(std::string_view n, PropertyType want, const char* op) const;
    const Shader* shader_;
    std::vector<Slot> slots_;
    int queue_;
    std::uint64_t id_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace dx
