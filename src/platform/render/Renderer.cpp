// The OpenGL side of drawing. Sections:
//   shaders            the mesh, water and sprite programs
//   GL helpers         programs, buffers, textures
//   Impl               window, context, caches
//   culling            frustum tests, headless too
//   drawing            per camera: meshes, shadows, water, world sprites; then screen canvases
//   events, capture    the temporary event pump, screenshots
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/DrawListSource.h"
#include "platform/render/JoystickDrawing.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/WaterSurface.h"

namespace Platform {

namespace {

uint64_t gCullPass = 0;
// Bounding radius on screen, in pixels, under which a mesh is drawn with its light variant.
constexpr float kLowDetailPixels = 34.0f;
Renderer* gInstance = nullptr;

// ---------------------------------------------------------------- shaders

// The mesh shaders are compiled once per variant (FLAT: face normals from screen derivatives;
// TEXTURED; SHADING 0 toon, 1 soft, 2 unlit) rather than branching on uniforms: a software
// rasteriser runs both sides of a branch for every pixel, so a branch costs what its two sides do.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
#if !FLAT
out vec3 vNormal;
#endif
out vec4 vColor;
#if TEXTURED
out vec2 vUv;
#endif
out vec3 vWorld;
void main() {
    mat4 M = mat4(iM0, iM1, iM2, iM3);
    vec4 w = M * vec4(aPos, 1.0);
    vWorld = w.xyz;
#if !FLAT
    // Inverse-transpose of a TRS matrix: divide by the squared axis scales.
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vNormal = mat3(M) * (aNormal / max(s2, vec3(1e-8)));
#endif
    vColor = vec4(aColor.rgb * mix(vec3(1.0), iColor.rgb, aColor.a), iColor.a);
#if TEXTURED
    vUv = aUv;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kMeshFragment = R"(
#if !FLAT
in vec3 vNormal;
#endif
in vec4 vColor;
#if TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
in vec3 vWorld;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 oColor;
void main() {
    vec3 toCam = uCamPos - vWorld;
    float d = length(toCam);
    vec3 c = vColor.rgb;
#if TEXTURED
    c *= texture(uTex, vUv).rgb;
#endif
#if SHADING != 2
    vec3 V = toCam / max(d, 1e-4);
#if FLAT
    // The face's own normal, turned toward the viewer (back faces are culled).
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(n, V) < 0.0) n = -n;
#else
    vec3 n = normalize(vNormal);
#endif
    float ndl = -dot(n, uLightDir);
#if SHADING == 0
    float lit = smoothstep(-0.02, 0.1, ndl) * 0.8 + smoothstep(0.55, 0.7, ndl) * 0.2;
#else
    float lit = clamp(ndl * 0.6 + 0.4, 0.0, 1.0);
#endif
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    c *= ambient * 0.62 + uLightColor * lit * 0.58;
    float r = 1.0 - max(dot(n, V), 0.0);
    r *= r;
    c += r * r * 0.18 * uSky;
#endif
    if (uFog.y > uFog.x) c = mix(c, uFogColor, clamp((d - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0));
    oColor = vec4(c, vColor.a);
}
)";

// The sea. Everything that varies slowly over a grid cell is done per vertex (colour, fresnel,
// fog, opacity, the ripple phases, which are linear in the position and so interpolate exactly);
// the pixel shader only shapes the ripple bands and the sun's glint. On a software rasteriser
// the sea covers most of the screen, so each pixel operation saved counts.
const char* kWaterVertex = R"(#version 330 core
layout(location = 0) in vec2 aGrid;
uniform mat4 uViewProj;
uniform vec3 uCenter;
uniform float uSize;
uniform float uTime;
uniform vec3 uWave;  // height, wave number k, speed
uniform vec3 uDeep;
uniform vec3 uShallow;
uniform vec3 uSky;
uniform vec3 uLightDir;
uniform vec3 uCamPos;
uniform vec2 uFog;
uniform float uOpacity;
out vec3 vBase;
out vec3 vFoam;
out vec3 vNormal;
out vec3 vHalf;
out vec4 vPhase;
out vec2 vGlintAlpha;
uniform vec3 uFoam;
uniform vec3 uFogColor;
void main() {
    vec2 p = uCenter.xz + aGrid * uSize;
    float k = uWave.y;
    float t = uTime * uWave.z * k;
    float a1 = p.x * k * 0.8 + p.y * k * 0.6 + t;
    float a2 = p.x * k * -0.45 + p.y * k * 1.1 + t * 1.3;
    float a3 = p.x * k * 1.9 - p.y * k * 0.4 + t * 1.9;
    float h = sin(a1) * 0.5 + sin(a2) * 0.3 + sin(a3) * 0.2;
    vec2 g = cos(a1) * 0.5 * vec2(0.8, 0.6) * k + cos(a2) * 0.3 * vec2(-0.45, 1.1) * k + cos(a3) * 0.2 * vec2(1.9, -0.4) * k;
    g *= uWave.x;
    vec3 world = vec3(p.x, uCenter.y + h * uWave.x, p.y);
    vec3 n = normalize(vec3(-g.x, 1.0, -g.y));
    vec3 toCam = uCamPos - world;
    float dist = length(toCam);
    vec3 V = toCam / max(dist, 1e-4);
    float f = 1.0 - max(dot(n, V), 0.0);
    float fres = f * f * f;
    vec3 base = mix(mix(uDeep, uShallow, 0.25 + 0.45 * (h * 0.5 + 0.5)), uSky, fres * 0.45);
    // The fog is linear in the colour, so it is applied here to the three terms the pixel adds up:
    // fogged base + ripple x foam step + glint x glint weight.
    float fog = uFog.y > uFog.x ? clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
    vBase = mix(base, uFogColor, fog);
    vFoam = (uFoam - base) * (0.28 * (1.0 - fog));
    vNormal = n;
    vHalf = normalize(V - uLightDir);
    // Three crossing wave trains drifting with time, and a slow wobble of the third.
    vPhase = vec4(dot(p, vec2(0.93, 0.37)) * 0.366 + uTime * 0.143, dot(p, vec2(-0.52, 0.85)) * 0.318 - uTime * 0.111,
                  dot(p, vec2(0.21, -0.98)) * 0.46 + uTime * 0.175, p.x * 0.111);
    vGlintAlpha = vec2(0.55 * (1.0 - fog), uOpacity + fres * (1.0 - uOpacity));
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

const char* kWaterFragment = R"(#version 330 core
in vec3 vBase;
in vec3 vFoam;
in vec3 vNormal;
in vec3 vHalf;
in vec4 vPhase;
in vec2 vGlintAlpha;
out vec4 oColor;
// A triangle wave of period 1 between -1 and 1, shaped like a sine (no transcendentals).
float tw(float x) {
    float t = abs(fract(x) - 0.5) * 4.0 - 1.0;
    return t * (1.5 - 0.5 * t * t);
}
void main() {
    // The sum of the wave trains is an irregular pattern; the thin bands near one level read as
    // glints on a choppy sea.
    float p = (tw(vPhase.x) + tw(vPhase.y) + tw(vPhase.z + tw(vPhase.w) * 0.24)) * (1.0 / 3.0);
    float ripple = clamp(min((p - 0.52) * 12.5, (0.8 - p) * 7.0), 0.0, 1.0);
    // The sun's glint: (n . h)^256 by repeated squaring.
    float s = max(dot(vNormal, vHalf), 0.0);
    s *= s; s *= s; s *= s; s *= s; s *= s; s *= s; s *= s; s *= s;
    oColor = vec4(vBase + vFoam * ripple + vec3(s * vGlintAlpha.x), min(vGlintAlpha.y + ripple * 0.25, 1.0));
}
)";

const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aParams;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
out vec2 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// Sprites and text in one program (TEXT 1), and a program for sprites alone (TEXT 0) for the runs
// that hold no text (shadows, lines, particles): a software rasteriser pays for both sides of the
// branch on every pixel, and those runs cover many.
const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vParams;
uniform sampler2D uAtlas;
uniform sampler2D uFont;
out vec4 oColor;
void main() {
#if TEXT
    if (vParams.x < 0.5) {
        oColor = texture(uAtlas, vUv) * vColor;
    } else {
        float d = texture(uFont, vUv).r;
        float w = max(fwidth(d) * 0.7, 0.002);
        float edge = vParams.x < 1.5 ? 0.5 : 0.5 - vParams.y;
        oColor = vec4(vColor.rgb, vColor.a * smoothstep(edge - w, edge + w, d));
    }
#else
    oColor = texture(uAtlas, vUv) * vColor;
#endif
    if (oColor.a < 0.003) discard;
}
)";

// ---------------------------------------------------------------- GL helpers

GLuint Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Program(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
};

struct InstanceData {
    float m[16];
    float color[4];
};

struct BatchKey {
    uint64_t mesh;
    const TextureImage* texture;
    int shading;
    bool operator<(const BatchKey& o) const {
        if (mesh != o.mesh) return mesh < o.mesh;
        if (texture != o.texture) return texture < o.texture;
        return shading < o.shading;
    }
};

struct Batch {
    const Mesh* mesh = nullptr;
    std::vector<InstanceData> instances;
};

// A plane's distance test for an axis-aligned box (positive vertex).
bool BoxOutside(const float plane[4], const Bounds& b) {
    float d = plane[0] * b.center.x + plane[1] * b.center.y + plane[2] * b.center.z + plane[3];
    float r = std::fabs(plane[0]) * b.extents.x + std::fabs(plane[1]) * b.extents.y +
              std::fabs(plane[2]) * b.extents.z;
    return d + r < 0;
}

void FrustumPlanes(const Matrix4& m, float planes[6][4]) {
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 2; ++s) {
            float* p = planes[i * 2 + s];
            float sign = s == 0 ? 1.0f : -1.0f;
            for (int c = 0; c < 4; ++c) p[c] = m.At(3, c) + sign * m.At(i, c);
        }
}

}  // namespace

