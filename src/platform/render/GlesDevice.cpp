/*
 * Draws views, screen filters and UI with OpenGL ES 3 into off-screen targets and copies the
 * result to the window. Create builds the programs, buffers and shadow maps; after that a frame
 * goes BeginFrame, DrawView per camera, ApplyFilters, DrawUi, EndFrame, and frameOpen turns the
 * later calls into no-ops when BeginFrame refused. The picture moves from the scene target through
 * ping and pong, with filteredFbo and filteredTex naming its present place, and the UI is drawn on
 * a copy in final_. Meshes and textures are uploaded on first use and again when their version
 * changes.
 */
#include "platform/render/GlesDevice.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/render/GlesShaders.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/render/UiBatch.h"

namespace dx {

namespace {

// Create casts 0 to 6 to ShaderKind to build every material model, so this has to match the seven
// kinds listed in KindDefine.
constexpr int kKinds = 7;
// The palette takes 128 * 64 = 8192 bytes of uniform block, and the highest index, 127, fits the
// one-byte bone indices of GpuVertex.
constexpr int kMaxBones = 128;
constexpr GLuint kFrameBinding = 0;
constexpr GLuint kBonesBinding = 1;
constexpr int kFirstMaterialUnit = 3;  // units 0..2 hold the shadow maps
// The steepest receiver slope the shadow filter follows, as a tangent (about 72 degrees off the
// light): beyond it the slope guessed from screen derivatives is an edge artefact, not a surface.
constexpr float kMaxReceiverTangent = 3.0f;

// One interleaved vertex of 56 bytes. ResolveMesh describes these fields to GL in this order as
// attributes 0 to 5, so a change here needs the same change there.
struct GpuVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    std::uint8_t color[4];
    std::uint8_t bones[4];
    float weights[4];
};

// std140 mirror of the Frame block in GlesShaders.cpp.
struct FrameBlock {
    // Every member is a run of whole four-float groups, so C++ and std140 lay them out alike
    // without padding; a lone float or a three-float array would shift what follows. There is room
    // for four lights and three shadow matrices, which the light and shadow limits must not
    // exceed.
    float view[16], proj[16], viewProj[16];
    float cameraPos[4], cameraFwd[4], ambient[4];
    float lightPos[4][4], lightColor[4][4], lightShadow[4][4];
    float shadowMatrix[3][16];
    float viewport[4];
    float info[4];
};

// The 16 floats are copied as they stand, and the matrix uniforms are set without transposing, so
// Matrix4x4 has to store its columns one after the other.
void CopyMatrix(float* dst, const Matrix4x4& m) {
    std::memcpy(dst, m.data(), sizeof(float) * 16);
}

Matrix4x4 ViewFromPose(Vector3 eye, Quaternion rot) {
    // Our view space looks down -z: flip z after moving the eye to the origin.
    Matrix4x4 flip = Matrix4x4::Scale({1, 1, -1});
    // With the eye at the origin and no rotation, a point at (0, 0, 5) lands at z = -5. FitShadow
    // counts on this when it takes -z as the distance ahead of the light.
    return flip * Matrix4x4::TRS(eye, rot, Vector3::one()).inverse();
}

// A location of -1 means the linked program does not use that uniform. GL ignores writes to -1, so
// many of the setters below need no test.
struct Program {
    GLuint id = 0;
    GLint model = -1, normalMatrix = -1, receive = -1;
    // Runs parallel to Shader::properties() and holds -1 for unused ones, so one index serves the
    // property, its location and the material's slot.
    std::vector<GLint> props;  // per shader property
    GLint lightViewProj = -1;  // shadow programs
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    // One entry per sub-mesh, in order, even for one without triangles, so that sub-mesh numbers
    // stay right. The list is empty when the whole mesh has nothing to draw.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sub;  // first index, count
    bool skinned = false;
};

struct GpuTexture {
    GLuint id = 0;
    int width = 0, height = 0;  // as uploaded (after any scale-down)
    // A scaled texture cannot take partial updates, because the dirty rows are counted in the
    // full-size image.
    bool scaled = false;
};

struct Target {
    GLuint fbo = 0, color = 0;
};

std::string ShaderLog(GLuint s, bool program) {
    GLint len = 0;
    if (program)
        glGetProgramiv(s, GL_INFO_LOG_LENGTH, &len);
    else
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The reported length includes the closing zero. At least one byte is reserved so that the
    // call has a buffer even when the log is empty; the loop below strips the zeros and line ends.
    std::string out(std::size_t(std::max(len, 1)), '\0');
    if (program)
        glGetProgramInfoLog(s, len, nullptr, out.data());
    else
        glGetShaderInfoLog(s, len, nullptr, out.data());
    while (!out.empty() && (out.back() == '\0' || out.back() == '\n')) out.pop_back();
    return out;
}

GLuint Compile(GLenum type, const std::string& defines, const char* body, const std::string& what,
               std::string& error) {
    // GLSL wants the version line before anything else, so the defines go after it and before the
    // body that tests them.
    std::string src = "#version 300 es\nprecision highp float;\nprecision highp int;\n" + defines + body;
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = "shader " + what + " (" + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                ") does not compile: " + ShaderLog(s, false);
        // GL gives no shader the name 0, so 0 can stand for failure here and in Link.
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const std::string& defines, const char* vs, const char* fs, const std::string& what,
            std::string& error) {
    // Both stages get the same defines, so what the vertex stage writes for a variant agrees with
    // what the fragment stage reads.
    GLuint v = Compile(GL_VERTEX_SHADER, defines, vs, what, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, defines, fs, what, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked for deletion here and goes away with its program, so
    // nothing else has to keep the two names.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "shader " + what + " does not link: " + ShaderLog(p, true);
        glDeleteProgram(p);
        return 0;
    }
    GLuint fb = glGetUniformBlockIndex(p, "Frame");
    // GLSL ES 3.00 cannot state a block's binding in the source, so it is set after linking. A
    // program without the block, such as a rigid one without bones, reports GL_INVALID_INDEX and
    // is left alone.
    if (fb != GL_INVALID_INDEX) glUniformBlockBinding(p, fb, kFrameBinding);
    GLuint bb = glGetUniformBlockIndex(p, "Bones");
    if (bb != GL_INVALID_INDEX) glUniformBlockBinding(p, bb, kBonesBinding);
    return p;
}

const char* KindDefine(ShaderKind k) {
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added kind; the return at the end covers values outside the enum.
    switch (k) {
        case ShaderKind::Skin:
            return "KIND_SKIN";
        case ShaderKind::Studio:
            return "KIND_STUDIO";
        case ShaderKind::Toon:
            return "KIND_TOON";
        case ShaderKind::Backdrop:
            return "KIND_BACKDROP";
        case ShaderKind::Grid:
            return "KIND_GRID";
        case ShaderKind::UnlitColor:
            return "KIND_UNLIT";
        case ShaderKind::Sprite:
            return "KIND_SPRITE";
    }
    return "KIND_UNLIT";
}

const char* FilterDefine(FilterKind k) {
    switch (k) {
        case FilterKind::Crease:
            return "FILTER_CREASE";
        case FilterKind::ScreenTone:
            return "FILTER_SCREENTONE";
        case FilterKind::InkLine:
            return "FILTER_INKLINE";
        case FilterKind::PaperGrain:
            return "FILTER_PAPERGRAIN";
        case FilterKind::Pencil:
            return "FILTER_PENCIL";
        case FilterKind::Comics:
            return "FILTER_COMICS";
        case FilterKind::Blueprint:
            return "FILTER_BLUEPRINT";
        case FilterKind::Fisheye:
            return "FILTER_FISHEYE";
        case FilterKind::Antialias:
            return "FILTER_ANTIALIAS";
        case FilterKind::Count:
            break;
    }
    return "FILTER_NONE";
}

struct VertexAttr {
    GLint count;
    GLenum type;
    bool normalized;
    std::size_t offset;
};

// A vertex array over a new vertex and index buffer with interleaved attributes 0, 1, 2...
GLuint MakeVertexArray(GLuint& vbo, GLuint& ibo, GLsizei stride, std::initializer_list<VertexAttr> attrs) {
    // The vertex array remembers the index buffer bound while it is bound, and each attribute
    // remembers the vertex buffer. It is still bound on return, and ResolveMesh relies on that to
    // fill both buffers straight away.
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    GLuint i = 0;
    for (const VertexAttr& a : attrs) {
        glEnableVertexAttribArray(i);
        // Normalised bytes arrive in the shader as 0 to 1, so a colour byte of 255 becomes 1.0.
        // Bone indices are passed unnormalised, so 7 arrives as 7.0.
        glVertexAttribPointer(i++, a.count, a.type, a.normalized ? GL_TRUE : GL_FALSE, stride,
                              reinterpret_cast<const void*>(a.offset));
    }
    return vao;
}

GLuint MakeColorTexture(int w, int h, GLenum filter) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // This storage has one level and cannot be resized, so BeginFrame deletes the texture and
    // makes a new one when the screen size changes.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

GLuint MakeDepthTexture(int w, int h, bool compare) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, w, h);
    // Depth formats filter only with comparison on; plain depth reads use nearest.
    GLint f = compare ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (compare) {
        // Sampling now returns the result of the comparison and not the depth: 1 where the
        // reference depth is no farther than the stored one, that is, where the light reaches.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return t;
}

}  // namespace

