/*
 * GLSL ES sources for a frame, held as strings and specialised by preprocessor defines rather than
 * run-time branches. The shadow pair fills one depth map per shadowed light, the scene pair reads
 * those maps and writes colour plus a view-space normal whose alpha marks real surfaces, and the
 * filter shader redraws the colour using that normal and the depth. The copy and UI shaders handle
 * plain transfer and 2D shapes. None of the strings holds a #version line or a default float
 * precision, so a prefix with those and the chosen defines has to go in front before compiling.
 */
#include "platform/render/GlesShaders.h"

namespace dx::gles {

// A macro, so that the vertex and fragment stages get the same text: a uniform block declared
// differently in two stages of one program fails to link. Every member is a mat4, a vec4 or an
// array of them, so std140 adds no padding and a C++ mirror can be a plain run of floats: three
// matrices take bytes 0 to 191, uCameraPos starts at 192, uLightPos at 240, uShadowMatrix at 432,
// and the block ends at 656. Any change of order or size here must be made in the code that fills
// the buffer too. There are four light slots but three shadow matrices, so light 3 never casts.
#define DX_FRAME_BLOCK                                                                                      \
    "layout(std140) uniform Frame {\n"                                                                      \
    "    mat4 uView;\n"                                                                                     \
    "    mat4 uProj;\n"                                                                                     \
    "    mat4 uViewProj;\n"                                                                                 \
    "    vec4 uCameraPos;\n" /* xyz; w = 1 for orthographic */                                              \
    "    vec4 uCameraFwd;\n"                                                                                \
    "    vec4 uAmbient;\n"                                                                                  \
    "    vec4 uLightPos[4];\n"    /* w = 0: xyz is the travel direction; w = 1: position */                 \
    "    vec4 uLightColor[4];\n"  /* rgb premultiplied by intensity; a = range */                           \
    "    vec4 uLightShadow[4];\n" /* x = max slope, y = strength, z = tap offset (uv), w = normal offset */ \
    "    mat4 uShadowMatrix[3];\n"                                                                          \
    "    vec4 uViewport;\n" /* x, y, width, height in pixels */                                             \
    "    vec4 uInfo;\n"     /* x = light count */                                                           \
    "};\n"

// Vertex inputs and the bone palette shared by the scene and shadow programs.
#define DX_VERTEX_INPUTS                                                                            \
    "layout(location = 0) in vec3 aPos;\n"                                                          \
    "layout(location = 1) in vec3 aNormal;\n"                                                       \
    "layout(location = 2) in vec2 aUV;\n"                                                           \
    "layout(location = 3) in vec4 aColor;\n"                                                        \
    "layout(location = 4) in vec4 aBones;\n"                                                        \
    "layout(location = 5) in vec4 aWeights;\n"                                                      \
    "#ifdef SKINNED\n"                                                                              \
    "layout(std140) uniform Bones { mat4 uBones[128]; };\n"                                         \
    "mat4 SkinMatrix() {\n"                                                                         \
    "    ivec4 b = clamp(ivec4(aBones + 0.5), ivec4(0), ivec4(127));\n"                             \
    "    return uBones[b.x] * aWeights.x + uBones[b.y] * aWeights.y + uBones[b.z] * aWeights.z +\n" \
    "           uBones[b.w] * aWeights.w;\n"                                                        \
    "}\n"                                                                                           \
    "#endif\n"

const char* const kSceneVertex = DX_FRAME_BLOCK DX_VERTEX_INPUTS R"(
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
#ifdef OUTLINE
uniform float _Outline;
#endif
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec3 vLocalPos;

void main() {
#ifdef SKINNED
    mat4 skin = SkinMatrix();
    vec4 wp = skin * vec4(aPos, 1.0);
    vec3 wn = mat3(skin) * aNormal;
#else
    vec4 wp = uModel * vec4(aPos, 1.0);
    vec3 wn = mat3(uNormalMatrix) * aNormal;
#endif
    vWorldPos = wp.xyz;
    vNormal = wn;
    vUV = aUV;
    vColor = aColor;
    vLocalPos = aPos;
    vec4 clip = uViewProj * wp;
#ifdef OUTLINE
    // Push the silhouette out along the normal by a width that is constant in pixels.
    vec2 cn = (uViewProj * vec4(wn, 0.0)).xy * uViewport.zw;
    if (dot(cn, cn) > 1e-12) {
        vec2 dirPx = normalize(cn);
        clip.xy += dirPx * vec2(uViewport.w / uViewport.z, 1.0) * (_Outline * 0.5) * clip.w;
    }
#endif
    gl_Position = clip;
}
)";

// One KIND_ define picks the material, and with none the result is unlit _Color times vertex
// colour. LIGHT_COUNT and SHADOW_COUNT must be defined as numbers, since GLSL ES rejects an
// undefined name in #if. The light macros use P and N by name and expand whatever ACCUM means at
// that point, so each branch defines ACCUM after its locals, gathers, then undefines it. With
// three lights and two shadows, light 0 takes four taps, light 1 takes one and light 2 counts as
// fully lit. The normal's alpha is 1 for skin, studio and toon and 0 for the rest, which is how
// the filters tell subject from background.
const char* const kSceneFragment = DX_FRAME_BLOCK R"(
precision highp sampler2DShadow;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec3 vLocalPos;
layout(location = 0) out vec4 oColor;
layout(location = 1) out vec4 oNormal;