// ---------------------------------------------------------------- Impl

struct Renderer::Impl {
    RendererOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool sdlVideo = false;
    bool ready = false;
    bool finishEachFrame = false;
    bool passTiming = false;
    Renderer::PassTimes passTimes;
    std::chrono::steady_clock::time_point passMark;

    GLuint waterProgram = 0, spriteProgram = 0, imageProgram = 0;
    // Mesh shader variants by [flat][textured][shading]; compiled when first drawn, 0 until then.
    GLuint meshPrograms[2][2][3] = {};
    bool meshProgramFailed = false;
    GLuint instanceVbo = 0;
    GLuint spriteVao = 0, spriteVbo = 0;
    GLuint waterVao = 0, waterVbo = 0, waterIbo = 0;
    GLsizei waterIndexCount = 0;
    int waterResolution = 0;
    GLuint atlasTexture = 0, fontTexture = 0;
    uint64_t fontVersion = 0;
    std::map<const TextureImage*, GLuint> textures;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::map<std::string, GLint> uniformCache;

    uint64_t frame = 0;
    int drawCalls = 0, instances = 0, visible = 0, triangles = 0;
    std::string screenshotPath;
    bool captureNext = false;
    std::vector<uint8_t> capture;
    int captureW = 0, captureH = 0;