struct GlesDevice::Impl {
    GlesDeviceOptions options;
    std::string renderer;
    int maxTexture = 2048;                    // for textures (may be lowered by the options)
    int gpuMaxTexture = 2048;                 // for render targets
    int shadowSize = 2048;                    // the brightest shadowed light's map
    int slotSize[kMaxShadows] = {};           // per map: the dimmer lights' maps are half as wide
    std::uint64_t slotKey[kMaxShadows] = {};  // what each map was last drawn from (0 = nothing yet)

    // Scene programs by variant (VariantKey), compiled on first use; null entries failed to build.
    std::unordered_map<int, std::unique_ptr<Program>> scene;
    // Index 0 is for rigid meshes and index 1 for skinned ones.
    Program shadow[2];
    GLuint copy = 0;
    GLint copyTex = -1;
    struct FilterProgram {
        GLuint id = 0;
        GLint texel = -1, size = -1, clip = -1, params = -1;
    };
    FilterProgram filters[int(FilterKind::Count)];
    GLuint ui = 0;
    GLint uiScreen = -1;

    GLuint frameUbo = 0, bonesUbo = 0, emptyVao = 0;
    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    GLuint white = 0;

    // Pointers to the elements of an unordered_map survive later insertions. DrawView needs this,
    // because it keeps GpuMesh pointers while it is still uploading further meshes.
    std::unordered_map<std::uint32_t, GpuMesh> meshes;
    std::unordered_map<std::uint32_t, GpuTexture> textures;
    // Meshes and textures draw from the same counter, and a released handle is not handed out
    // again, so an old handle does not lead to a newer resource.
    std::uint32_t nextHandle = 1;
    std::unordered_set<const void*> warned;

    // Frame targets (screen size).
    int tw = 0, th = 0;
    GLuint sceneFbo = 0, sceneColor = 0, sceneNormal = 0, sceneDepth = 0;
    // Filters alternate between ping and pong. final_ receives a copy of the filtered picture with
    // the UI on top, so the picture without UI stays readable.
    Target ping, pong, final_;
    GLuint shadowFbo[kMaxShadows] = {}, shadowTex[kMaxShadows] = {};

    // Where this frame's picture is: after the views, after filters, after the UI.
    GLuint filteredFbo = 0, filteredTex = 0;
    // Set once final_ holds this frame's picture. Until then the finished picture is in
    // filteredTex.
    bool uiDrawn = false;
    bool frameOpen = false;
    bool hasFrame = false;
    // Set by each DrawView and read by ApplyFilters, so the filters work with the clip planes of
    // the last view drawn. clipOrtho is 1 for an orthographic view and 0 for a perspective one.
    float clipNear = 0.3f, clipFar = 1000, clipOrtho = 0;

    void WarnOnce(const void* key, const std::string& text) {
        // The key is used as an identity only: insert reports whether it was new, so each address
        // gives one warning in the life of the device.
        if (warned.insert(key).second) Log::Warning(text);
    }

    static int VariantKey(ShaderKind k, bool skinned, bool outline, int lights, int shadows) {
        // Packs the variant like digits of a number, with lights and shadows each below 8. Kind 2,
        // skinned, no outline, 4 lights and 3 shadows gives ((2 * 2 + 1) * 2 + 0) * 8 + 4 = 84,
        // then 84 * 8 + 3 = 675.
        return (((int(k) * 2 + int(skinned)) * 2 + int(outline)) * 8 + lights) * 8 + shadows;
    }

    // The program for a variant, built on first use. Failures are logged once (or returned in
    // `error`) and give nullptr; the draws that need it are skipped.
    const Program* GetProgram(ShaderKind k, bool skinned, bool outline, int lights, int shadows,
                              std::string* error = nullptr) {
        // Unlit materials and outlines do not depend on the lights, so their counts become 0 and
        // one program serves every light setup.
        if (!Shader::Get(k).lit() || outline) lights = shadows = 0;
        int key = VariantKey(k, skinned, outline, lights, shadows);
        // A null entry is a hit too: a variant that failed once is not compiled again in each
        // frame.
        if (auto it = scene.find(key); it != scene.end()) return it->second.get();
        const Shader& sh = Shader::Get(k);
        std::string defs = std::string("#define ") + KindDefine(k) + "\n#define LIGHT_COUNT " +
                           std::to_string(lights) + "\n#define SHADOW_COUNT " + std::to_string(shadows) +
                           "\n" + (skinned ? "#define SKINNED\n" : "") + (outline ? "#define OUTLINE\n" : "");
        std::string what = sh.name() + (skinned ? " (skinned)" : "") + (outline ? " outline" : "") +
                           (sh.lit() ? " with " + std::to_string(lights) + " lights" : "");
        std::string err;
        auto p = std::make_unique<Program>();
        p->id = Link(defs, gles::kSceneVertex, gles::kSceneFragment, what, err);
        if (!p->id) {
            if (error)
                *error = err;
            else
                Log::Error("GlesDevice: " + err);
            scene[key] = nullptr;
            return nullptr;
        }
        p->model = glGetUniformLocation(p->id, "uModel");
        p->normalMatrix = glGetUniformLocation(p->id, "uNormalMatrix");
        p->receive = glGetUniformLocation(p->id, "uReceiveShadows");
        // Sampler units are stored in the program that is current, hence the bind. The new program
        // stays bound, but DrawView's draw compares program pointers, sees one it has not bound
        // yet and binds it itself.
        glUseProgram(p->id);
        for (int i = 0; i < kMaxShadows; ++i)
            glUniform1i(glGetUniformLocation(p->id, ("uShadow" + std::to_string(i)).c_str()), i);
        // Units are given out in property order, and textures the program does not use take none:
        // locations 5, -1, 7 get unit 3, nothing, unit 4. applyMaterial makes the same walk when
        // it binds, so both must skip the same entries.
        int unit = kFirstMaterialUnit;
        for (const ShaderProperty& prop : sh.properties()) {
            GLint loc = glGetUniformLocation(p->id, prop.name.c_str());
            p->props.push_back(loc);
            if (prop.type == PropertyType::Texture && loc >= 0) glUniform1i(loc, unit++);
        }
        return (scene[key] = std::move(p)).get();
    }
};

GlesDevice::GlesDevice(GraphicsContext& context, GlesDeviceOptions options)
    : context_(context), impl_(std::make_unique<Impl>()) {
    impl_->options = options;
}

