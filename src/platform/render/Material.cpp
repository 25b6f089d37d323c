/*
 * Defines the built-in shaders as a fixed table of properties with defaults, and materials as sets
 * of values for one of them. A material keeps one slot per shader property in the same order, so
 * an index found by name in the shader also addresses the slot. Getters and setters go through
 * Lookup, which checks name and type and logs a mismatch instead of failing. The table is built on
 * first use and stays unchanged, which lets materials hold plain pointers to its shaders.
 */
#include "platform/render/Material.h"

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

namespace dx {

const char* PropertyTypeName(PropertyType t) {
    switch (t) {
        case PropertyType::Color:
            return "Color";
        case PropertyType::Float:
            return "Float";
        case PropertyType::Range:
            return "Range";
        case PropertyType::Texture:
            return "Texture";
    }
    return "?";
}

// Owns the shaders, while `all` holds pointers into that vector. Adding a shader after the
// constructor has filled `all` could move the elements and leave those pointers dangling.
struct ShaderTable {
    std::vector<Shader> shaders;
    std::vector<const Shader*> all;

    static ShaderProperty Make(std::string n, PropertyType t) {
        ShaderProperty p;
        p.name = std::move(n);
        p.type = t;
        return p;
    }
    static ShaderProperty C(std::string n, Color c) {
        ShaderProperty p = Make(std::move(n), PropertyType::Color);
        p.defaultColor = c;
        return p;
    }
    static ShaderProperty F(std::string n, float v) {
        ShaderProperty p = Make(std::move(n), PropertyType::Float);
        p.defaultFloat = v;
        return p;
    }
    static ShaderProperty R(std::string n, float v, float lo, float hi) {
        ShaderProperty p = Make(std::move(n), PropertyType::Range);
        // The limits are only recorded with the property; Material::SetFloat stores a value
        // without clamping it to them.
        p.defaultFloat = v, p.rangeMin = lo, p.rangeMax = hi;
        return p;
    }
    static ShaderProperty T(std::string n) { return Make(std::move(n), PropertyType::Texture); }

    void Add(std::string name, ShaderKind k, BlendMode b, int queue, std::vector<ShaderProperty> props) {
        Shader s;
        s.name_ = std::move(name);
        s.kind_ = k;
        s.blend_ = b;
        s.queue_ = queue;
        s.props_ = std::move(props);
        shaders.push_back(std::move(s));
    }

    ShaderTable() {
        const Color skin{0.96f, 0.80f, 0.69f, 1};
        shaders.reserve(8);
        Add("Dexilo/Skin", ShaderKind::Skin, BlendMode::Opaque, kQueueGeometry,
            {C("_Color", skin), T("_MainTex"), R("_Glossiness", 0.35f, 0, 1),
             R("_SpecularStrength", 0.25f, 0, 1), R("_Wrap", 0.35f, 0, 1),
             C("_SubsurfaceColor", {0.85f, 0.25f, 0.15f, 1}), C("_EmissionColor", {0, 0, 0, 1})});
        Add("Dexilo/Studio", ShaderKind::Studio, BlendMode::Opaque, kQueueGeometry,
            {C("_Color", skin), T("_MainTex"), R("_ShadeStrength", 0.35f, 0, 1)});
        Add("Dexilo/Toon", ShaderKind::Toon, BlendMode::Opaque, kQueueGeometry,
            {C("_Color", skin), C("_ShadeColor", {0.62f, 0.45f, 0.45f, 1}), T("_MainTex"),
             F("_Outline", 0.01f), C("_OutlineColor", {0.08f, 0.05f, 0.05f, 1}), R("_Bands", 2, 1, 6)});
        // A picture, or (with _Gradient 1) a sky drawn from its colours: bottom to top, with a soft glow.
        Add("Dexilo/Backdrop", ShaderKind::Backdrop, BlendMode::Opaque, kQueueBackground,
            {C("_Color", Color::white()), T("_MainTex"), R("_Gradient", 0, 0, 1),
             C("_SkyTop", Color::white()), C("_SkyBottom", Color::white()), C("_SkyGlow", {1, 1, 1, 0}),
             R("_GlowY", 0.5f, 0, 1)});
        // The queue is 100 below the other transparent shaders, so the grid relies on its own
        // Alpha mode, not its queue, for Material::blend() to report blending.
        Add("Dexilo/Grid", ShaderKind::Grid, BlendMode::Alpha, kQueueTransparent - 100,
            {C("_Color", {1, 1, 1, 0.55f}), C("_BackColor", {0, 0, 0, 0}), F("_CellSize", 1),
             R("_LineWidth", 1.25f, 0.5f, 8), F("_MajorEvery", 5), F("_FadeDistance", 30)});
        Add("Dexilo/UnlitColor", ShaderKind::UnlitColor, BlendMode::Alpha, kQueueTransparent,
            {C("_Color", Color::white())});
        Add("Dexilo/Sprite", ShaderKind::Sprite, BlendMode::Alpha, kQueueTransparent,
            {C("_Color", Color::white()), T("_MainTex")});
        // Pointers are collected only after the last Add, when the vector no longer grows.
        for (auto& s : shaders) all.push_back(&s);
    }
};

static ShaderTable& Table() {
    // A function-local static is built on the first call, so materials created during static
    // initialisation also find a complete table.
    static ShaderTable t;
    return t;
}

int Shader::FindProperty(std::string_view n) const {
    for (std::size_t i = 0; i < props_.size(); ++i)
        if (props_[i].name == n) return int(i);
    return -1;
}

const Shader* Shader::Find(std::string_view name) {
    for (const Shader* s : Table().all)
        if (s->name() == name) return s;
    Log::Warning("Shader::Find: no shader named " + std::string(name));
    return nullptr;
}

const Shader& Shader::Get(ShaderKind kind) {
    for (const Shader* s : Table().all)
        if (s->kind() == kind) return *s;
    // A kind without an entry gets the last shader added, the sprite one, so the reference is
    // always valid.
    return *Table().all.back();
}

const std::vector<const Shader*>& Shader::All() {
    return Table().all;
}

// ---- Material ---------------------------------------------------------------------------------------

static std::uint64_t NextMaterialId() {
    static std::uint64_t next = 1;
    return next++;
}

static const Shader& ShaderOrFallback(std::string_view name) {
    const Shader* s = Shader::Find(name);
    // Find has already logged the unknown name; the material still gets a usable shader, plain
    // unlit colour.
    return s ? *s : Shader::Get(ShaderKind::UnlitColor);
}

Material::Material(std::string_view shaderName, std::string n)
    : Material(ShaderOrFallback(shaderName), std::move(n)) {}

Material::Material(const Shader& s, std::string n)
    : name(std::move(n)), shader_(&s), queue_(s.renderQueue()), id_(NextMaterialId()) {
    // Slot i belongs to property i of the shader. Each slot takes both defaults whatever the
    // property's type, and textures start out unset.
    slots_.resize(s.properties().size());
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].color = s.properties()[i].defaultColor;
        slots_[i].value = s.properties()[i].defaultFloat;
    }
}

