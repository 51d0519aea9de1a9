/*
 * Holds the GLSL text for meshes, the sea and sprites, and turns a vertex and a fragment source
 * into a linked program. The water pair and the sprite vertex shader start with their own
 * "#version" line. The others start with an #if or a declaration, so a caller builds the full text
 * first and then passes it to Link. Link sends both texts through Compile, joins them and fills
 * the program's location table from kUniformNames. A GL context must be current on the calling
 * thread for both.
 */
#include "platform/render/GlShaders.h"

namespace Platform {

namespace {

// In the order of GlShaders::Uniform.
constexpr const char* kUniformNames[] = {"uViewProj", "uTex",    "uLightDir", "uLightColor", "uSky",
                                         "uGround",   "uCamPos", "uFogColor", "uFog",        "uMvp",
                                         "uAtlas",    "uFont",   "uCenter",   "uSize",       "uTime",
                                         "uWave",     "uDeep",   "uShallow",  "uFoam",       "uOpacity"};
// This checks the number of names and not their order. Two names swapped would still build, and
// Link would then store each location under the other's index. A new Uniform goes before Count,
// with its name at the same position in the table.
static_assert(sizeof(kUniformNames) / sizeof(kUniformNames[0]) ==
              static_cast<size_t>(GlShaders::Uniform::Count));

}  // namespace

// The mesh shaders are compiled once per variant (FLAT: face normals from screen derivatives;
// TEXTURED; SHADING 0 toon, 1 soft, 2 unlit) rather than branching on uniforms: a software
// rasteriser runs both sides of a branch for every pixel, so a branch costs what its two sides do.
const char* const GlShaders::kMeshVertex = R"(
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

// FLAT and TEXTURED must have the same values here as in the vertex stage, as they decide which
// varyings exist. uLightDir points from the light to the surface, hence the minus in ndl. Toon
// light has two steps: an ndl of 0.3 gives 0.8, and from 0.7 up it gives 1. SHADING 2 skips the
// light and rim but keeps the fog. With uFog (50, 150), a point 100 away is half fog; an end not
// beyond the start turns fog off. A texture changes only the colour, never the alpha.
const char* const GlShaders::kMeshFragment = R"(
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
const char* const GlShaders::kWaterVertex = R"(#version 330 core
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

const char* const GlShaders::kWaterFragment = R"(#version 330 core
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

const char* const GlShaders::kSpriteVertex = R"(#version 330 core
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
const char* const GlShaders::kSpriteFragment = R"(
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

// The caller owns the shader returned and must delete it. The error text is written only on
// failure, so a string reused between calls can still hold an older message after a success.
GLuint GlShaders::Compile(GLenum type, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    // glCompileShader returns nothing, so the outcome has to be asked for.
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        // GL cuts the log to the buffer and ends it with a zero, so at most 2047 characters reach
        // the error. It is read before the delete, because the log goes with the shader.
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Compiles the vertex stage first and stops at the first failure, so the error holds the log of
// one step only. Each early return frees what was made before it, and the caller owns only the
// finished program.
GlShaders::Program GlShaders::Link(const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return {};
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return {};
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is only marked by this call and lives on until its program is deleted.
    // That leaves the program's id as the one thing to free later, on the failure path below as
    // well.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = log;
        glDeleteProgram(p);
        return {};
    }
    Program program;
    program.id = p;
    // One loop serves all programs, since asking for an absent name is no error. Index 9, for
    // example, looks up "uMvp" for Uniform::Mvp, which a water program lacks. Only locations are
    // stored here. The values start at zero after linking, so uAtlas and uFont both read texture
    // unit 0 until a caller sets them apart.
    for (int u = 0; u < static_cast<int>(Uniform::Count); ++u)
        program.uniforms[u] = glGetUniformLocation(p, kUniformNames[u]);
    return program;
}

}  // namespace Platform