uniform sampler2DShadow uShadow0;
uniform sampler2DShadow uShadow1;
uniform sampler2DShadow uShadow2;
uniform float uReceiveShadows;

uniform vec4 _Color;
#if defined(KIND_SKIN) || defined(KIND_STUDIO) || defined(KIND_TOON) || defined(KIND_BACKDROP) || defined(KIND_SPRITE)
uniform sampler2D _MainTex;
#endif
#ifdef KIND_SKIN
uniform float _Glossiness;
uniform float _SpecularStrength;
uniform float _Wrap;
uniform vec4 _SubsurfaceColor;
uniform vec4 _EmissionColor;
#endif
#ifdef KIND_STUDIO
uniform float _ShadeStrength;
#endif
#ifdef KIND_TOON
uniform vec4 _ShadeColor;
uniform vec4 _OutlineColor;
uniform float _Bands;
#endif
#ifdef KIND_GRID
uniform vec4 _BackColor;
uniform float _CellSize;
uniform float _LineWidth;
uniform float _MajorEvery;
uniform float _FadeDistance;
#endif
#ifdef KIND_BACKDROP
uniform float _Gradient;
uniform vec4 _SkyTop;
uniform vec4 _SkyBottom;
uniform vec4 _SkyGlow;
uniform float _GlowY;
#endif

// Where P falls in light i's shadow map, pushed off the surface by a normal offset that grows where
// the light grazes it (there one texel spans the most depth). Stays within a texel or two, so
// contacts keep their shadows.
vec3 ShadowCoord(int i, vec3 P, vec3 N, vec3 L) {
    vec4 s = uLightShadow[i];
    float ndl = clamp(dot(N, L), 0.0, 1.0);
    float grazing = sqrt(1.0 - ndl * ndl);
    vec4 sc = uShadowMatrix[i] * vec4(P + N * (s.w * (0.35 + grazing)), 1.0);
    return sc.xyz / sc.w;
}

float InMap(vec3 sc) {
    return step(0.0, sc.x) * step(sc.x, 1.0) * step(0.0, sc.y) * step(sc.y, 1.0) * step(sc.z, 1.0);
}

// Shadow visibility of the brightest shadowed light (1 = lit): four bilinear compares, each already a
// 2x2 percentage-closer filter in hardware, so four taps give a smooth 4x4-texel penumbra. Acne
// comes from the receiver's own depth slope across the filter's reach, so each tap is compared at
// the depth the surface's plane has there (receiver plane bias, from the screen derivatives).
float ShadowSoft(sampler2DShadow map, int i, vec3 P, vec3 N, vec3 L) {
    if (uReceiveShadows < 0.5) return 1.0;
    vec4 s = uLightShadow[i];
    vec3 sc = ShadowCoord(i, P, N, L);
    vec3 ddx = dFdx(sc), ddy = dFdy(sc);
    float det = ddx.x * ddy.y - ddx.y * ddy.x;
    vec2 dz = abs(det) > 1e-14 ? vec2(ddy.y * ddx.z - ddx.y * ddy.z, ddx.x * ddy.z - ddy.x * ddx.z) / det
                               : vec2(0.0);
    // Edge-on and silhouette quads give wild slopes; past this the plane guess is not worth trusting.
    dz = clamp(dz, vec2(-s.x), vec2(s.x));
    vec2 t = vec2(s.z);
    vec2 bx = dz * t;
    float sum = texture(map, vec3(sc.x - t.x, sc.y - t.y, sc.z - bx.x - bx.y)) +
                texture(map, vec3(sc.x + t.x, sc.y - t.y, sc.z + bx.x - bx.y)) +
                texture(map, vec3(sc.x - t.x, sc.y + t.y, sc.z - bx.x + bx.y)) +
                texture(map, vec3(sc.x + t.x, sc.y + t.y, sc.z + bx.x + bx.y));
    return mix(1.0, sum * 0.25, s.y * InMap(sc));
}

// The dimmer lights' shadows: one bilinear compare, a 2x2 filter in hardware. Their shadows are
// fainter, so the harder edge hardly shows, and the frame costs a quarter of the taps.
float ShadowFirm(sampler2DShadow map, int i, vec3 P, vec3 N, vec3 L) {
    if (uReceiveShadows < 0.5) return 1.0;
    vec3 sc = ShadowCoord(i, P, N, L);
    return mix(1.0, texture(map, sc), uLightShadow[i].y * InMap(sc));
}