// The copy gets its own id and its own slots, so changing a value on one leaves the other alone.
// Textures are shared, not duplicated.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(*shader_, name + " (Instance)");
    m->slots_ = slots_;
    m->queue_ = queue_;
    return m;
}

// Carries over values whose name and type both match and gives the rest the new shader's defaults.
// From Skin to Toon, _Color and _MainTex survive, _Glossiness is lost and _Outline starts at 0.01.
void Material::SetShader(const Shader& s) {
    if (&s == shader_) return;
    std::vector<Slot> next(s.properties().size());
    for (std::size_t i = 0; i < next.size(); ++i) {
        const ShaderProperty& p = s.properties()[i];
        next[i].color = p.defaultColor;
        next[i].value = p.defaultFloat;
        // Searches the old shader, whose order the current slots still follow; shader_ and slots_
        // may therefore change only after this loop.
        int old = shader_->FindProperty(p.name);
        if (old >= 0 && shader_->properties()[std::size_t(old)].type == p.type)
            next[i] = slots_[std::size_t(old)];
    }
    // A queue still at the old shader's default follows the new shader; one set to something else
    // is kept.
    if (queue_ == shader_->renderQueue()) queue_ = s.renderQueue();
    shader_ = &s;
    slots_ = std::move(next);
}

// Unlike the getters, this logs nothing for an unknown name, so it suits testing whether a
// property exists.
std::optional<PropertyType> Material::GetPropertyType(std::string_view n) const {
    int i = shader_->FindProperty(n);
    if (i < 0) return std::nullopt;
    return shader_->properties()[std::size_t(i)].type;
}

// Returns the slot index, or -1 after a warning that names the calling operation.
int Material::Lookup(std::string_view n, PropertyType want, const char* op) const {
    int i = shader_->FindProperty(n);
    PropertyType t = i >= 0 ? shader_->properties()[std::size_t(i)].type : want;
    // A Float request also accepts a Range property, since both keep their number in the same slot
    // field. Other types must match exactly.
    bool ok = i >= 0 && (t == want || (want == PropertyType::Float && t == PropertyType::Range));
    if (!ok) {
        Log::Warning(std::string("Material::") + op + ": material " + name + " (" + shader_->name() +
                     ") has no " + PropertyTypeName(want) + " property " + std::string(n));
        return -1;
    }
    return i;
}

Color Material::GetColor(std::string_view n) const {
    int i = Lookup(n, PropertyType::Color, "GetColor");
    // White is the fallback for a missing property, while GetFloat falls back to 0.
    return i < 0 ? Color::white() : slots_[std::size_t(i)].color;
}

void Material::SetColor(std::string_view n, Color c) {
    int i = Lookup(n, PropertyType::Color, "SetColor");
    if (i >= 0) slots_[std::size_t(i)].color = c;
}

float Material::GetFloat(std::string_view n) const {
    int i = Lookup(n, PropertyType::Float, "GetFloat");
    return i < 0 ? 0.0f : slots_[std::size_t(i)].value;
}

void Material::SetFloat(std::string_view n, float v) {
    int i = Lookup(n, PropertyType::Float, "SetFloat");
    if (i >= 0) slots_[std::size_t(i)].value = v;
}

const std::shared_ptr<Texture>& Material::GetTexture(std::string_view n) const {
    // The getter returns a reference, so the empty result needs an object that outlives the call.
    static const std::shared_ptr<Texture> kNone;
    int i = Lookup(n, PropertyType::Texture, "GetTexture");
    return i < 0 ? kNone : slots_[std::size_t(i)].texture;
}

void Material::SetTexture(std::string_view n, std::shared_ptr<Texture> t) {
    int i = Lookup(n, PropertyType::Texture, "SetTexture");
    if (i >= 0) slots_[std::size_t(i)].texture = std::move(t);
}

BlendMode Material::blend() const {
    // Either condition is enough: an opaque shader such as Toon also blends once its material's
    // queue reaches kQueueTransparent.
    if (shader_->blend() == BlendMode::Alpha || queue_ >= kQueueTransparent) return BlendMode::Alpha;
    return BlendMode::Opaque;
}

DX_REFLECT_BEGIN(Material, dx::Object)
DX_FIELD(name)
DX_REFLECT_END()

}  // namespace dx