    ~Impl() { Close(); }

    // Pass timing: the time since the last mark goes to `slot` once the GL work is done.
    void StartPasses() {
        if (!passTiming) return;
        passTimes = {};
        passMark = std::chrono::steady_clock::now();
    }
    void MarkPass(double Renderer::PassTimes::*slot, bool finish = true) {
        if (!passTiming) return;
        if (finish) glFinish();
        auto now = std::chrono::steady_clock::now();
        passTimes.*slot += std::chrono::duration<double, std::milli>(now - passMark).count();
        passMark = now;
    }

    void Close() {
        if (context) {
            for (auto& [uid, g] : meshes) {
                glDeleteVertexArrays(1, &g.vao);
                glDeleteBuffers(1, &g.vbo);
                glDeleteBuffers(1, &g.ibo);
            }
            meshes.clear();
            for (auto& [img, tex] : textures) glDeleteTextures(1, &tex);
            textures.clear();
            GLuint bufs[] = {instanceVbo, spriteVbo, waterVbo, waterIbo};
            glDeleteBuffers(4, bufs);
            GLuint vaos[] = {spriteVao, waterVao};
            glDeleteVertexArrays(2, vaos);
            GLuint texs[] = {atlasTexture, fontTexture};
            glDeleteTextures(2, texs);
            for (auto& byTex : meshPrograms)
                for (auto& byShading : byTex)
                    for (GLuint& prog : byShading) glDeleteProgram(prog);
            glDeleteProgram(waterProgram);
            glDeleteProgram(spriteProgram);
            glDeleteProgram(imageProgram);
            SDL_GL_DeleteContext(context);
            context = nullptr;
        }
        if (window) {
            SDL_DestroyWindow(window);
            window = nullptr;
        }
        if (sdlVideo) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            sdlVideo = false;
        }
        ready = false;
    }

    GLuint MeshProgram(bool flat, bool textured, int shading, std::string& error) {
        shading = std::clamp(shading, 0, 2);
        GLuint& prog = meshPrograms[flat][textured][shading];
        if (prog) return prog;
        std::string head = "#version 330 core\n#define FLAT " + std::to_string(flat ? 1 : 0) +
                           "\n#define TEXTURED " + std::to_string(textured ? 1 : 0) + "\n#define SHADING " +
                           std::to_string(shading) + "\n";
        std::string vs = head + kMeshVertex, fs = head + kMeshFragment;
        prog = Program(vs.c_str(), fs.c_str(), error);
        return prog;
    }

    GLint U(GLuint program, const char* name) {
        std::string key = std::to_string(program) + ":" + name;
        auto it = uniformCache.find(key);
        if (it != uniformCache.end()) return it->second;
        GLint loc = glGetUniformLocation(program, name);
        uniformCache[key] = loc;
        return loc;
    }

    void UpdateScreenSize() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        if (w > 0 && h > 0) Screen::SetSize(w, h);
    }

    bool Open(std::string& error) {
        if (options.headless) return true;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("SDL video can't start: ") + SDL_GetError();
            return false;
        }
        sdlVideo = true;
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.hiddenWindow) flags |= SDL_WINDOW_HIDDEN;
        for (int attempt = 0; attempt < 2 && !window; ++attempt) {
            bool ms = attempt == 0 && options.msaa > 1;
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, ms ? 1 : 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, ms ? options.msaa : 0);
            window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
            if (window) {
                context = SDL_GL_CreateContext(window);
                if (!context) {
                    SDL_DestroyWindow(window);
                    window = nullptr;
                }
            }
        }
        if (!window || !context) {
            error = std::string("no OpenGL 3.3 window: ") + SDL_GetError();
            Close();
            return false;
        }
        SDL_GL_MakeCurrent(window, context);
        SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
        if (epoxy_gl_version() < 33) {
            error = "OpenGL 3.3 is not available (got " + std::to_string(epoxy_gl_version()) + ")";
            Close();
            return false;
        }
        // The common variant now, so a broken shader stops the start.
        if (MeshProgram(true, false, 0, error)) waterProgram = Program(kWaterVertex, kWaterFragment, error);
        const std::string textSprites = std::string("#version 330 core\n#define TEXT 1\n") + kSpriteFragment;
        const std::string plainSprites = std::string("#version 330 core\n#define TEXT 0\n") + kSpriteFragment;
        if (waterProgram) spriteProgram = Program(kSpriteVertex, textSprites.c_str(), error);
        if (spriteProgram) imageProgram = Program(kSpriteVertex, plainSprites.c_str(), error);
        if (!imageProgram) {
            error = "shader error: " + error;
            Close();
            return false;
        }
        glGenBuffers(1, &instanceVbo);
        glGenVertexArrays(1, &spriteVao);
        glGenBuffers(1, &spriteVbo);
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                              reinterpret_cast<void*>(offsetof(DrawVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                              reinterpret_cast<void*>(offsetof(DrawVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(DrawVertex),
                              reinterpret_cast<void*>(offsetof(DrawVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                              reinterpret_cast<void*>(offsetof(DrawVertex, mode)));
        glBindVertexArray(0);

        const SpriteAtlas& atlas = SpriteAtlas::Get();
        glGenTextures(1, &atlasTexture);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The levels come made: the driver's own mipmap generation costs a software rasteriser a
        // shader of its own at start.
        for (size_t level = 0; level < atlas.Levels().size(); ++level)
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8,
                         std::max(1, atlas.Width() >> level), std::max(1, atlas.Height() >> level), 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, atlas.Levels()[level].data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenTextures(1, &fontTexture);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Storage until a list brings its glyph picture, so the text program never samples an
        // incomplete texture.
        const uint8_t blank = 0;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);
        UpdateScreenSize();
        ready = true;
        Log::Info(std::string("Renderer: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                  " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        return true;
    }

    // A list's glyph picture, when it differs from the one on the GPU. Glyphs baked while the
    // list was built must be there before it is drawn, or a label met for the first time misses
    // them (a count shown as "/7").
    void UploadGlyphs(const DrawTexture& glyphs) {
        if (!glyphs.pixels || glyphs.version == fontVersion) return;
        fontVersion = glyphs.version;
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, glyphs.size, glyphs.size, 0, GL_RED, GL_UNSIGNED_BYTE,
                     glyphs.pixels);
    }

    // The engine's systems that fill draw lists, in system order; found again each frame.
    std::vector<DrawListSource*> sources;
    void FindSources() {
        sources.clear();
        if (Engine* engine = Engine::Current())
            for (EngineSystem* system : engine->Systems())
                if (auto* source = dynamic_cast<DrawListSource*>(system)) sources.push_back(source);
    }
    bool DrawnBySource(const Component& c) const {
        for (const DrawListSource* source : sources)
            if (source->DrawsInside(c)) return true;
        return false;
    }

    GLuint Texture(const TextureImage* img) {
        auto it = textures.find(img);
        if (it != textures.end()) return it->second;
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img->pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        textures[img] = t;
        return t;
    }

    GpuMesh& Upload(const Mesh* m) {
        GpuMesh& g = meshes[m->Uid()];
        g.lastUsed = frame;
        if (g.vao && g.version == m->Version()) return g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            const GLsizei stride = 12 * sizeof(float);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(3 * sizeof(float)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(6 * sizeof(float)));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(10 * sizeof(float)));
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            for (int i = 0; i < 5; ++i) {
                glEnableVertexAttribArray(static_cast<GLuint>(4 + i));
                glVertexAttribPointer(static_cast<GLuint>(4 + i), 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                      reinterpret_cast<void*>(static_cast<size_t>(i) * 4 * sizeof(float)));
                glVertexAttribDivisor(static_cast<GLuint>(4 + i), 1);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            glBindVertexArray(0);
        }
        std::vector<float> v;
        v.reserve(m->VertexCount() * 12);
        for (size_t i = 0; i < m->VertexCount(); ++i) {
            const Vector3& p = m->positions[i];
            const Vector3& n = m->normals[i];
            const Color& c = m->colors[i];
            const Vector2& uv = m->uvs[i];
            v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                     GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices.size() * sizeof(uint32_t)),
                     m->indices.data(), GL_DYNAMIC_DRAW);
        glBindVertexArray(0);
        g.indexCount = static_cast<GLsizei>(m->indices.size());
        g.version = m->Version();
        return g;
    }

    void ReleaseUnusedMeshes() {
        // Deformed copies of destroyed renderers: drop what was not drawn for a while.
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (frame - it->second.lastUsed > 120) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    void EnsureWaterGrid(int resolution) {
        resolution = std::clamp(resolution, 8, 400);
        if (waterVao && waterResolution == resolution) return;
        if (!waterVao) {
            glGenVertexArrays(1, &waterVao);
            glGenBuffers(1, &waterVbo);
            glGenBuffers(1, &waterIbo);
        }
        waterResolution = resolution;
        std::vector<float> v;
        std::vector<uint32_t> idx;
        int n = resolution;
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x)
                v.insert(v.end(), {static_cast<float>(x) / n - 0.5f, static_cast<float>(z) / n - 0.5f});
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                uint32_t a = static_cast<uint32_t>(z * (n + 1) + x), r = static_cast<uint32_t>(n + 1);
                idx.insert(idx.end(), {a, a + r, a + r + 1, a, a + r + 1, a + 1});
            }
        glBindVertexArray(waterVao);
        glBindBuffer(GL_ARRAY_BUFFER, waterVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, waterIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        waterIndexCount = static_cast<GLsizei>(idx.size());
    }

    // ------------------------------------------------------------ culling

    struct CameraPlanes {
        float p[6][4];
    };
    std::vector<CameraPlanes> cullPlanes;
    void Cull() {
        ++gCullPass;
        visible = 0;
        // Each camera's planes once per pass, not once per renderer.
        cullPlanes.resize(Camera::Enabled().size());
        for (size_t i = 0; i < cullPlanes.size(); ++i)
            FrustumPlanes(Camera::Enabled()[i]->ViewProjection(), cullPlanes[i].p);
        for (MeshRenderer* r : MeshRenderer::Enabled()) {
            if (!r->GetMesh()) continue;
            Bounds b = r->WorldBounds();
            for (const CameraPlanes& planes : cullPlanes) {
                bool out = false;
                for (auto& p : planes.p) out |= BoxOutside(p, b);
                if (!out) {
                    r->MarkVisible(gCullPass);
                    ++visible;
                    break;
                }
            }
        }
    }

    // ------------------------------------------------------------ drawing

    void SetLightUniforms(GLuint p, const Camera* cam) {
        const Light* light = Light::Main();
        Vector3 dir = light ? light->GetTransform()->Forward() : Vector3(0.3f, -0.8f, 0.5f).Normalized();
        Color lc = light ? light->color * light->intensity : Color(1, 0.97f, 0.9f);
        Color sky = light ? light->ambientSky : Color(0.62f, 0.72f, 0.86f);
        Color ground = light ? light->ambientGround : Color(0.42f, 0.4f, 0.36f);
        Vector3 cp = cam->GetTransform()->Position();
        glUniform3f(U(p, "uLightDir"), dir.x, dir.y, dir.z);
        glUniform3f(U(p, "uLightColor"), lc.r, lc.g, lc.b);
        glUniform3f(U(p, "uSky"), sky.r, sky.g, sky.b);
        glUniform3f(U(p, "uGround"), ground.r, ground.g, ground.b);
        glUniform3f(U(p, "uCamPos"), cp.x, cp.y, cp.z);
        glUniform3f(U(p, "uFogColor"), cam->fogColor.r, cam->fogColor.g, cam->fogColor.b);
        glUniform2f(U(p, "uFog"), cam->fogStart, cam->fogEnd);
    }

    // `withText`: the mesh may hold glyphs (else the sprite-only program draws it).
    void DrawSprites(const DrawList& mesh, const Matrix4& mvp, bool screen, bool withText = true) {
        if (mesh.vertices.empty()) return;
        if (withText) UploadGlyphs(mesh.glyphs);
        const GLuint program = withText ? spriteProgram : imageProgram;
        glUseProgram(program);
        glUniformMatrix4fv(U(program, "uMvp"), 1, GL_FALSE, mvp.m);
        glUniform1i(U(program, "uAtlas"), 0);
        if (withText) glUniform1i(U(program, "uFont"), 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(DrawVertex)),
                     mesh.vertices.data(), GL_STREAM_DRAW);
        std::vector<DrawList::Clip> clips = mesh.clips;
        if (clips.empty()) clips.push_back({0, false, {}, {}});
        for (size_t i = 0; i < clips.size(); ++i) {
            size_t first = clips[i].firstVertex;
            size_t end = i + 1 < clips.size() ? clips[i + 1].firstVertex : mesh.vertices.size();
            if (end <= first) continue;
            if (screen && clips[i].enabled) {
                glEnable(GL_SCISSOR_TEST);
                GLint x = static_cast<GLint>(std::floor(clips[i].min.x)),
                      y = static_cast<GLint>(std::floor(clips[i].min.y));
                glScissor(x, y, std::max(0, static_cast<GLint>(std::ceil(clips[i].max.x)) - x),
                          std::max(0, static_cast<GLint>(std::ceil(clips[i].max.y)) - y));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(end - first));
            ++drawCalls;
        }
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }

    // `plain` gets what holds no text (shadows, lines, particles), drawn first; `alpha` the world
    // canvases and labels, far to near, over it.
    void BuildWorldSprites(const Camera* cam, DrawList& plain, DrawList& alpha, DrawList& additive) {
        const SpriteAtlas& atlas = SpriteAtlas::Get();
        const Transform* ct = cam->GetTransform();
        Vector3 right = ct->Right(), up = ct->Up(), cp = ct->Position();
        // Round shadows on the water under floating things.
        const Light* light = Light::Main();
        const Sprite* shadow =
            light && !light->shadowSprite.empty() ? atlas.Find(light->shadowSprite) : nullptr;
        if (WaterSurface* water = WaterSurface::Main(); water && shadow) {
            float strength = light->shadowStrength;
            const Sprite& soft = *shadow;
            float level = water->GetTransform()->Position().y + 0.04f;
            const float pixelsPerUnitAtOne =
                static_cast<float>(Screen::Height()) * 0.5f /
                std::tan(std::clamp(cam->fieldOfView, 1.0f, 179.0f) * MathUtil::Deg2Rad * 0.5f);
            for (MeshRenderer* r : MeshRenderer::Enabled()) {
                if (!r->castShadow || !r->IsVisible()) continue;
                Bounds b = r->WorldBounds();
                // Shadows are blended quads, and hundreds of fish fill the screen with them: the
                // soft disc is kept to the size where its edge still shows (0.95 of the bounds), and
                // things drawn small enough for their light variant go without one.
                const float dist = std::max(Vector3::Distance(b.center, cp), 0.01f);
                if (b.extents.Magnitude() / dist * pixelsPerUnitAtOne < kLowDetailPixels) continue;
                float radius = std::max(b.extents.x, b.extents.z) * 0.95f;
                if (radius > 8.0f || b.Min().y > level + 6.0f || b.Max().y < level) continue;
                float a = strength * MathUtil::Clamp01(1.0f - (b.Min().y - level) / 6.0f);
                Vector3 c{b.center.x, level, b.center.z};
                Vector3 p[4] = {c + Vector3(-radius, 0, -radius), c + Vector3(-radius, 0, radius),
                                c + Vector3(radius, 0, radius), c + Vector3(radius, 0, -radius)};
                Vector2 uv[4] = {
                    {soft.u0, soft.v0}, {soft.u0, soft.v1}, {soft.u1, soft.v1}, {soft.u1, soft.v0}};
                plain.Quad(p, uv, DrawList::Pack(Color(0.02f, 0.12f, 0.25f, a)));
            }
        }
        const Sprite& white = atlas.White();
        for (LineRenderer* l : LineRenderer::Enabled()) {
            auto pts = l->WorldPoints();
            uint32_t col = DrawList::Pack(l->color);
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                Vector3 a = pts[i], b = pts[i + 1];
                Vector3 d = b - a;
                Vector3 side = Vector3::Cross(d, (a + b) * 0.5f - cp).Normalized() * (l->width * 0.5f);
                if (side.SqrMagnitude() == 0) continue;
                Vector3 p[4] = {a - side, b - side, b + side, a + side};
                Vector2 uv[4] = {
                    {white.u0, white.v0}, {white.u0, white.v1}, {white.u1, white.v1}, {white.u1, white.v0}};
                plain.Quad(p, uv, col);
            }
        }
        for (ParticleSystem* ps : ParticleSystem::Enabled()) {
            if (ps->ParticleCount() == 0 || DrawnBySource(*ps)) continue;
            const Sprite* s = atlas.Find(ps->sprite);
            if (!s) s = &white;
            DrawList& target = ps->additive ? additive : plain;
            for (const auto& p : ps->Particles()) {
                float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
                Color c = Color::Lerp(ps->startColor, ps->endColor, t);
                float h = p.size * (1 + (ps->endSizeScale - 1) * t) * 0.5f;
                float sn = std::sin(p.spin * MathUtil::Deg2Rad), cs = std::cos(p.spin * MathUtil::Deg2Rad);
                Vector3 rx = (right * cs + up * sn) * h, ry = (up * cs - right * sn) * h;
                Vector3 q[4] = {p.position - rx - ry, p.position - rx + ry, p.position + rx + ry,
                                p.position + rx - ry};
                Vector2 uv[4] = {{s->u0, s->v0}, {s->u0, s->v1}, {s->u1, s->v1}, {s->u1, s->v0}};
                target.Quad(q, uv, DrawList::Pack(c));
            }
        }
        // The interface's world lists (canvases and labels) over the scene's sprites.
        for (DrawListSource* source : sources) source->BuildWorld(*cam, alpha);
    }

    void DrawCamera(const Camera* cam, bool first) {
        int w = Screen::Width(), h = Screen::Height();
        glViewport(0, 0, w, h);
        glDepthMask(GL_TRUE);
        if (first) {
            glClearColor(cam->backgroundColor.r, cam->backgroundColor.g, cam->backgroundColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        Matrix4 vp = cam->ViewProjection();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Our triangles wind so that cross(b - a, c - a) points outward; in our left-handed view
        // space that is clockwise on screen.
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);

        // Opaque meshes, one instanced draw per mesh and material.
        std::map<BatchKey, Batch> batches;
        const Vector3 camPos = cam->GetTransform()->Position();
        // Pixels covered by one world unit at one unit of distance.
        const float pixelsPerUnitAtOne =
            static_cast<float>(h) * 0.5f /
            std::tan(std::clamp(cam->fieldOfView, 1.0f, 179.0f) * MathUtil::Deg2Rad * 0.5f);
        for (MeshRenderer* r : MeshRenderer::Enabled()) {
            if (!r->IsVisible()) continue;
            const Mesh* m = r->DrawnMesh();
            if (!m || m->indices.empty()) continue;
            // Small on screen: the light variant, if the mesh has one.
            if (const Mesh* low = m == r->GetMesh() ? MeshLibrary::FindLow(m) : nullptr) {
                Bounds wb = r->WorldBounds();
                float dist = std::max(Vector3::Distance(wb.center, camPos), 0.01f);
                if (wb.extents.Magnitude() / dist * pixelsPerUnitAtOne < kLowDetailPixels) m = low;
            }
            const TextureImage* tex = r->texture.empty() ? nullptr : TextureLibrary::Find(r->texture);
            Batch& b = batches[{m->Uid(), tex, static_cast<int>(r->shading)}];
            b.mesh = m;
            InstanceData inst;
            Matrix4 mw = r->LocalToWorld();
            std::copy(mw.m, mw.m + 16, inst.m);
            inst.color[0] = r->color.r, inst.color[1] = r->color.g, inst.color[2] = r->color.b,
            inst.color[3] = 1.0f;
            b.instances.push_back(inst);
        }
        MarkPass(&Renderer::PassTimes::prepare, false);
        // Grouped by shader variant, so each program is bound and set up once.
        std::vector<std::pair<int, const std::pair<const BatchKey, Batch>*>> order;
        for (const auto& entry : batches) {
            int variant = (entry.second.mesh->flatShaded ? 6 : 0) + (entry.first.texture ? 3 : 0) +
                          std::clamp(entry.first.shading, 0, 2);
            order.emplace_back(variant, &entry);
        }
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        int boundVariant = -1;
        GLuint program = 0;
        for (const auto& [variant, entry] : order) {
            const BatchKey& key = entry->first;
            const Batch& batch = entry->second;
            if (variant != boundVariant) {
                boundVariant = variant;
                std::string error;
                program = MeshProgram(batch.mesh->flatShaded, key.texture != nullptr, key.shading, error);
                if (!program) {
                    if (!meshProgramFailed) Log::Error("mesh shader error: " + error);
                    meshProgramFailed = true;
                    continue;
                }
                glUseProgram(program);
                glUniformMatrix4fv(U(program, "uViewProj"), 1, GL_FALSE, vp.m);
                SetLightUniforms(program, cam);
                glUniform1i(U(program, "uTex"), 0);
            }
            if (!program) continue;
            GpuMesh& g = Upload(batch.mesh);
            if (key.texture) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, Texture(key.texture));
            }
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            GLsizeiptr bytes = static_cast<GLsizeiptr>(batch.instances.size() * sizeof(InstanceData));
            glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, batch.instances.data());
            glBindVertexArray(g.vao);
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(batch.instances.size()));
            ++drawCalls;
            instances += static_cast<int>(batch.instances.size());
            triangles += g.indexCount / 3 * static_cast<int>(batch.instances.size());
        }
        glBindVertexArray(0);
        // No flush between passes: on llvmpipe every flush starts a new binned scene, whose
        // tiles are loaded and stored again; one scene per frame measured faster than letting
        // the threads start early.
        MarkPass(&Renderer::PassTimes::opaque);

        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The water, see-through, writing depth so things below it stay below.
        if (WaterSurface* water = WaterSurface::Main()) {
            EnsureWaterGrid(water->resolution);
            glDisable(GL_CULL_FACE);
            glUseProgram(waterProgram);
            glUniformMatrix4fv(U(waterProgram, "uViewProj"), 1, GL_FALSE, vp.m);
            SetLightUniforms(waterProgram, cam);
            Vector3 cp =
                cam->GetTransform()->Position() + cam->GetTransform()->Forward() * (water->size * 0.3f);
            // Snap the grid to its cell size so the waves do not slide as the camera moves.
            float cell = water->size / static_cast<float>(waterResolution);
            float level = water->GetTransform()->Position().y;
            glUniform3f(U(waterProgram, "uCenter"), std::round(cp.x / cell) * cell, level,
                        std::round(cp.z / cell) * cell);
            glUniform1f(U(waterProgram, "uSize"), water->size);
            glUniform1f(U(waterProgram, "uTime"), Time::GameTime());
            glUniform3f(U(waterProgram, "uWave"), water->waveHeight,
                        2.0f * MathUtil::Pi / std::max(water->waveLength, 0.01f), water->waveSpeed);
            glUniform3f(U(waterProgram, "uDeep"), water->deepColor.r, water->deepColor.g, water->deepColor.b);
            glUniform3f(U(waterProgram, "uShallow"), water->shallowColor.r, water->shallowColor.g,
                        water->shallowColor.b);
            glUniform3f(U(waterProgram, "uFoam"), water->foamColor.r, water->foamColor.g, water->foamColor.b);
            glUniform1f(U(waterProgram, "uOpacity"), water->opacity);
            glBindVertexArray(waterVao);
            glDrawElements(GL_TRIANGLES, waterIndexCount, GL_UNSIGNED_INT, nullptr);
            ++drawCalls;
            glBindVertexArray(0);
        }
        MarkPass(&Renderer::PassTimes::water);

        // Shadows, lines, particles, world canvases: blended, depth-tested, not writing depth.
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        DrawList plain, alpha, additive;
        BuildWorldSprites(cam, plain, alpha, additive);
        DrawSprites(plain, vp, false, false);
        DrawSprites(alpha, vp, false);
        if (!additive.vertices.empty()) {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            DrawSprites(additive, vp, false, false);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        glDepthMask(GL_TRUE);
        MarkPass(&Renderer::PassTimes::worldSprites);
    }

    void Draw() {
        ++frame;
        drawCalls = 0;
        instances = 0;
        triangles = 0;
        std::vector<Camera*> cams = Camera::Enabled();
        std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
        if (cams.empty()) {
            glViewport(0, 0, Screen::Width(), Screen::Height());
            glClearColor(0.1f, 0.12f, 0.16f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        for (size_t i = 0; i < cams.size(); ++i) DrawCamera(cams[i], i == 0);
        // Screen canvases over everything.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        DrawList ui;
        // The on-screen joystick lies over the 3D scene and under every screen canvas, so
        // panels and modal screens cover it.
        JoystickDrawing::BuildAll(ui);
        for (DrawListSource* source : sources) source->BuildScreen(ui);
        Matrix4 ortho = Matrix4::Ortho(0, static_cast<float>(Screen::Width()), 0,
                                       static_cast<float>(Screen::Height()), -1000, 1000);
        DrawSprites(ui, ortho, true);
        MarkPass(&Renderer::PassTimes::screen);
        if (frame % 240 == 0) ReleaseUnusedMeshes();
    }

    void ReadFrame() {
        captureW = Screen::Width();
        captureH = Screen::Height();
        capture.assign(static_cast<size_t>(captureW * captureH * 4), 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, captureW, captureH, GL_RGBA, GL_UNSIGNED_BYTE, capture.data());
    }

    void WriteScreenshot() {
        std::vector<uint8_t> flipped(capture.size());
        size_t row = static_cast<size_t>(captureW * 4);
        for (int y = 0; y < captureH; ++y)
            std::copy(capture.begin() + static_cast<long>(static_cast<size_t>(captureH - 1 - y) * row),
                      capture.begin() + static_cast<long>(static_cast<size_t>(captureH - y) * row),
                      flipped.begin() + static_cast<long>(static_cast<size_t>(y) * row));
        for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
        if (stbi_write_png(screenshotPath.c_str(), captureW, captureH, 4, flipped.data(),
                           static_cast<int>(row)))
            Log::Info("Screenshot written to " + screenshotPath);
        else
            Log::Error("Screenshot can't be written to " + screenshotPath);
    }
};

// ---------------------------------------------------------------- Renderer

Renderer::Renderer(RendererOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    gInstance = this;
}

Renderer::~Renderer() {
    impl_.reset();
    if (gInstance == this) gInstance = nullptr;
}

Renderer* Renderer::Instance() {
    return gInstance;
}
uint64_t Renderer::CullPass() {
    return gCullPass;
}
bool Renderer::Open(std::string& error) {
    return impl_->Open(error);
}
bool Renderer::IsWindowed() const {
    return impl_->ready;
}
void Renderer::SetPumpEvents(bool pump) {
    impl_->options.pumpEvents = pump;
}
void Renderer::SetFinishEachFrame(bool on) {
    impl_->finishEachFrame = on;
}
void Renderer::SetPassTiming(bool on) {
    impl_->passTiming = on;
}
Renderer::PassTimes Renderer::PassTimesLastFrame() const {
    return impl_->passTimes;
}
void Renderer::SetVsync(bool on) {
    impl_->options.vsync = on;
    if (impl_->ready) SDL_GL_SetSwapInterval(on ? 1 : 0);
}
void Renderer::RequestScreenshot(const std::string& path) {
    impl_->screenshotPath = path;
}
void Renderer::CaptureNextFrame() {
    impl_->captureNext = true;
}
bool Renderer::HasCapture() const {
    return !impl_->capture.empty();
}
int Renderer::DrawCallsLastFrame() const {
    return impl_->drawCalls;
}
int Renderer::InstancesLastFrame() const {
    return impl_->instances;
}
int Renderer::MeshTrianglesLastFrame() const {
    return impl_->triangles;
}
int Renderer::VisibleRenderersLastFrame() const {
    return impl_->visible;
}

uint32_t Renderer::CapturedPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= impl_->captureW || y >= impl_->captureH) return 0;
    size_t i = static_cast<size_t>((y * impl_->captureW + x) * 4);
    const auto& c = impl_->capture;
    return static_cast<uint32_t>(c[i]) | (static_cast<uint32_t>(c[i + 1]) << 8) |
           (static_cast<uint32_t>(c[i + 2]) << 16) | (static_cast<uint32_t>(c[i + 3]) << 24);
}