// Light and shadow counts are compiled in: the shadowed lights come first, brightest first, and
// light i uses map i.
// GATHER_LIGHTS calls ACCUM(i, L, atten, shadow) once per light; each material defines ACCUM.
#if SHADOW_COUNT > 0
#define SHADOW_0(L) ShadowSoft(uShadow0, 0, P, N, L)
#else
#define SHADOW_0(L) 1.0
#endif
#if SHADOW_COUNT > 1
#define SHADOW_1(L) ShadowFirm(uShadow1, 1, P, N, L)
#else
#define SHADOW_1(L) 1.0
#endif
#if SHADOW_COUNT > 2
#define SHADOW_2(L) ShadowFirm(uShadow2, 2, P, N, L)
#else
#define SHADOW_2(L) 1.0
#endif
#define SHADOW_3(L) 1.0
#define LIGHT_AT(i, SH) { float at_; vec3 L_ = LightDir(i, P, at_); ACCUM(i, L_, at_, SH(L_)); }
#if LIGHT_COUNT > 0
#define LIGHT_0 LIGHT_AT(0, SHADOW_0)
#else
#define LIGHT_0
#endif
#if LIGHT_COUNT > 1
#define LIGHT_1 LIGHT_AT(1, SHADOW_1)
#else
#define LIGHT_1
#endif
#if LIGHT_COUNT > 2
#define LIGHT_2 LIGHT_AT(2, SHADOW_2)
#else
#define LIGHT_2
#endif
#if LIGHT_COUNT > 3
#define LIGHT_3 LIGHT_AT(3, SHADOW_3)
#else
#define LIGHT_3
#endif
#define GATHER_LIGHTS LIGHT_0 LIGHT_1 LIGHT_2 LIGHT_3

// Direction to the light and its falloff at P.
vec3 LightDir(int i, vec3 P, out float atten) {
    vec4 lp = uLightPos[i];
    if (lp.w < 0.5) {
        atten = 1.0;
        return normalize(-lp.xyz);
    }
    vec3 d = lp.xyz - P;
    float dist = length(d);
    float r = max(uLightColor[i].a, 1e-4);
    float f = clamp(1.0 - (dist * dist) / (r * r), 0.0, 1.0);
    atten = f * f / (1.0 + dist * dist * 0.05);
    return d / max(dist, 1e-5);
}

vec3 ViewDir(vec3 P) {
    return uCameraPos.w > 0.5 ? -uCameraFwd.xyz : normalize(uCameraPos.xyz - P);
}

void WriteNormal(vec3 N, float surface) {
    oNormal = vec4(normalize(mat3(uView) * N) * 0.5 + 0.5, surface);
}

// Sky above, floor below: the ambient is brighter on upward faces, so the form reads even in shadow.
vec3 Ambient(vec3 N) {
    return uAmbient.rgb * mix(0.7, 1.12, N.y * 0.5 + 0.5);
}

// A soft shoulder above 0.8: several lights on a pale skin never clip to flat white.
vec3 Rolloff(vec3 c) {
    vec3 over = max(c - 0.8, 0.0);
    return min(c, vec3(0.8)) + over / (1.0 + over * 5.0);
}

#if defined(KIND_SKIN)
void SkinLight(int i, vec3 L, float atten, float sh, vec3 N, vec3 V, vec3 base, float w, float expo,
               inout vec3 col) {
    float ndl = dot(N, L);
    float direct = max(ndl, 0.0);
    float wrapped = max((ndl + w) / (1.0 + w), 0.0);
    // Light bleeding past the terminator, tinted like blood under skin, softened in shadow.
    vec3 scatter = base * _SubsurfaceColor.rgb * (wrapped - direct) * mix(sh, 1.0, 0.4);
    vec3 H = normalize(L + V);
    float highlight = pow(max(dot(N, H), 0.0), expo) * _SpecularStrength * smoothstep(0.0, 0.25, ndl);
    col += uLightColor[i].rgb * atten * (base * direct * sh + scatter + vec3(highlight * sh));
}
#endif
#if defined(KIND_STUDIO)
// A matte studio surface under a large soft source: the direct light wraps a little past the
// terminator, and a broad, faint sheen marks where the light comes from.
void StudioLight(int i, vec3 L, float atten, float sh, vec3 N, vec3 V, inout vec3 diffuse, inout vec3 sheen) {
    float ndl = dot(N, L);
    float soft = max((ndl + 0.35) / 1.35, 0.0);
    float lit = max(ndl, 0.0) * sh * 0.82 + soft * soft * mix(sh, 1.0, 0.5) * 0.18;
    vec3 H = normalize(L + V);
    float gloss = pow(max(dot(N, H), 0.0), 18.0) * 0.07 * sh * smoothstep(0.0, 0.3, ndl);
    diffuse += uLightColor[i].rgb * atten * lit;
    sheen += uLightColor[i].rgb * atten * gloss;
}
#endif
#if defined(KIND_TOON) && !defined(OUTLINE)
void ToonLight(int i, vec3 L, float atten, float sh, vec3 N, float bands, inout float litSum, inout vec3 tint) {
    float ndl = max(dot(N, L), 0.0) * step(0.5, sh);
    litSum += ceil(ndl * bands - 0.15) / bands * atten;
    tint += uLightColor[i].rgb * atten;
}
#endif
#if defined(KIND_GRID)
// How much of the light reaching the floor the casters hold back: 0 in full light, 1 in full shadow.
void GridLight(int i, vec3 L, float atten, float sh, vec3 N, inout float reach, inout float held) {
    float w = dot(uLightColor[i].rgb, vec3(0.299, 0.587, 0.114)) * atten * max(dot(N, L), 0.0);
    reach += w;
    held += w * (1.0 - sh);
}
#endif