std::unique_ptr<GlesDevice> GlesDevice::Create(GraphicsContext& context, std::string* error,
                                               GlesDeviceOptions options) {
    // Each failed step ends here: the reason goes to the caller if it asked for one, and there is
    // no half-built device to use.
    auto fail = [&](const std::string& why) -> std::unique_ptr<GlesDevice> {
        if (error) *error = "OpenGL ES renderer: " + why;
        return nullptr;
    };
    // Must come before every other GL call, since GL functions act on the context current on this
    // thread.
    if (!context.MakeCurrent()) return fail("the GL context cannot be made current");
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) return fail("no GL context is current");
    int major = 0;
    // An ES context reports something like "OpenGL ES 3.2", which gives 3. A desktop GL string
    // such as "4.6" does not match the pattern and is refused as well.
    if (std::sscanf(version, "OpenGL ES %d", &major) != 1 || major < 3)
        return fail(std::string("OpenGL ES 3.0 is required, the context is ") + version);

    // From here on an early return destroys the device, and its destructor deletes whatever was
    // made so far. GL ignores the name 0 in deletes, so the parts not yet made need no special
    // care.
    std::unique_ptr<GlesDevice> dev(new GlesDevice(context, options));
    Impl& m = *dev->impl_;
    const char* rend = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m.renderer = std::string(rend ? rend : "?") + " | " + version;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m.maxTexture);
    m.gpuMaxTexture = m.maxTexture;
    if (options.maxTextureSize > 0)
        m.maxTexture = std::min(m.maxTexture, std::max(64, options.maxTextureSize));
    GLint drawBuffers = 0, blockSize = 0;
    glGetIntegerv(GL_MAX_DRAW_BUFFERS, &drawBuffers);
    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &blockSize);
    // The scene pass writes colour and normals at once, and the filters read both.
    if (drawBuffers < 2) return fail("two colour attachments (GL_MAX_DRAW_BUFFERS) are not available");
    if (blockSize < GLint(kMaxBones * 64)) return fail("uniform blocks are too small for the bone palette");
    m.shadowSize = std::clamp(options.shadowMapSize, 256, m.gpuMaxTexture);
    // An option of 2048 gives maps of 2048, 1024 and 1024; the lower limit of 256 applies to the
    // halves too.
    for (int i = 0; i < kMaxShadows; ++i)
        m.slotSize[i] = i == 0 ? m.shadowSize : std::max(256, m.shadowSize / 2);

    // Every material model is built once now, lit ones with the most lights and shadows, so a
    // shader that does not compile on this GPU is reported at start rather than mid-frame.
    std::string err;
    for (int k = 0; k < kKinds; ++k) {
        bool lit = Shader::Get(ShaderKind(k)).lit();
        for (int skinned = 0; skinned < 2; ++skinned) {
            // Passing err makes a failed build come back as the reason for refusing the device,
            // where a build during a frame would log it.
            if (!m.GetProgram(ShaderKind(k), skinned, false, lit ? kMaxLights : 0, lit ? kMaxShadows : 0,
                              &err))
                return fail(err);
            // Toon is the one kind that DrawView draws a second time for an outline.
            if (ShaderKind(k) == ShaderKind::Toon && !m.GetProgram(ShaderKind(k), skinned, true, 0, 0, &err))
                return fail(err);
        }
    }
    for (int skinned = 0; skinned < 2; ++skinned) {
        Program& p = m.shadow[skinned];
        p.id = Link(skinned ? "#define SKINNED\n" : "", gles::kShadowVertex, gles::kShadowFragment,
                    skinned ? "shadow (skinned)" : "shadow", err);
        if (!p.id) return fail(err);
        p.model = glGetUniformLocation(p.id, "uModel");
        p.lightViewProj = glGetUniformLocation(p.id, "uLightViewProj");
    }
    m.copy = Link("", gles::kFullscreenVertex, gles::kCopyFragment, "copy", err);
    if (!m.copy) return fail(err);
    m.copyTex = glGetUniformLocation(m.copy, "uColor");
    for (int f = 0; f < int(FilterKind::Count); ++f) {
        auto& fp = m.filters[f];
        fp.id = Link(std::string("#define ") + FilterDefine(FilterKind(f)) + "\n", gles::kFullscreenVertex,
                     gles::kFilterFragment, std::string("filter ") + FilterName(FilterKind(f)), err);
        if (!fp.id) return fail(err);
        glUseProgram(fp.id);
        // These numbers are kept in the program, so they are set once here. ApplyFilters must bind
        // the picture to unit 0, the depth to unit 1 and the normals to unit 2.
        glUniform1i(glGetUniformLocation(fp.id, "uColor"), 0);
        glUniform1i(glGetUniformLocation(fp.id, "uDepth"), 1);
        glUniform1i(glGetUniformLocation(fp.id, "uNormal"), 2);
        fp.texel = glGetUniformLocation(fp.id, "uTexel");
        fp.size = glGetUniformLocation(fp.id, "uSize");
        fp.clip = glGetUniformLocation(fp.id, "uClip");
        fp.params = glGetUniformLocation(fp.id, "uParams");
    }
    m.ui = Link("", gles::kUiVertex, gles::kUiFragment, "UI", err);
    if (!m.ui) return fail(err);
    m.uiScreen = glGetUniformLocation(m.ui, "uScreen");
    glUseProgram(m.ui);
    glUniform1i(glGetUniformLocation(m.ui, "uTex"), 0);
    glUseProgram(0);

    glGenBuffers(1, &m.frameUbo);
    glBindBuffer(GL_UNIFORM_BUFFER, m.frameUbo);
    // Null data only reserves the space. DrawView later overwrites the contents with
    // glBufferSubData, which cannot make a buffer larger.
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glGenBuffers(1, &m.bonesUbo);
    glBindBuffer(GL_UNIFORM_BUFFER, m.bonesUbo);
    glBufferData(GL_UNIFORM_BUFFER, kMaxBones * 64, nullptr, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    // Connects the buffers to the same binding points that Link gave to the program blocks. The
    // connection lasts, so later code only has to update the contents.
    glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBinding, m.frameUbo);
    glBindBufferBase(GL_UNIFORM_BUFFER, kBonesBinding, m.bonesUbo);
    // Full-screen passes draw three vertices without any vertex data, so they use a vertex array
    // in which no attribute is enabled.
    glGenVertexArrays(1, &m.emptyVao);

    // The position in this list is the attribute number, from 0 for the position to 4 for the
    // shape, and the UI vertex shader has to read them by the same numbers.
    m.uiVao = MakeVertexArray(m.uiVbo, m.uiIbo, sizeof(UiVertex),
                              {{2, GL_FLOAT, false, offsetof(UiVertex, position)},
                               {2, GL_FLOAT, false, offsetof(UiVertex, uv)},
                               {4, GL_UNSIGNED_BYTE, true, offsetof(UiVertex, color)},
                               {2, GL_FLOAT, false, offsetof(UiVertex, local)},
                               {4, GL_FLOAT, false, offsetof(UiVertex, shape)}});
    glBindVertexArray(0);

    glGenTextures(1, &m.white);
    // A single opaque white pixel that ResolveTexture returns when there is no texture or its
    // image is empty, so the sampler still has something to read.
    glBindTexture(GL_TEXTURE_2D, m.white);
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    for (int i = 0; i < kMaxShadows; ++i) {
        // The shadow maps do not depend on the screen size, so they are made once here and
        // BeginFrame leaves them alone when the window changes.
        m.shadowTex[i] = MakeDepthTexture(m.slotSize[i], m.slotSize[i], true);
        glGenFramebuffers(1, &m.shadowFbo[i]);
        glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.shadowTex[i], 0);
        GLenum none = GL_NONE;
        // There is no colour attachment, so drawing to and reading from colour are turned off.
        // This belongs to the framebuffer and need not be repeated for each pass.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return fail("the shadow map framebuffer is incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL keeps an error until it is read, so this one test covers the calls above that are not
    // checked one by one.
    if (GLenum e = glGetError(); e != GL_NO_ERROR)
        return fail("GL error " + std::to_string(e) + " during setup");
    return dev;
}

GlesDevice::~GlesDevice() {
    // Deleting needs this device's context. If it cannot be made current, the names are left to go
    // with the context, since deleting them in another one could hit unrelated objects.
    if (!impl_ || !context_.MakeCurrent()) return;
    Impl& m = *impl_;
    for (auto& [h, g] : m.meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [h, t] : m.textures) glDeleteTextures(1, &t.id);
    // Variants that failed to build are stored as null.
    for (auto& [key, p] : m.scene)
        if (p) glDeleteProgram(p->id);
    for (auto& p : m.shadow) glDeleteProgram(p.id);
    for (auto& f : m.filters) glDeleteProgram(f.id);
    glDeleteProgram(m.copy);
    glDeleteProgram(m.ui);
    GLuint bufs[] = {m.frameUbo, m.bonesUbo, m.uiVbo, m.uiIbo};
    glDeleteBuffers(4, bufs);
    GLuint vaos[] = {m.emptyVao, m.uiVao};
    glDeleteVertexArrays(2, vaos);
    glDeleteTextures(1, &m.white);
    glDeleteFramebuffers(kMaxShadows, m.shadowFbo);
    glDeleteTextures(kMaxShadows, m.shadowTex);
    GLuint fbos[] = {m.sceneFbo, m.ping.fbo, m.pong.fbo, m.final_.fbo};
    glDeleteFramebuffers(4, fbos);
    GLuint texs[] = {m.sceneColor, m.sceneNormal, m.sceneDepth, m.ping.color, m.pong.color, m.final_.color};
    glDeleteTextures(6, texs);
}

std::string GlesDevice::name() const {
    return impl_->renderer;
}
int GlesDevice::maxTextureSize() const {
    return impl_->maxTexture;
}

// ---- resources --------------------------------------------------------------------------------------