bool Renderer::HandleWindowEvent(const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT || !impl_->ready) return false;
    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        impl_->UpdateScreenSize();
        return true;
    }
    return false;
}

void Renderer::BeginFrame() {
    if (!impl_->ready || !impl_->options.pumpEvents) return;
    impl_->FindSources();
    SDL_Event e;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    float sx = ww > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(Screen::Height()) / static_cast<float>(wh) : 1.0f;
    auto pixel = [&](int x, int y) {
        return Vector2{(static_cast<float>(x) + 0.5f) * sx,
                       static_cast<float>(Screen::Height()) - (static_cast<float>(y) + 0.5f) * sy};
    };
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) {
            if (Engine* engine = Engine::Current()) engine->Quit();
        } else if (e.type == SDL_WINDOWEVENT) {
            HandleWindowEvent(e);
        } else {
            for (DrawListSource* ui : impl_->sources) {
                if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT)
                    ui->PointerFromWindow(pixel(e.button.x, e.button.y), true, false);
                else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT)
                    ui->PointerFromWindow(pixel(e.button.x, e.button.y), false, true);
                else if (e.type == SDL_MOUSEMOTION)
                    ui->PointerFromWindow(pixel(e.motion.x, e.motion.y), false, false);
                else if (e.type == SDL_MOUSEWHEEL) {
                    int mx = 0, my = 0;
                    SDL_GetMouseState(&mx, &my);
                    ui->ScrollFromWindow(pixel(mx, my), static_cast<float>(e.wheel.y));
                }
            }
        }
    }
}

void Renderer::EndFrame() {
    impl_->StartPasses();
    impl_->FindSources();
    for (DrawListSource* source : impl_->sources) source->PrepareFrame();
    impl_->Cull();
    if (!impl_->ready) return;
    impl_->Draw();
    bool wantShot = !impl_->screenshotPath.empty();
    if (impl_->captureNext || wantShot) {
        impl_->ReadFrame();
        impl_->captureNext = false;
        if (wantShot) {
            impl_->WriteScreenshot();
            impl_->screenshotPath.clear();
        }
    }
    if (impl_->finishEachFrame) glFinish();
    SDL_GL_SwapWindow(impl_->window);
    impl_->MarkPass(&Renderer::PassTimes::present, impl_->finishEachFrame);
}

}  // namespace Platform