void main() {
    vec3 N = normalize(vNormal);
    if (!gl_FrontFacing) N = -N;
    vec3 P = vWorldPos;
#if defined(KIND_SKIN)
    vec4 base = _Color * texture(_MainTex, vUV) * vColor;
    vec3 V = ViewDir(P);
    // Skin in shadow keeps its warmth: light scattered under the skin tints the ambient too.
    vec3 col = Ambient(N) * base.rgb * (vec3(0.8) + _SubsurfaceColor.rgb * 0.35);
    float w = clamp(_Wrap, 0.0, 1.0);
    float expo = mix(6.0, 90.0, clamp(_Glossiness, 0.0, 1.0));
#define ACCUM(i, L, at, sh) SkinLight(i, L, at, sh, N, V, base.rgb, w, expo, col)
    GATHER_LIGHTS
#undef ACCUM
    col += _EmissionColor.rgb;
    oColor = vec4(Rolloff(col), base.a);
    WriteNormal(N, 1.0);
#elif defined(KIND_STUDIO)
    vec4 base = _Color * texture(_MainTex, vUV) * vColor;
    vec3 V = ViewDir(P);
    vec3 diffuse = Ambient(N);
    vec3 sheen = vec3(0.0);
#define ACCUM(i, L, at, sh) StudioLight(i, L, at, sh, N, V, diffuse, sheen)
    GATHER_LIGHTS
#undef ACCUM
    // A little darkening towards the silhouette keeps the outline readable against any sky.
    float facing = clamp(dot(N, V), 0.0, 1.0);
    float edge = mix(1.0, 0.78 + 0.22 * sqrt(facing), clamp(_ShadeStrength, 0.0, 1.0));
    oColor = vec4(Rolloff(base.rgb * diffuse * edge + sheen), base.a);
    WriteNormal(N, 1.0);
#elif defined(KIND_TOON)
#ifdef OUTLINE
    oColor = vec4(_OutlineColor.rgb, 1.0);
    WriteNormal(N, 1.0);
#else
    vec4 base = _Color * texture(_MainTex, vUV) * vColor;
    float bands = max(floor(_Bands + 0.5), 1.0);
    vec3 col = Ambient(N) * base.rgb * 0.5;
    float litSum = 0.0;
    vec3 tint = vec3(0.0);
#define ACCUM(i, L, at, sh) ToonLight(i, L, at, sh, N, bands, litSum, tint)
    GATHER_LIGHTS
#undef ACCUM
    int count = LIGHT_COUNT;
    float t = clamp(litSum, 0.0, 1.0);
    vec3 lightTint = count > 0 ? tint / max(float(count), 1.0) : vec3(1.0);
    col += mix(_ShadeColor.rgb * base.rgb, base.rgb, t) * mix(vec3(1.0), lightTint, 0.5);
    oColor = vec4(col, base.a);
    WriteNormal(N, 1.0);
#endif
#elif defined(KIND_BACKDROP)
    vec4 c;
    if (_Gradient > 0.5) {
        // Worked out per pixel: a gradient baked into an 8-bit picture and stretched over the screen
        // shows its steps as flat bands.
        float t = clamp(vUV.y, 0.0, 1.0);
        vec3 sky = mix(_SkyBottom.rgb, _SkyTop.rgb, t * t * (3.0 - 2.0 * t));
        float d = (t - _GlowY) * 2.2;
        float u = vUV.x - 0.5;
        sky += _SkyGlow.rgb * (exp(-(d * d + u * u * 1.5) * 2.0) * _SkyGlow.a);
        c = _Color * vec4(sky, 1.0) * vColor;
    } else {
        c = _Color * texture(_MainTex, vUV) * vColor;
    }
    // Half a step of noise per pixel spreads what steps remain at 8 bits.
    float n = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    oColor = vec4(c.rgb + (n - 0.5) / 255.0, 1.0);
    WriteNormal(N, 0.0);
#elif defined(KIND_GRID)
    vec2 g = vLocalPos.xz / max(_CellSize, 1e-4);
    vec2 fw = max(fwidth(g), vec2(1e-5));
    vec2 d = abs(fract(g - 0.5) - 0.5) / fw;
    // Each family of lines fades out, by its own spacing on screen, before its lines crowd closer
    // than a few pixels: crowded lines beat into moire patterns near the horizon.
    vec2 keep = 1.0 - smoothstep(vec2(0.12), vec2(0.3), fw);
    vec2 minor2 = (1.0 - clamp(d - _LineWidth * 0.5 + 0.5, 0.0, 1.0)) * keep;
    float minor = max(minor2.x, minor2.y);
    float me = max(_MajorEvery, 1.0);
    vec2 gm = g / me;
    vec2 fwm = max(fwidth(gm), vec2(1e-5));
    vec2 dm = abs(fract(gm - 0.5) - 0.5) / fwm;
    vec2 major2 = (1.0 - clamp(dm - _LineWidth + 0.5, 0.0, 1.0)) * (1.0 - smoothstep(vec2(0.12), vec2(0.3), fwm));
    float major = max(major2.x, major2.y);
    float line = max(minor * 0.6, major);
    float fade = 1.0 - smoothstep(_FadeDistance * 0.6, _FadeDistance, length(uCameraPos.xyz - P));
    // The floor catches the casters' shadows: it darkens its fill and lines, and where it has no
    // fill it lays a translucent shade over whatever lies behind.
    float reach = 0.0, held = 0.0;
#define ACCUM(i, L, at, sh) GridLight(i, L, at, sh, N, reach, held)
    GATHER_LIGHTS
#undef ACCUM
    float shade = reach > 1e-4 ? held / reach : 0.0;
    shade *= 1.0 - smoothstep(_FadeDistance * 0.3, _FadeDistance * 0.7, length(uCameraPos.xyz - P));
    vec4 lineCol = vec4(_Color.rgb, _Color.a * line * fade);
    float a = lineCol.a + _BackColor.a * (1.0 - lineCol.a);
    vec3 rgb = a > 0.0 ? (lineCol.rgb * lineCol.a + _BackColor.rgb * _BackColor.a * (1.0 - lineCol.a)) / a : vec3(0.0);
    rgb *= 1.0 - shade * 0.6;
    float shadeA = shade * 0.5;
    float outA = a + shadeA * (1.0 - a);
    rgb = outA > 0.0 ? rgb * a / outA : vec3(0.0);
    if (outA <= 0.002) discard;
    oColor = vec4(rgb, outA);
    WriteNormal(N, 0.0);
#elif defined(KIND_SPRITE)
    vec4 c = _Color * texture(_MainTex, vUV) * vColor;
    if (c.a <= 0.002) discard;
    oColor = c;
    WriteNormal(N, 0.0);
#else
    vec4 c = _Color * vColor;
    if (c.a <= 0.002) discard;
    oColor = c;
    WriteNormal(N, 0.0);
#endif
}
)";