namespace {

// Uploads (or re-uploads) a mesh; nullptr for meshes with nothing to draw.
GpuMesh* ResolveMesh(GlesDevice::Impl& m, std::uint64_t serial, const Mesh& mesh) {
    GpuSlot& slot = mesh.gpu();
    // Handles are counted per device, so a handle written by another device could name an
    // unrelated mesh here. The serial tells them apart, and a mismatch counts as not uploaded.
    auto it = slot.device == serial ? m.meshes.find(slot.handle) : m.meshes.end();
    // A mesh with nothing to draw keeps its empty entry, so it is not rebuilt on each draw until
    // its version changes.
    if (it != m.meshes.end() && slot.version == mesh.version())
        return it->second.sub.empty() ? nullptr : &it->second;

    const std::size_t n = mesh.vertices().size();
    std::vector<GpuVertex> verts(n);
    // Normals and bone weights count only when there is one per vertex. Otherwise normals are
    // computed, or the mesh is uploaded as rigid.
    const bool hasNormals = mesh.normals().size() == n;
    const bool skinned = mesh.isSkinned() && mesh.boneWeights().size() == n;
    std::vector<Vector3> computed;
    if (!hasNormals && n > 0) {
        // The normals are computed on a copy, so a mesh that is only being drawn keeps its own
        // data.
        Mesh tmp(mesh);
        tmp.RecalculateNormals();
        computed = tmp.normals();
    }
    const std::vector<Vector3>& normals = hasNormals ? mesh.normals() : computed;
    for (std::size_t i = 0; i < n; ++i) {
        GpuVertex& v = verts[i];
        Vector3 p = mesh.vertices()[i];
        // Short arrays are filled up per vertex: an upward normal, uv (0, 0) and opaque white.
        Vector3 nn = i < normals.size() ? normals[i] : Vector3::up();
        v.pos[0] = p.x, v.pos[1] = p.y, v.pos[2] = p.z;
        v.normal[0] = nn.x, v.normal[1] = nn.y, v.normal[2] = nn.z;
        Vector2 uv = i < mesh.uv().size() ? mesh.uv()[i] : Vector2::zero();
        v.uv[0] = uv.x, v.uv[1] = uv.y;
        Color32 c = i < mesh.colors().size() ? Color32::From(mesh.colors()[i]) : Color32(255, 255, 255, 255);
        v.color[0] = c.r, v.color[1] = c.g, v.color[2] = c.b, v.color[3] = c.a;
        if (skinned) {
            const BoneWeight& bw = mesh.boneWeights()[i];
            // Negative weights count as 0 and the rest are scaled to add up to 1: (2, 1, 1, 0)
            // becomes (0.5, 0.25, 0.25, 0). If nothing is left, the first listed bone takes the
            // full weight, so the vertex does not collapse to the origin.
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += std::max(0.0f, bw.weight[std::size_t(k)]);
            for (int k = 0; k < 4; ++k) {
                int b = bw.bone[std::size_t(k)];
                // Keeps the index inside the palette and inside one byte: 130 becomes 127 and -1
                // becomes 0.
                v.bones[k] = std::uint8_t(std::clamp(b, 0, kMaxBones - 1));
                v.weights[k] =
                    sum > 0 ? std::max(0.0f, bw.weight[std::size_t(k)]) / sum : (k == 0 ? 1.0f : 0.0f);
            }
        } else {
            std::memset(v.bones, 0, 4);
            v.weights[0] = 1, v.weights[1] = v.weights[2] = v.weights[3] = 0;
        }
    }
    std::vector<std::uint32_t> indices;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sub;
    bool dropped = false;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        auto first = std::uint32_t(indices.size());
        const auto& tris = mesh.triangles(s);
        // One or two left-over indices at the end are ignored: 7 indices make 2 triangles.
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            // An index past the vertices would make the GPU read outside the buffer, so the whole
            // triangle is left out.
            if (tris[i] >= n || tris[i + 1] >= n || tris[i + 2] >= n) {
                dropped = true;
                continue;
            }
            indices.insert(indices.end(), {tris[i], tris[i + 1], tris[i + 2]});
        }
        // Added even when no triangle was kept, to hold the numbering. Sub-meshes with 6 and 3
        // kept indices give (0, 6) and (6, 3).
        sub.emplace_back(first, std::uint32_t(indices.size()) - first);
    }
    if (dropped)
        Log::Warning("Mesh " + mesh.name + ": triangles with indices past the vertex count were dropped");
    if (skinned && mesh.bindposes().size() > std::size_t(kMaxBones))
        Log::Warning("Mesh " + mesh.name + ": " + std::to_string(mesh.bindposes().size()) +
                     " bones; only the first " + std::to_string(kMaxBones) + " move the skin");

    // The slot and the GL objects are made on the first upload only. Later versions refill the
    // same buffers under the same handle.
    if (it == m.meshes.end()) {
        std::uint32_t h = m.nextHandle++;
        it = m.meshes.emplace(h, GpuMesh{}).first;
        GpuMesh& g = it->second;
        g.vao = MakeVertexArray(g.vbo, g.ibo, sizeof(GpuVertex),
                                {{3, GL_FLOAT, false, offsetof(GpuVertex, pos)},
                                 {3, GL_FLOAT, false, offsetof(GpuVertex, normal)},
                                 {2, GL_FLOAT, false, offsetof(GpuVertex, uv)},
                                 {4, GL_UNSIGNED_BYTE, true, offsetof(GpuVertex, color)},
                                 {4, GL_UNSIGNED_BYTE, false, offsetof(GpuVertex, bones)},
                                 {4, GL_FLOAT, false, offsetof(GpuVertex, weights)}});
        slot.device = serial;
        slot.handle = h;
    } else {
        // The index buffer binding is part of the vertex array, so this must be bound before the
        // index upload below, or that upload would go to another mesh's buffer or to none.
        glBindVertexArray(it->second.vao);
    }
    GpuMesh& g = it->second;
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // glBufferData replaces the storage as a whole, so the new version may have more or fewer
    // vertices than the old one.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(GpuVertex)), verts.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.skinned = skinned;
    // When no index survived, the list is dropped altogether, which is how callers and the cache
    // test above recognise a mesh with nothing to draw.
    g.sub = indices.empty() ? decltype(sub){} : std::move(sub);
    // Marks the upload as current, so the work and the warnings above come once per version and
    // not once per frame.
    slot.version = mesh.version();
    return g.sub.empty() ? nullptr : &g;
}

// Uploads image rows y0 up to but not including y1 into the bound texture, turned upside down. For
// an image 100 rows high, rows 10 to 29 go to GL rows 70 to 89: row 29 is first in the buffer and
// lands on 100 - 30 = 70.
void UploadRows(const Image& img, int y0, int y1, GLenum fmt) {
    // Images are stored top row first; GL's first row is the bottom one.
    std::vector<std::uint8_t> buf(img.rowBytes() * std::size_t(y1 - y0));
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* src = img.row(y);
        std::copy(src, src + img.rowBytes(), buf.data() + img.rowBytes() * std::size_t(y1 - 1 - y));
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, img.height() - y1, img.width(), y1 - y0, fmt, GL_UNSIGNED_BYTE,
                    buf.data());
}

// Returns the GL name for a texture and uploads it first if needed. An upload binds the texture to
// the active unit, so callers choose their unit before the call.
GLuint ResolveTexture(GlesDevice::Impl& m, std::uint64_t serial, const Texture* tex) {
    if (!tex || tex->image().empty()) return m.white;
    GpuSlot& slot = tex->gpu();
    auto it = slot.device == serial ? m.textures.find(slot.handle) : m.textures.end();
    if (it != m.textures.end() && slot.version == tex->version()) return it->second.id;

    const Image& img = tex->image();
    GLenum fmt = img.format() == PixelFormat::R8     ? GL_RED
                 : img.format() == PixelFormat::RGB8 ? GL_RGB
                                                     : GL_RGBA;
    GLenum ifmt = img.format() == PixelFormat::R8     ? GL_R8
                  : img.format() == PixelFormat::RGB8 ? GL_RGB8
                                                      : GL_RGBA8;
    // Rows are packed without gaps, while GL expects each to start at a multiple of 4 bytes by
    // default. An RGB row 5 pixels wide has 15 bytes, and GL would step 16 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    bool tooBig = img.width() > m.maxTexture || img.height() > m.maxTexture;
    // Rows can be replaced in place only if the texture on the GPU has exactly the image's size
    // and was not scaled down.
    bool sameSize = it != m.textures.end() && !it->second.scaled && it->second.width == img.width() &&
                    it->second.height == img.height() && !tooBig;
    // The glyph atlas gains by this: when a few rows changed, only those are sent. A full change
    // or an empty dirty range takes the other branch.
    if (it != m.textures.end() && sameSize && !tex->dirtyFull() && tex->dirtyY1() > tex->dirtyY0()) {
        glBindTexture(GL_TEXTURE_2D, it->second.id);
        UploadRows(img, tex->dirtyY0(), tex->dirtyY1(), fmt);
    } else {
        if (it == m.textures.end()) {
            std::uint32_t h = m.nextHandle++;
            it = m.textures.emplace(h, GpuTexture{}).first;
            glGenTextures(1, &it->second.id);
            slot.device = serial;
            slot.handle = h;
        }
        GpuTexture& g = it->second;
        glBindTexture(GL_TEXTURE_2D, g.id);
        const Image* src = &img;
        Image scaled;
        if (tooBig) {
            // The copy is made to fit the limit on both sides, and the caller's image stays as it
            // is. Since uv runs from 0 to 1, drawing does not notice the smaller size.
            scaled = img.FitWithin(m.maxTexture, m.maxTexture);
            src = &scaled;
            m.WarnOnce(tex, "Texture " + tex->name + ": " + std::to_string(img.width()) + "x" +
                                std::to_string(img.height()) + " is larger than the GPU allows (" +
                                std::to_string(m.maxTexture) + "); scaled down");
        }
        // Only the storage is made here; UploadRows then fills it, so the flipping of rows is done
        // in one place.
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(ifmt), src->width(), src->height(), 0, fmt, GL_UNSIGNED_BYTE,
                     nullptr);
        UploadRows(*src, 0, src->height(), fmt);
        g.width = src->width();
        g.height = src->height();
        g.scaled = tooBig;
        if (img.format() == PixelFormat::R8) {
            // Coverage textures (glyphs): white, with the channel as alpha.
            const GLint swz[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swz[0]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swz[1]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swz[2]);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swz[3]);
        }
        GLint wrap = tex->wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        GLint mag = tex->filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
        // Only minification can use mipmaps. GL treats a texture with a mipmap filter and missing
        // levels as incomplete and does not sample its image, so the levels are made below.
        GLint min = tex->filter == TextureFilter::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : mag;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    }
    // Runs after a partial update too, or the smaller levels would go on showing the old rows.
    // Either branch has left the texture bound.
    if (tex->filter == TextureFilter::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
    tex->ClearDirty();
    slot.version = tex->version();
    return it->second.id;
}

}  // namespace