// The position must be worked out just as in kSceneVertex, by the same palette or the same uModel,
// or shadows come away from their casters. Sharing the input macro also keeps the attribute
// locations equal, so one vertex layout serves both passes. Bone indices arrive as floats, are
// rounded and then clamped: 3.0 selects bone 3 and 200 falls back to 127 instead of reading past
// the palette. uLightViewProj ends in clip space, -1 to 1 after the divide, unlike uShadowMatrix,
// so the two differ by the scale and shift into 0 to 1.
const char* const kShadowVertex = DX_VERTEX_INPUTS R"(
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() {
#ifdef SKINNED
    gl_Position = uLightViewProj * (SkinMatrix() * vec4(aPos, 1.0));
#else
    gl_Position = uLightViewProj * (uModel * vec4(aPos, 1.0));
#endif
}
)";

// Depth is written by the rasteriser, so nothing has to be output, but an ES program does not link
// without a fragment stage. No texture is read and nothing is discarded, so a caster with
// transparent texels still throws the shadow of its whole geometry.
const char* const kShadowFragment = R"(
void main() {}
)";

// Needs no vertex attributes, just a draw of three vertices. gl_VertexID 0, 1 and 2 give p =
// (0,0), (2,0) and (0,2), hence corners at (-1,-1), (3,-1) and (-1,3). That single triangle covers
// the whole viewport, and the part inside it has vUV running from 0 to 1 from the bottom left.
// Using one triangle rather than two avoids a diagonal seam, where pixels would be shaded twice in
// partial quads and derivatives could break.
const char* const kFullscreenVertex = R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Alpha is forced to 1 because translucent draws can leave other values in the source, and a
// target that keeps alpha would otherwise carry them on. When source and target are the same size,
// vUV falls on texel centres (pixel 0 of 4 samples at 0.125), so the copy is exact even with
// linear filtering.
const char* const kCopyFragment = R"(
in vec2 vUV;
uniform sampler2D uColor;
out vec4 oColor;
void main() { oColor = vec4(texture(uColor, vUV).rgb, 1.0); }
)";

// One FILTER_ define selects the look, and with none the colour passes through with alpha 1. Each
// variant reads uColor and writes a new picture, so the target must not be the texture bound
// there: GL leaves such feedback undefined, and chained filters need alternating targets. Depth
// and normals are sampled at the same uv as the colour, but a filter outputs colour alone. Edge
// looks run after the fisheye would therefore draw outlines where the geometry was before the
// warp. uTexel must be the inverse of uSize, as the neighbour taps use one and the pixel patterns
// the other. uParams is read by the crease and fisheye variants.
const char* const kFilterFragment = R"(
// The edge looks read depth: a lower-precision sampler would step it into contour lines.
precision highp sampler2D;
in vec2 vUV;
uniform sampler2D uColor;
uniform sampler2D uDepth;
uniform sampler2D uNormal;
uniform vec2 uTexel;   // 1 / size
uniform vec2 uSize;    // pixels
uniform vec4 uClip;    // near, far, orthographic, unused
uniform vec4 uParams;  // x = amount / strength
out vec4 oColor;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

float LinearDepth(vec2 uv) {
    float z = texture(uDepth, uv).r;
    float n = uClip.x, f = uClip.y;
    if (uClip.z > 0.5) return n + z * (f - n);
    float ndc = z * 2.0 - 1.0;
    return 2.0 * n * f / (f + n - ndc * (f - n));
}

vec4 NormalAt(vec2 uv) {
    vec4 t = texture(uNormal, uv);
    return vec4(t.xyz * 2.0 - 1.0, t.a);
}