void GlesDevice::ReleaseMesh(std::uint32_t handle) {
    auto it = impl_->meshes.find(handle);
    // An unknown handle is ignored. If the context cannot be made current, the entry stays in the
    // map, so the destructor still has a chance to delete it.
    if (it == impl_->meshes.end() || !context_.MakeCurrent()) return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    impl_->meshes.erase(it);
}

void GlesDevice::ReleaseTexture(std::uint32_t handle) {
    auto it = impl_->textures.find(handle);
    // Follows ReleaseMesh: unknown handles do nothing, and the entry is erased only after its GL
    // object was deleted.
    if (it == impl_->textures.end() || !context_.MakeCurrent()) return;
    glDeleteTextures(1, &it->second.id);
    impl_->textures.erase(it);
}

// ---- frame ------------------------------------------------------------------------------------------

bool GlesDevice::BeginFrame(int width, int height) {
    Impl& m = *impl_;
    // Cleared before the tests below, so a refused frame reports zeros and not the numbers of the
    // frame before.
    stats_ = {};
    m.frameOpen = false;
    if (width <= 0 || height <= 0) return false;  // minimised or zero-size: nothing to draw
    if (!context_.MakeCurrent()) {
        m.WarnOnce(&m.renderer, "GlesDevice: the GL context cannot be made current; frames are skipped");
        return false;
    }
    // A window larger than the GPU's texture limit is drawn at the limit, and EndFrame stretches
    // the picture to the window.
    width = std::min(width, m.gpuMaxTexture);
    height = std::min(height, m.gpuMaxTexture);
    // The first frame always comes through here, because the stored size starts at 0 by 0; the
    // deletes then get only zeros, which GL ignores.
    if (width != m.tw || height != m.th) {
        GLuint fbos[] = {m.sceneFbo, m.ping.fbo, m.pong.fbo, m.final_.fbo};
        glDeleteFramebuffers(4, fbos);
        GLuint texs[] = {m.sceneColor, m.sceneNormal, m.sceneDepth,
                         m.ping.color, m.pong.color,  m.final_.color};
        glDeleteTextures(6, texs);
        m.sceneColor = MakeColorTexture(width, height, GL_LINEAR);
        m.sceneNormal = MakeColorTexture(width, height, GL_NEAREST);
        m.sceneDepth = MakeDepthTexture(width, height, false);
        glGenFramebuffers(1, &m.sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m.sceneFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m.sceneColor, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, m.sceneNormal, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.sceneDepth, 0);
        for (Target* t : {&m.ping, &m.pong, &m.final_}) {
            t->color = MakeColorTexture(width, height, GL_LINEAR);
            glGenFramebuffers(1, &t->fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color, 0);
        }
        m.tw = width;
        m.th = height;
        // The finished picture went away with the old targets, so ReadFrame must not offer it any
        // more.
        m.hasFrame = false;
    }
    width_ = width;
    height_ = height;
    glBindFramebuffer(GL_FRAMEBUFFER, m.sceneFbo);
    const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // The choice of draw buffers belongs to the bound framebuffer. It has to name both attachments
    // before the clears below, or the clear of buffer 1 would have no target.
    glDrawBuffers(2, both);
    glViewport(0, 0, width, height);
    // The scissor and the write masks also limit clears, so what an earlier pass left behind is
    // reset before the whole screen is cleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const float black[4] = {0, 0, 0, 1}, flat[4] = {0.5f, 0.5f, 1.0f, 0.0f};
    glClearBufferfv(GL_COLOR, 0, black);
    glClearBufferfv(GL_COLOR, 1, flat);
    glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
    // Without filters this stays so, and DrawUi, EndFrame and ReadFrame take the scene target
    // itself.
    m.filteredFbo = m.sceneFbo;
    m.filteredTex = m.sceneColor;
    m.uiDrawn = false;
    m.frameOpen = true;
    return true;
}

namespace {

// One draw with its lookups done, valid only within one DrawView call: item points into the
// caller's list and mesh into the device's map.
struct Prepared {
    const DrawItem* item;
    GpuMesh* mesh;
    const Material* material;
    int kind;
    bool skinned;
    bool blended;
    float depth;  // distance along the view direction
};

struct ShadowView {
    Matrix4x4 viewProj;
    // A distance in world units, one and a half shadow map texels wide at the casters, worked out
    // in FitShadow.
    float normalOffset = 0;
    float maxSlope = 0;  // receiver slope limit in map depth per map uv
};

// Fits a shadow camera for `l` around the casters; receivers only widen the depth range.
bool FitShadow(const LightDesc& l, const Bounds& casters, const Bounds& all, int size, ShadowView& out) {
    // The map is fitted to a sphere around the casters' box, so its resolution is spent on what
    // throws shadows. Extents of (3, 4, 0) give a radius of 5, and the small minimum keeps a flat
    // or single-point caster from giving a view of zero size.
    Vector3 c = casters.center;
    float radius = std::max(casters.extents.magnitude(), 1e-3f);
    if (l.type == LightType::Directional) {
        Vector3 dir = l.direction.sqrMagnitude() > 0 ? l.direction.normalized() : Vector3::forward();
        // LookRotation needs an up vector that is not parallel to the direction. Within about 8
        // degrees of vertical the forward axis is used in its place.
        Vector3 up = std::fabs(Vector3::Dot(dir, Vector3::up())) > 0.99f ? Vector3::forward() : Vector3::up();
        Matrix4x4 view = ViewFromPose(c, Quaternion::LookRotation(dir, up));
        float zmin = -radius, zmax = radius;
        for (int i = 0; i < 8; ++i) {
            // The three bits of i choose the signs, so the loop visits all eight corners: i = 5 is
            // binary 101 and gives +x, -y, +z.
            Vector3 corner = all.center + Vector3::Scale(all.extents, {i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f,
                                                                       i & 4 ? 1.f : -1.f});
            float d = -view.MultiplyPoint3x4(corner).z;
            zmin = std::min(zmin, d), zmax = std::max(zmax, d);
        }
        float r = radius * 1.02f;
        // The eye sits at the casters' centre, so what lies toward the light has a negative
        // distance and the near plane is negative too. The sides get 2% spare room, and each end
        // of the depth range gets 5% of the radius.
        Matrix4x4 proj = Matrix4x4::Ortho(-r, r, -r, r, zmin - radius * 0.05f, zmax + radius * 0.05f);
        out.viewProj = proj * view;
        // The map is 2r wide, so 2r / size is one texel. A radius of 10 gives r = 10.2, and at
        // 2048 texels an offset of 20.4 / 2048 * 1.5, about 0.015.
        out.normalOffset = 2.0f * r / float(size) * 1.5f;
        // Crossing the whole map moves 2r sideways, and at the steepest slope three times that in
        // depth; dividing by the depth range turns it into map depth. The radius * 0.1 is the two
        // 5% margins. With radius 10 and a range of 20 this is 3 * 20.4 / 21, about 2.9.
        out.maxSlope = kMaxReceiverTangent * 2.0f * r / std::max(zmax - zmin + radius * 0.1f, 1e-4f);
        return true;
    }
    Vector3 toC = c - l.position;
    float dist = toC.magnitude();
    // A light at the casters' centre has no direction to look in. DrawView then draws it without a
    // shadow.
    if (dist < 1e-4f) return false;
    // This is the angle of the cone that just touches the sphere: radius 1 at distance 2 gives 30
    // degrees, and a field of view of 30 * 2 * 1.05 = 63. Inside the sphere no such cone exists,
    // so 80 is used and the result is clamped to 160.
    float half = dist > radius * 1.02f ? std::asin(std::min(radius / dist, 0.999f)) * mathf::kRad2Deg : 80.0f;
    float fov = std::clamp(half * 2.0f * 1.05f, 10.0f, 160.0f);
    float farD = dist + radius;
    for (int i = 0; i < 8; ++i) {
        Vector3 corner = all.center + Vector3::Scale(all.extents, {i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f,
                                                                   i & 4 ? 1.f : -1.f});
        farD = std::max(farD, (corner - l.position).magnitude());
    }
    // Far receivers may push the far plane out, but only to one and a half times the light's range
    // or the casters' far side, whichever is greater. With range 10 and casters ending at 6 the
    // limit is 15.
    farD = std::min(farD, std::max(l.range, dist + radius) * 1.5f);
    // The near plane sits just in front of the sphere, since a perspective depth map loses
    // precision quickly as it comes closer. At distance 10 and radius 2 it is 7.8; for a light
    // inside the sphere the first value is negative and the small ones take over.
    float nearD = std::max({dist - radius * 1.1f, dist * 0.02f, 0.01f});
    Vector3 dir = toC / dist;
    Vector3 up = std::fabs(Vector3::Dot(dir, Vector3::up())) > 0.99f ? Vector3::forward() : Vector3::up();
    Matrix4x4 view = ViewFromPose(l.position, Quaternion::LookRotation(dir, up));
    Matrix4x4 proj = Matrix4x4::Perspective(fov, 1.0f, nearD, farD);
    out.viewProj = proj * view;
    // The width the map covers at the distance of the casters' centre. It plays the part that 2r
    // has for a directional light.
    const float width = 2.0f * dist * std::tan(fov * 0.5f * mathf::kDeg2Rad);
    out.normalOffset = width / float(size) * 1.5f;
    // Perspective depth is not linear; near the casters it is steeper, so this errs on the safe side.
    out.maxSlope = kMaxReceiverTangent * width / std::max(farD - nearD, 1e-4f);
    return true;
}

// Everything a shadow map's depth comes from: the light's view, the map size and each caster's
// mesh upload and version, sub-mesh and placement or bone palette. FNV-1a over the bytes.
std::uint64_t ShadowKey(const Matrix4x4& viewProj, int size, const std::vector<Prepared>& opaque) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    mix(viewProj.data(), sizeof(float) * 16);
    mix(&size, sizeof size);
    for (const Prepared& p : opaque) {
        // This has to skip the same items as the shadow pass. The order of the list is part of the
        // key, so a mere change of order costs a redraw.
        if (!p.item->castShadows) continue;
        // The upload handle is never reused, unlike the mesh's address.
        const std::uint64_t ids[2] = {p.item->mesh->gpu().handle, p.item->mesh->version()};
        mix(ids, sizeof ids);
        mix(&p.item->submesh, sizeof p.item->submesh);
        // Skinned casters are placed by their palette and the shadow pass does not use their
        // localToWorld, so the key takes whichever of the two the draw uses.
        if (p.skinned)
            mix(p.item->skin.data(), p.item->skin.size_bytes());
        else
            mix(p.item->localToWorld.data(), sizeof(float) * 16);
    }
    // 0 marks a map that has not been drawn yet, so a real key must not have that value.
    return h == 0 ? 1 : h;
}