// Edge strength from depth and normal discontinuities around uv, r pixels apart. Depth is compared
// against the straight line through the neighbours, so sloped flat surfaces give no edge.
float GeometryEdge(vec2 uv, float r) {
    vec2 dx = vec2(uTexel.x * r, 0.0), dy = vec2(0.0, uTexel.y * r);
    float d0 = LinearDepth(uv);
    float dl = LinearDepth(uv - dx), dr = LinearDepth(uv + dx);
    float dd = LinearDepth(uv - dy), du = LinearDepth(uv + dy);
    float depthEdge = (abs(dl + dr - 2.0 * d0) + abs(dd + du - 2.0 * d0)) / max(d0, 1e-4);
    vec4 n0 = NormalAt(uv);
    vec4 nl = NormalAt(uv - dx), nr = NormalAt(uv + dx), nd = NormalAt(uv - dy), nu = NormalAt(uv + dy);
    float normalEdge = (1.0 - dot(nl.xyz, nr.xyz)) + (1.0 - dot(nd.xyz, nu.xyz));
    // Only surfaces have meaningful normals; a surface against background is a silhouette.
    float surf = max(max(nl.a, nr.a), max(nd.a, nu.a));
    float silhouette = abs(nl.a - nr.a) + abs(nd.a - nu.a);
    float e = smoothstep(0.02, 0.06, depthEdge) + smoothstep(0.25, 0.7, normalEdge) * surf + silhouette;
    return clamp(e, 0.0, 1.0);
}

// Sobel magnitude of brightness: picks up painted detail and shadow boundaries.
float LumaEdge(vec2 uv, float r) {
    vec2 t = uTexel * r;
    float tl = Luma(texture(uColor, uv + vec2(-t.x, t.y)).rgb), tc = Luma(texture(uColor, uv + vec2(0.0, t.y)).rgb);
    float tr = Luma(texture(uColor, uv + t).rgb), ml = Luma(texture(uColor, uv - vec2(t.x, 0.0)).rgb);
    float mr = Luma(texture(uColor, uv + vec2(t.x, 0.0)).rgb), bl = Luma(texture(uColor, uv - t).rgb);
    float bc = Luma(texture(uColor, uv - vec2(0.0, t.y)).rgb), br = Luma(texture(uColor, uv + vec2(t.x, -t.y)).rgb);
    float gx = (tr + 2.0 * mr + br) - (tl + 2.0 * ml + bl);
    float gy = (tl + 2.0 * tc + tr) - (bl + 2.0 * bc + br);
    return sqrt(gx * gx + gy * gy);
}

float Hash(vec2 p) {
    p = fract(p * vec2(443.897, 441.423));
    p += dot(p, p.yx + 19.19);
    return fract((p.x + p.y) * p.x);
}

float Noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

// Paper: soft cloudy fibre plus fine tooth, about 0.86 to 1.03.
float PaperTexture(vec2 px) {
    float cloud = Noise(px / 90.0) * 0.5 + Noise(px / 31.0) * 0.3;
    float fibre = Noise(vec2(px.x / 9.0, px.y / 2.2)) * 0.35 + Noise(vec2(px.x / 2.5, px.y / 14.0)) * 0.25;
    float tooth = Hash(floor(px / 1.5)) * 0.3;
    return 0.86 + (cloud + fibre + tooth) * 0.1;
}

// The picture scales with the screen: strokes and dots are sized against a 720-pixel-high frame.
float Scale() { return max(uSize.y / 720.0, 1.0); }

// 1 on the hand and props, 0 on the sky, backdrop and floor grid.
float SurfaceAt(vec2 uv) { return texture(uNormal, uv).a; }

// The brightness the ink styles draw: the background carries no form, so it is lifted to a light
// tone (its shadows still show) and the hand stays the subject.
float InkTone(vec3 c, float surface, float keep) {
    float l = Luma(c);
    return mix(1.0 - (1.0 - l) * keep, l, surface);
}