void BindBones(GLuint ubo, std::span<const Matrix4x4> skin) {
    // A longer palette is cut to the first 128 bones, matching the clamped indices from
    // ResolveMesh. A shorter one leaves the rest of the buffer as the previous mesh had it.
    std::size_t n = std::min<std::size_t>(skin.size(), kMaxBones);
    glBindBuffer(GL_UNIFORM_BUFFER, ubo);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, GLsizeiptr(n * sizeof(Matrix4x4)), skin.data());
}

}  // namespace

void GlesDevice::DrawView(const ViewDesc& view, std::span<const DrawItem> items,
                          std::span<const LightDesc> lights) {
    Impl& m = *impl_;
    if (!m.frameOpen) return;
    static_assert(sizeof(Matrix4x4) == 64, "bone palette is uploaded as raw matrices");

    // 1. Resolve meshes and materials; sort opaque work by program and material, transparent back to front.
    static const Material kMissing("Dexilo/UnlitColor", "Missing material");
    static const bool kMissingTinted = [] {
        const_cast<Material&>(kMissing).SetColor("_Color", Color(1, 0, 1, 1));
        return true;
    }();
    (void)kMissingTinted;
    // The view looks down -z, so taking that axis back to the world gives the direction in which
    // the distances for sorting are measured.
    Vector3 fwd = view.worldToCamera.inverse().MultiplyVector({0, 0, -1}).normalized();
    std::vector<Prepared> opaque, blended;
    opaque.reserve(items.size());
    Bounds casters, everything;
    bool anyCaster = false, anyItem = false;  // anyItem: any shadow receiver
    for (const DrawItem& it : items) {
        if (!it.mesh) continue;
        // Uploads happen here, before the first draw of the view, because they change the bound
        // vertex array and buffers.
        GpuMesh* g = ResolveMesh(m, serial(), *it.mesh);
        if (!g || it.submesh < 0 || it.submesh >= int(g->sub.size()) ||
            g->sub[std::size_t(it.submesh)].second == 0)
            continue;
        const Material* mat = it.material;
        if (!mat) {
            m.WarnOnce(it.mesh, "Mesh " + it.mesh->name + " is drawn without a material (shown magenta)");
            mat = &kMissing;
        }
        // A skinned mesh that comes without a palette is treated as rigid and placed by its
        // localToWorld.
        Prepared p{&it,
                   g,
                   mat,
                   int(mat->shader().kind()),
                   g->skinned && !it.skin.empty(),
                   mat->blend() == BlendMode::Alpha,
                   Vector3::Dot(it.worldBounds.center - view.position, fwd)};
        (p.blended ? blended : opaque).push_back(p);
        // Transparent items throw no shadow: the shadow pass and its key only go through the
        // opaque list.
        if (it.castShadows && !p.blended) {
            // The first box is taken as it is. Growing a default box would also take in wherever
            // that one lies.
            if (!anyCaster)
                casters = it.worldBounds;
            else
                casters.Encapsulate(it.worldBounds);
            anyCaster = true;
        }
        // Only receivers widen the shadow maps' depth range: a far sky quad would waste their precision.
        if (!it.receiveShadows) continue;
        if (!anyItem)
            everything = it.worldBounds;
        else
            everything.Encapsulate(it.worldBounds);
        anyItem = true;
    }
    // Without receivers the casters' own box is used, so that FitShadow has real bounds to work
    // with.
    if (!anyItem) everything = casters;
    // Within one view the program depends only on kind and skinning, so sorting by them first
    // keeps program changes low, then material changes. The mesh pointer merely brings equal
    // meshes together.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Prepared& a, const Prepared& b) {
        if (a.material->renderQueue() != b.material->renderQueue())
            return a.material->renderQueue() < b.material->renderQueue();
        if (a.kind != b.kind) return a.kind < b.kind;
        if (a.skinned != b.skinned) return a.skinned < b.skinned;
        if (a.material->id() != b.material->id()) return a.material->id() < b.material->id();
        return a.mesh < b.mesh;
    });
    // Queue and sorting order come before distance, so an explicit order wins over depth. Within
    // one order the farthest goes first: depths 2, 9, 5 are drawn 9, 5, 2.
    std::stable_sort(blended.begin(), blended.end(), [](const Prepared& a, const Prepared& b) {
        if (a.material->renderQueue() != b.material->renderQueue())
            return a.material->renderQueue() < b.material->renderQueue();
        if (a.item->sortingOrder != b.item->sortingOrder) return a.item->sortingOrder < b.item->sortingOrder;
        return a.depth > b.depth;
    });

    // 2. Frame block and one shadow pass per shadowed light.
    FrameBlock fb{};
    Matrix4x4 viewProj = view.projection * view.worldToCamera;
    CopyMatrix(fb.view, view.worldToCamera);
    CopyMatrix(fb.proj, view.projection);
    CopyMatrix(fb.viewProj, viewProj);
    fb.cameraPos[0] = view.position.x, fb.cameraPos[1] = view.position.y, fb.cameraPos[2] = view.position.z;
    fb.cameraPos[3] = view.orthographic ? 1.0f : 0.0f;
    fb.cameraFwd[0] = fwd.x, fb.cameraFwd[1] = fwd.y, fb.cameraFwd[2] = fwd.z;
    fb.ambient[0] = view.ambient.r, fb.ambient[1] = view.ambient.g, fb.ambient[2] = view.ambient.b;
    if (int(lights.size()) > kMaxLights)
        m.WarnOnce(&m.options,
                   "GlesDevice: more than " + std::to_string(kMaxLights) + " lights; the rest are ignored");
    // Shadowed lights go first, brightest first, so light i samples shadow map i and the brightest gets
    // the large, softly filtered map; the shader is built for the counts.
    struct Slot {
        const LightDesc* light;
        ShadowView sv;
        bool shadowed;
    };
    std::vector<Slot> order;
    int shadowedSoFar = 0;
    for (const LightDesc& l : lights) {
        // The first kMaxLights lights of the list are kept; brightness plays no part until the
        // sort below.
        if (int(order.size()) >= kMaxLights) break;
        bool shadowed = l.shadows && anyCaster && shadowedSoFar < kMaxShadows;
        shadowedSoFar += shadowed;
        order.push_back({&l, {}, shadowed});
    }
    auto brightness = [](const Slot& o) {
        // The strongest channel counts: intensity 2 with colour (0.5, 0.25, 1) has brightness 2. A
        // negative intensity counts as 0.
        return std::max(0.0f, o.light->intensity) *
               std::max({o.light->color.r, o.light->color.g, o.light->color.b});
    };
    // Two unshadowed lights compare as equal, so they keep the order in which they were given.
    std::stable_sort(order.begin(), order.end(), [&](const Slot& a, const Slot& b) {
        if (a.shadowed != b.shadowed) return a.shadowed;
        return a.shadowed && brightness(a) > brightness(b);
    });
    int shadowCount = 0;
    for (Slot& o : order)
        if (o.shadowed) {
            // The map number moves on only after a successful fit, so a light that fails leaves
            // its map to the next one. The partition below keeps the order of the rest, and so
            // light i still owns map i.
            o.shadowed = FitShadow(*o.light, casters, everything, m.slotSize[shadowCount], o.sv);
            if (o.shadowed) ++shadowCount;
        }
    // A light whose map could not be fitted (a point light inside the casters) is drawn unshadowed.
    std::stable_partition(order.begin(), order.end(), [](const Slot& o) { return o.shadowed; });
    const int lightCount = int(order.size());
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    for (int i = 0; i < lightCount; ++i) {
        const LightDesc& l = *order[std::size_t(i)].light;
        // The fourth value tells the shader what the first three are: 0 for a direction, 1 for a
        // position.
        float* lp = fb.lightPos[i];
        if (l.type == LightType::Directional) {
            Vector3 d = l.direction.sqrMagnitude() > 0 ? l.direction.normalized() : Vector3::forward();
            lp[0] = d.x, lp[1] = d.y, lp[2] = d.z, lp[3] = 0;
        } else {
            lp[0] = l.position.x, lp[1] = l.position.y, lp[2] = l.position.z, lp[3] = 1;
        }
        float k = std::max(0.0f, l.intensity);
        fb.lightColor[i][0] = l.color.r * k, fb.lightColor[i][1] = l.color.g * k,
        fb.lightColor[i][2] = l.color.b * k;
        fb.lightColor[i][3] = l.range;
        fb.lightShadow[i][0] = 0;
        if (!order[std::size_t(i)].shadowed) continue;
        const ShadowView& sv = order[std::size_t(i)].sv;
        const int s = i;  // shadowed lights come first
        const int size = m.slotSize[s];
        fb.lightShadow[i][0] = sv.maxSlope;
        fb.lightShadow[i][1] = std::clamp(l.shadowStrength, 0.0f, 1.0f);
        // The softness is given in texels and becomes a distance in uv: 2 texels on a 2048 map are
        // about 0.001.
        fb.lightShadow[i][2] = l.shadowSoftness / float(size);
        fb.lightShadow[i][3] = sv.normalOffset;
        // Clip space runs from -1 to 1, while texture coordinates and stored depth run from 0 to
        // 1. Halving and adding 0.5 takes -1 to 0, 0 to 0.5 and 1 to 1.
        Matrix4x4 bias = Matrix4x4::TRS({0.5f, 0.5f, 0.5f}, Quaternion::identity(), {0.5f, 0.5f, 0.5f});
        CopyMatrix(fb.shadowMatrix[s], bias * sv.viewProj);
        // Counts the maps in use. shadowRedraws below counts those that really had to be drawn.
        ++stats_.shadowPasses;

        // A map drawn from the same light and the same casters in the same places is still right:
        // a still scene (most frames of a posing session) draws its shadows once.
        const std::uint64_t key = ShadowKey(sv.viewProj, size, opaque);
        // The maps are shared by all the cameras. A second camera with the same casters reuses
        // them, and one with others may overwrite them, since the earlier view has already been
        // drawn by then.
        if (key == m.slotKey[s]) continue;
        m.slotKey[s] = key;
        ++stats_.shadowRedraws;
        glBindFramebuffer(GL_FRAMEBUFFER, m.shadowFbo[s]);
        glViewport(0, 0, size, size);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // Thin fingers need both faces; the slope-scaled offset keeps the surface from shadowing itself.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        // Starts at -1 for each map, so the first draw sends this light's matrix even if the
        // program was already bound for the previous light. The matrix is kept per program, so a
        // switch between rigid and skinned sends it again.
        int bound = -1;
        for (const Prepared& p : opaque) {
            if (!p.item->castShadows) continue;
            const Program& prog = m.shadow[p.skinned ? 1 : 0];
            if (bound != int(p.skinned)) {
                glUseProgram(prog.id);
                glUniformMatrix4fv(prog.lightViewProj, 1, GL_FALSE, sv.viewProj.data());
                bound = int(p.skinned);
                ++stats_.programChanges;
            }
            if (p.skinned)
                BindBones(m.bonesUbo, p.item->skin);
            else
                glUniformMatrix4fv(prog.model, 1, GL_FALSE, p.item->localToWorld.data());
            glBindVertexArray(p.mesh->vao);
            auto [first, count] = p.mesh->sub[std::size_t(p.item->submesh)];
            // GL wants the start as a byte offset, and an index has 4 bytes: index 300 is byte
            // 1200.
            glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(std::size_t(first) * 4));
            ++stats_.drawCalls;
            stats_.triangles += int(count / 3);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    fb.viewport[0] = view.viewport.x, fb.viewport[1] = view.viewport.y;
    // Kept at 1 or more, so that a division by the viewport size has no zero in it.
    fb.viewport[2] = std::max(1.0f, view.viewport.width),
    fb.viewport[3] = std::max(1.0f, view.viewport.height);
    fb.info[0] = float(lightCount);
    // Sent only now, because the loop above filled in the lights and the shadow matrices. The
    // programs of the view read it through the fixed binding point.
    glBindBuffer(GL_UNIFORM_BUFFER, m.frameUbo);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &fb);
    m.clipNear = view.nearClip, m.clipFar = view.farClip, m.clipOrtho = view.orthographic ? 1.0f : 0.0f;

    // 3. The view itself.
    glBindFramebuffer(GL_FRAMEBUFFER, m.sceneFbo);
    int vx = int(std::lround(view.viewport.x)), vy = int(std::lround(view.viewport.y));
    int vw = int(std::lround(view.viewport.width)), vh = int(std::lround(view.viewport.height));
    // A camera without any area ends here, before it could touch the scene target.
    if (vw <= 0 || vh <= 0) return;
    glViewport(vx, vy, vw, vh);
    // Clears ignore the viewport but obey the scissor. Without it, a camera that covers part of
    // the screen would wipe the pictures of the others.
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, both);
    glDepthMask(GL_TRUE);
    if (view.clearColor) {
        const float bg[4] = {view.background.r, view.background.g, view.background.b, 1};
        const float flat[4] = {0.5f, 0.5f, 1.0f, 0.0f};
        glClearBufferfv(GL_COLOR, 0, bg);
        glClearBufferfv(GL_COLOR, 1, flat);
    }
    if (view.clearDepth) glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
    // The shadow passes are over, so the maps may be sampled now. All are bound, whether or not
    // this view uses them, because the programs' shadow samplers point at these units.
    for (int s = 0; s < kMaxShadows; ++s) {
        glActiveTexture(GL_TEXTURE0 + GLenum(s));
        glBindTexture(GL_TEXTURE_2D, m.shadowTex[s]);
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Fronts run clockwise in our left-handed scene; a mirrored projection swaps that.
    const GLenum front = view.invertCulling ? GL_CCW : GL_CW;
    glFrontFace(front);

    // What is bound is tracked for this view only, as other passes bind programs of their own in
    // between.
    const Program* current = nullptr;
    const Material* currentMat = nullptr;
    auto programFor = [&](const Prepared& p, bool outline) {
        return m.GetProgram(ShaderKind(p.kind), p.skinned, outline, lightCount, shadowCount);
    };
    auto applyMaterial = [&](const Program& prog, const Material& mat) {
        const auto& props = mat.shader().properties();
        int unit = kFirstMaterialUnit;
        for (std::size_t i = 0; i < props.size() && i < prog.props.size(); ++i) {
            const Material::Slot& s = mat.slots()[i];
            GLint loc = prog.props[i];
            switch (props[i].type) {
                case PropertyType::Color:
                    if (loc >= 0) glUniform4f(loc, s.color.r, s.color.g, s.color.b, s.color.a);
                    break;
                case PropertyType::Float:
                case PropertyType::Range:
                    if (loc >= 0) glUniform1f(loc, s.value);
                    break;
                case PropertyType::Texture:
                    if (loc >= 0) {
                        // The unit is chosen first because ResolveTexture may bind while
                        // uploading, and on another unit it would push out a shadow map or an
                        // earlier texture.
                        glActiveTexture(GL_TEXTURE0 + GLenum(unit++));
                        glBindTexture(GL_TEXTURE_2D, ResolveTexture(m, serial(), s.texture.get()));
                    }
                    break;
            }
        }
        ++stats_.materialChanges;
    };
    auto draw = [&](const Prepared& p, const Program* progPtr) {
        if (!progPtr) return;  // failed to build: logged once
        const Program& prog = *progPtr;
        if (&prog != current) {
            glUseProgram(prog.id);
            current = &prog;
            // Uniforms belong to the program, so after a switch the same material has to be sent
            // again.
            currentMat = nullptr;
            ++stats_.programChanges;
        }
        if (p.material != currentMat) {
            applyMaterial(prog, *p.material);
            currentMat = p.material;
        }
        if (p.skinned) {
            BindBones(m.bonesUbo, p.item->skin);
        } else {
            glUniformMatrix4fv(prog.model, 1, GL_FALSE, p.item->localToWorld.data());
            // The inverse transpose keeps normals at right angles to stretched surfaces. With a
            // scale of (2, 1, 1) a normal's x is halved, where the model matrix would double it.
            Matrix4x4 nm = p.item->localToWorld.inverse().transpose();
            glUniformMatrix4fv(prog.normalMatrix, 1, GL_FALSE, nm.data());
        }
        // Sent for every item, since two items may share program and material and still differ in
        // this.
        glUniform1f(prog.receive, p.item->receiveShadows ? 1.0f : 0.0f);
        glBindVertexArray(p.mesh->vao);
        auto [first, count] = p.mesh->sub[std::size_t(p.item->submesh)];
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::size_t(first) * 4));
        ++stats_.drawCalls;
        stats_.triangles += int(count / 3);
    };
    for (const Prepared& p : opaque) {
        draw(p, programFor(p, false));
        if (ShaderKind(p.kind) == ShaderKind::Toon) {
            // The outline is the back faces pushed out: only its rim shows around the silhouette.
            glCullFace(GL_FRONT);
            draw(p, programFor(p, true));
            glCullFace(GL_BACK);
        }
    }
    if (!blended.empty()) {
        // Transparent surfaces leave the normal target alone, so filters that read normals see the
        // opaque surface behind them. GL wants attachment 1 in second place or nothing there,
        // hence the pair.
        const GLenum colorOnly[2] = {GL_COLOR_ATTACHMENT0, GL_NONE};
        glDrawBuffers(2, colorOnly);
        glEnable(GL_BLEND);
        // Alpha has its own factors so that it adds up as coverage: 0.5 over an opaque pixel gives
        // 0.5 + 1 * 0.5 = 1. With the colour factors it would drop to 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The depth test stays on, so opaque surfaces still hide transparent ones, but those do
        // not hide each other.
        glDepthMask(GL_FALSE);
        for (const Prepared& p : blended) draw(p, programFor(p, false));
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDrawBuffers(2, both);
    }
    glBindVertexArray(0);
    // The scissor and culling would otherwise cut into the full-screen passes that follow.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void GlesDevice::ApplyFilters(const FilterSettings& filters) {
    Impl& m = *impl_;
    if (!m.frameOpen || !filters.any()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glViewport(0, 0, m.tw, m.th);
    glBindVertexArray(m.emptyVao);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m.sceneDepth);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, m.sceneNormal);
    // Each filter reads the result of the one before and writes to the other target, since GL does
    // not define the result of sampling a texture that is being drawn to. Three filters go scene
    // to ping, ping to pong, pong to ping.
    GLuint src = m.sceneColor;
    Target* dst = &m.ping;
    // Filters run in the order of the enum, whatever order they were switched on in.
    for (int f = 0; f < int(FilterKind::Count); ++f) {
        if (!filters.enabled[f]) continue;
        const auto& fp = m.filters[f];
        glBindFramebuffer(GL_FRAMEBUFFER, dst->fbo);
        glUseProgram(fp.id);
        glUniform2f(fp.texel, 1.0f / float(m.tw), 1.0f / float(m.th));
        glUniform2f(fp.size, float(m.tw), float(m.th));
        glUniform4f(fp.clip, m.clipNear, m.clipFar, m.clipOrtho, 0);
        // Fisheye and Crease have a strength of their own; the rest get 1.
        float param = FilterKind(f) == FilterKind::Fisheye  ? filters.fisheyeAmount
                      : FilterKind(f) == FilterKind::Crease ? filters.creaseStrength
                                                            : 1.0f;
        glUniform4f(fp.params, param, 0, 0, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, src);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.filterPasses;
        src = dst->color;
        // Written after each pass, so at the end these name the target of the last filter that
        // ran.
        m.filteredFbo = dst->fbo;
        m.filteredTex = dst->color;
        dst = dst == &m.ping ? &m.pong : &m.ping;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

namespace {
// Fills the current viewport of the bound framebuffer with the texture, stretching it if the sizes
// differ. The caller binds the target and turns off blending, depth test and scissor first.
void DrawCopy(const GlesDevice::Impl& m, GLuint tex) {
    glUseProgram(m.copy);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform1i(m.copyTex, 0);
    glBindVertexArray(m.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}
}  // namespace

void GlesDevice::DrawUi(const UiBatch& batch) {
    Impl& m = *impl_;
    if (!m.frameOpen) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // The first call in a frame copies the filtered picture, even for an empty batch. Further
    // calls draw on top of it, so several batches can follow each other.
    if (!m.uiDrawn) {
        glBindFramebuffer(GL_FRAMEBUFFER, m.final_.fbo);
        glViewport(0, 0, m.tw, m.th);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        DrawCopy(m, m.filteredTex);
        m.uiDrawn = true;
    }
    if (batch.empty()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, m.final_.fbo);
    glViewport(0, 0, m.tw, m.th);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m.ui);
    glUniform2f(m.uiScreen, float(m.tw), float(m.th));
    glBindVertexArray(m.uiVao);
    // The vertex array brings its index buffer along but not the GL_ARRAY_BUFFER binding, so the
    // vertex buffer is bound by hand for the upload.
    glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.vertices().size() * sizeof(UiVertex)),
                 batch.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batch.indices().size() * sizeof(std::uint32_t)),
                 batch.indices().data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const UiCommand& c : batch.commands()) {
        if (c.indexCount == 0) continue;
        if (c.clipped) {
            // The rectangle is rounded outward and cut to the screen, so pixels it covers in part
            // stay visible: 10.4 to 20.2 becomes 10 to 21. An empty result is skipped, as
            // glScissor rejects negative sizes.
            int x0 = std::max(0, int(std::floor(c.clip.xMin()))),
                y0 = std::max(0, int(std::floor(c.clip.yMin())));
            int x1 = std::min(m.tw, int(std::ceil(c.clip.xMax()))),
                y1 = std::min(m.th, int(std::ceil(c.clip.yMax())));
            if (x1 <= x0 || y1 <= y0) continue;
            glEnable(GL_SCISSOR_TEST);
            glScissor(x0, y0, x1 - x0, y1 - y0);
        } else {
            // The scissor of the previous command would otherwise stay in force for this one.
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, ResolveTexture(m, serial(), c.texture.get()));
        glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(std::size_t(c.firstIndex) * 4));
        ++stats_.uiDrawCalls;
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void GlesDevice::EndFrame() {
    Impl& m = *impl_;
    if (!m.frameOpen) return;
    // Closed before presenting, so drawing calls that come late are ignored until the next
    // BeginFrame.
    m.frameOpen = false;
    m.hasFrame = true;
    if (context_.hasWindow()) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Uses the window's size and not the targets', so a picture that was limited by the GPU is
        // stretched to fill the window.
        glViewport(0, 0, context_.width(), context_.height());
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        // final_ holds this frame's picture only if DrawUi ran; otherwise it may still show an
        // older one.
        DrawCopy(m, m.uiDrawn ? m.final_.color : m.filteredTex);
    }
    // Called without a window too; the copy above is the only step left out then.
    context_.Present();
}

Image GlesDevice::ReadFrame(bool includeUi) {
    Impl& m = *impl_;
    // A refused BeginFrame changes neither the targets nor hasFrame, so the last finished picture
    // can still be read. During an open frame this returns what has been drawn so far.
    if (!m.hasFrame && !m.frameOpen) {
        Log::Warning("GlesDevice::ReadFrame: no frame has been drawn yet");
        return {};
    }
    if (!context_.MakeCurrent()) return {};
    // If no UI was drawn, the filtered picture is the full one, and it is returned for either
    // value of includeUi.
    GLuint fbo = includeUi && m.uiDrawn ? m.final_.fbo : m.filteredFbo;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // OpenGL ES guarantees reading RGBA bytes from such a target but not RGB, so all four channels
    // are read and alpha is left out in the copy below.
    Image rgba(m.tw, m.th, PixelFormat::RGBA8);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m.tw, m.th, GL_RGBA, GL_UNSIGNED_BYTE, rgba.pixels().data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    Image out(m.tw, m.th, PixelFormat::RGB8);
    for (int y = 0; y < m.th; ++y) {
        const std::uint8_t* s = rgba.row(m.th - 1 - y);  // GL reads bottom row first
        std::uint8_t* d = out.row(y);
        for (int x = 0; x < m.tw; ++x)
            d[x * 3] = s[x * 4], d[x * 3 + 1] = s[x * 4 + 1], d[x * 3 + 2] = s[x * 4 + 2];
    }
    return out;
}

}  // namespace dx