void main() {
    vec2 uv = vUV;
    vec2 px = uv * uSize;
    vec3 src = texture(uColor, uv).rgb;
#if defined(FILTER_CREASE)
    float e = GeometryEdge(uv, 1.0) * 0.7 + GeometryEdge(uv, 2.5) * 0.3;
    vec3 ink = src * 0.25;
    oColor = vec4(mix(src, ink, clamp(e * uParams.x, 0.0, 1.0) * 0.85), 1.0);
#elif defined(FILTER_SCREENTONE)
    float s = Scale();
    float surface = SurfaceAt(uv);
    float l = InkTone(src, surface, 0.25);
    // Halftone dots on a 45-degree screen; dark tones grow the dots until they merge.
    float cell = 6.0 * s;
    vec2 r = mat2(0.7071, -0.7071, 0.7071, 0.7071) * px / cell;
    vec2 f = fract(r) - 0.5;
    float dist = length(f);
    float darkness = clamp((0.92 - l) / 0.8, 0.0, 1.0);
    float radius = sqrt(darkness) * 0.62;
    float aa = 0.6 / cell;  // crisp dots, as printed tone sheets are
    float dots = 1.0 - smoothstep(radius - aa, radius + aa, dist);
    float solid = smoothstep(0.18, 0.1, l);
    float edge = max(GeometryEdge(uv, 1.2 * s), smoothstep(0.25, 0.6, LumaEdge(uv, s)) * surface);
    float ink = max(max(dots, solid), edge);
    oColor = vec4(mix(vec3(0.98, 0.98, 0.96), vec3(0.05), ink), 1.0);
#elif defined(FILTER_INKLINE)
    float s = Scale();
    float surface = SurfaceAt(uv);
    float l = InkTone(src, surface, 0.35);
    float lines = max(GeometryEdge(uv, 1.0 * s), GeometryEdge(uv, 2.0 * s) * 0.8);
    lines = max(lines, smoothstep(0.2, 0.5, LumaEdge(uv, 1.5 * s)) * surface);
    // Hatching only in the shadows, cross-hatching in the deepest ones.
    float spacing = 5.0 * s;
    float h1 = 1.0 - smoothstep(0.6, 1.2, abs(mod(px.x + px.y, spacing) - spacing * 0.5) / s * 0.9);
    float h2 = 1.0 - smoothstep(0.6, 1.2, abs(mod(px.x - px.y, spacing) - spacing * 0.5) / s * 0.9);
    float hatch = h1 * smoothstep(0.45, 0.3, l) + h2 * smoothstep(0.25, 0.12, l);
    float ink = clamp(max(lines, hatch), 0.0, 1.0);
    oColor = vec4(mix(vec3(1.0, 0.995, 0.985), vec3(0.03, 0.03, 0.05), ink), 1.0);
#elif defined(FILTER_PAPERGRAIN)
    float grain = PaperTexture(px / Scale());
    vec3 paper = vec3(0.96, 0.93, 0.86);
    float l = Luma(src);
    vec3 muted = mix(vec3(l), src, 0.75);
    // Pigment on paper: lights take the paper tone, the grain shows through the colour.
    vec3 c = mix(muted, paper, 0.18) * paper * (grain * 1.05);
    float pits = smoothstep(0.35, 0.0, Noise(px / (1.6 * Scale()))) * 0.08;
    c = mix(c, paper, pits);
    vec2 q = uv - 0.5;
    c *= 1.0 - dot(q, q) * 0.35;
    oColor = vec4(clamp(c, 0.0, 1.0), 1.0);
#elif defined(FILTER_PENCIL)
    float s = Scale();
    vec2 p = px / s;
    float surface = SurfaceAt(uv);
    float l = InkTone(src, surface, 0.35);
    float grain = PaperTexture(p);
    // Three layers of wobbly strokes at different angles, each starting at a darker tone.
    float wob = Noise(p / 14.0) * 3.0;
    float s1 = abs(fract((p.x * 0.8 + p.y * 0.6 + wob) / 4.0) - 0.5) * 2.0;
    float s2 = abs(fract((p.x * 0.3 - p.y * 0.95 + wob) / 3.5) - 0.5) * 2.0;
    float s3 = abs(fract((p.x - p.y * 0.2 + wob) / 3.0) - 0.5) * 2.0;
    float tone = 0.0;
    tone += smoothstep(0.75, 0.35, l) * smoothstep(0.55, 0.2, s1);
    tone += smoothstep(0.5, 0.2, l) * smoothstep(0.55, 0.2, s2);
    tone += smoothstep(0.3, 0.05, l) * smoothstep(0.6, 0.2, s3);
    tone += smoothstep(0.85, 0.2, l) * 0.25;
    float outline = max(GeometryEdge(uv, 1.0 * s), smoothstep(0.2, 0.6, LumaEdge(uv, 1.5 * s)) * 0.7 * surface);
    outline *= 0.7 + 0.3 * Noise(p / 3.0);
    // Graphite catches on the paper's tooth: the grain breaks the strokes up.
    float mark = clamp((tone * 0.55 + outline * 0.85) * (0.65 + 0.6 * Hash(floor(p * 0.7)) * (grain - 0.9) * 8.0), 0.0, 1.0);
    vec3 paper = vec3(0.95, 0.94, 0.91) * grain;
    vec3 graphite = vec3(0.16, 0.16, 0.18);
    oColor = vec4(mix(paper, graphite, mark), 1.0);
#elif defined(FILTER_COMICS)
    float s = Scale();
    float surface = SurfaceAt(uv);
    // The cels follow a slightly blurred picture, so their borders are clean curves, not noise.
    vec2 b = uTexel * 1.5 * s;
    vec3 soft = (src * 2.0 + texture(uColor, uv + b).rgb + texture(uColor, uv - b).rgb +
                 texture(uColor, uv + vec2(b.x, -b.y)).rgb + texture(uColor, uv - vec2(b.x, -b.y)).rgb) / 6.0;
    float v = max(soft.r, max(soft.g, soft.b));
    vec3 chroma = soft / max(v, 1e-3);
    chroma = clamp(mix(vec3(Luma(chroma)), chroma, 1.35), 0.0, 1.0);
    // Surfaces take three flat cels (shadow, light, highlight) with antialiased borders; the
    // background keeps its own smooth tone, only more saturated.
    float aa = 0.03;
    float lit = smoothstep(0.5 - aa, 0.5 + aa, v);
    float cel = mix(0.52, 0.86, lit);
    cel = mix(cel, 1.0, smoothstep(0.88 - aa, 0.88 + aa, v));
    vec3 flat_ = chroma * mix(v, cel, surface);
    // Ben-Day dots in the shadow cel.
    vec2 r = mat2(0.966, -0.259, 0.259, 0.966) * px / (5.0 * s);
    float dots = (1.0 - smoothstep(0.26, 0.32, length(fract(r) - 0.5))) * (1.0 - lit) * surface;
    flat_ *= 1.0 - dots * 0.22;
    float ink = max(GeometryEdge(uv, 1.5 * s), GeometryEdge(uv, 3.0 * s) * 0.8);
    ink = max(ink, smoothstep(0.3, 0.6, LumaEdge(uv, 2.0 * s)) * surface);
    oColor = vec4(mix(flat_, vec3(0.02), clamp(ink * 1.2, 0.0, 1.0)), 1.0);
#elif defined(FILTER_BLUEPRINT)
    float s = Scale();
    vec3 paper = vec3(0.06, 0.22, 0.52);
    vec2 g = abs(fract(px / (24.0 * s) - 0.5) - 0.5) * 24.0 * s;
    float grid = (1.0 - smoothstep(0.3, 1.0, min(g.x, g.y))) * 0.18;
    vec2 gm = abs(fract(px / (120.0 * s) - 0.5) - 0.5) * 120.0 * s;
    grid = max(grid, (1.0 - smoothstep(0.5, 1.4, min(gm.x, gm.y))) * 0.3);
    float surface = texture(uNormal, uv).a;
    // Only firm changes of brightness (shadow borders, painted detail) draw; soft shading does not.
    float lines = max(GeometryEdge(uv, 1.0 * s), smoothstep(0.3, 0.6, LumaEdge(uv, 1.5 * s)) * 0.7 * surface);
    vec3 c = paper + vec3(0.05, 0.08, 0.1) * surface;
    c = mix(c, vec3(0.55, 0.7, 0.9), grid);
    c = mix(c, vec3(0.97, 0.98, 1.0), clamp(lines * 1.3, 0.0, 1.0));
    oColor = vec4(c, 1.0);
#elif defined(FILTER_FISHEYE)
    float aspect = uSize.x / uSize.y;
    vec2 p = (uv - 0.5) * vec2(aspect, 1.0);
    float rr = dot(p, p) / (0.25 * (aspect * aspect + 1.0));  // 1 at the corners
    float k = clamp(uParams.x, -1.0, 0.95);
    vec2 q = p * (1.0 - k * (1.0 - rr));
    vec2 suv = q / vec2(aspect, 1.0) + 0.5;
    float inside = step(0.0, suv.x) * step(suv.x, 1.0) * step(0.0, suv.y) * step(suv.y, 1.0);
    oColor = vec4(texture(uColor, clamp(suv, 0.0, 1.0)).rgb * inside, 1.0);
#elif defined(FILTER_ANTIALIAS)
    // FXAA: find the local edge direction from luma and blend along it, then check the wider
    // sample does not overshoot the neighbourhood's range.
    vec3 rgbM = src;
    float lM = Luma(rgbM);
    float lNW = Luma(texture(uColor, uv + vec2(-1.0, 1.0) * uTexel).rgb);
    float lNE = Luma(texture(uColor, uv + vec2(1.0, 1.0) * uTexel).rgb);
    float lSW = Luma(texture(uColor, uv + vec2(-1.0, -1.0) * uTexel).rgb);
    float lSE = Luma(texture(uColor, uv + vec2(1.0, -1.0) * uTexel).rgb);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.0312, lMax * 0.125)) {
        oColor = vec4(rgbM, 1.0);
        return;
    }
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.25 * 0.125, 1.0 / 128.0);
    float rcp = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcp, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uColor, uv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uColor, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uColor, uv - dir * 0.5).rgb + texture(uColor, uv + dir * 0.5).rgb);
    float lB = Luma(b);
    oColor = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);
#else
    oColor = vec4(src, 1.0);
#endif
}
)";

// aPos and uScreen share one unit, pixels, with y growing towards the top of clip space: on a 1280
// by 720 screen, (640, 180) becomes (0, -0.5). uScreen must not be zero in either axis. Colour and
// shape travel with each vertex rather than in uniforms, so different shapes can share one draw as
// long as they use the same texture. aShape is interpolated like the rest, so all corners of a
// quad must carry the same value for it to reach the fragment stage unchanged.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
void main() {
    vUV = aUV;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vShape holds half width, half height, corner radius and border thickness, and vLocal is the
// offset from the shape's centre. d is the signed distance to the rounded outline, negative
// inside, and Coverage turns it into a one-pixel ramp, so these values must be in pixels. For half
// size 50 by 20 and radius 8, the point (50, 0) gives d = 0 and half coverage. A border subtracts
// the same shape shrunk by its thickness: with 2, d = -1 stays opaque and the middle is empty.
// When radius and border are both zero the quad is drawn as it is. Coverage scales alpha alone, so
// blending must expect colour that is not premultiplied.
const char* const kUiFragment = R"(
in vec2 vUV;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
uniform sampler2D uTex;
out vec4 oColor;
float Coverage(float d) { return clamp(0.5 - d, 0.0, 1.0); }
void main() {
    vec4 c = vColor * texture(uTex, vUV);
    if (vShape.z > 0.0 || vShape.w > 0.0) {
        vec2 q = abs(vLocal) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        float cov = Coverage(d);
        if (vShape.w > 0.0) cov -= Coverage(d + vShape.w);
        c.a *= clamp(cov, 0.0, 1.0);
    }
    if (c.a <= 0.0) discard;
    oColor = c;
}
)";

}  // namespace dx::gles
