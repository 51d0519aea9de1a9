// The OpenGL side of drawing: the window and context, and each frame's passes in their GL state.
// Over 600 lines for a reason: the passes share one context's bindings, programs and buffers,
// and each pass sets what the next relies on. What needs no GL state lives beside it: shader
// sources (GlShaders), GPU copies (GpuResources), culling (FrustumCuller), the world's sprite
// lists (WorldSprites). Sections:
//   Impl               window, context, programs
//   drawing            per camera: meshes, water, world sprites; then the screen's lists
//   Renderer           the event pump, capture and screenshots
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/DrawListSource.h"
#include "platform/render/FrustumCuller.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GpuResources.h"
#include "platform/render/JoystickDrawing.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/WaterSurface.h"
#include "platform/render/WorldSprites.h"

namespace Platform {

namespace {

// The renderer constructed last. The destructor clears it only while it still names that renderer,
// so destroying an older one leaves a newer one reachable.
Renderer* gInstance = nullptr;

// Renderers that agree on all three parts share one instanced draw. Colour and transform are not
// in the key because they travel with each instance.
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

// What one instanced draw needs. Each renderer that joins sets `mesh` again, to a mesh with the
// same uid as the key.
struct Batch {
    const Mesh* mesh = nullptr;
    std::vector<GpuResources::InstanceData> instances;
};

}  // namespace

// ---------------------------------------------------------------- Impl

struct Renderer::Impl {
    RendererOptions options;
    GlWindow glWindow;
    // Set once this object has started SDL's video subsystem, so that Close ends it once and only
    // if it was started here.
    bool sdlVideo = false;
    // True from the end of a successful Open until Close. It stays false when headless, where
    // EndFrame still culls but draws nothing.
    bool ready = false;
    bool finishEachFrame = false;
    bool passTiming = false;
    Renderer::PassTimes passTimes;
    std::chrono::steady_clock::time_point passMark;

    GlShaders::Program waterProgram, spriteProgram, imageProgram;
    // Mesh shader variants by [flat][textured][shading]; compiled when first drawn, 0 until then.
    GlShaders::Program meshPrograms[2][2][3];
    // The mesh flag limits the log to one message for all variants together. The water flag also
    // keeps a failed link from being tried again.
    bool meshProgramFailed = false, waterProgramFailed = false;
    GLuint spriteVao = 0, spriteVbo = 0;
    GLuint atlasTexture = 0, fontTexture = 0;
    // Version of the glyph picture on the GPU. It starts at 0, so a picture needs another version
    // number to be uploaded.
    uint64_t fontVersion = 0;
    GpuResources gpu;

    FrustumCuller culler;
    // Counts drawn frames. Uploads and the release of unused GPU copies are given this same
    // number, so the two can be compared.
    uint64_t frame = 0;
    // Draw resets all of these but `visible`, and they add up over the frame's cameras. `visible`
    // comes from culling, so it is kept up headless too.
    int drawCalls = 0, instances = 0, visible = 0, triangles = 0;
    // A non-empty path is itself the request for a screenshot; EndFrame empties it once the shot
    // has been handled.
    std::string screenshotPath;
    bool captureNext = false;
    // The last frame read back: RGBA bytes, rows packed tightly, bottom row first as OpenGL
    // delivers them.
    std::vector<uint8_t> capture;
    int captureW = 0, captureH = 0;

    ~Impl() { Close(); }

    // Pass timing: the time since the last mark goes to `slot` once the GL work is done.
    void StartPasses() {
        if (!passTiming) return;
        passTimes = {};
        passMark = std::chrono::steady_clock::now();
    }
    // Times are added to the slot, so a pass that runs for two cameras, at 2 ms and 3 ms, reports
    // 5 ms. Pass `finish` as false for work on the CPU alone, which has no GL commands to wait
    // for.
    void MarkPass(double Renderer::PassTimes::*slot, bool finish = true) {
        if (!passTiming) return;
        if (finish) glFinish();
        auto now = std::chrono::steady_clock::now();
        passTimes.*slot += std::chrono::duration<double, std::milli>(now - passMark).count();
        passMark = now;
    }

    // Also the way out of an Open that failed halfway: the glDelete calls ignore names that are
    // still 0. The GL objects go before the window, since deleting them needs its context, and
    // SDL's video goes last.
    void Close() {
        if (glWindow.Window()) {
            gpu.Release();
            glDeleteBuffers(1, &spriteVbo);
            glDeleteVertexArrays(1, &spriteVao);
            GLuint texs[] = {atlasTexture, fontTexture};
            glDeleteTextures(2, texs);
            for (auto& byTex : meshPrograms)
                for (auto& byShading : byTex)
                    for (GlShaders::Program& prog : byShading) glDeleteProgram(prog.id);
            glDeleteProgram(waterProgram.id);
            glDeleteProgram(spriteProgram.id);
            glDeleteProgram(imageProgram.id);
        }
        glWindow.Close();
        if (sdlVideo) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            sdlVideo = false;
        }
        ready = false;
    }

    // Returns the cache slot itself, linked on the first request. When linking fails the slot
    // stays empty and `error` holds the reason, so callers must test the program before using it.
    const GlShaders::Program& MeshProgram(bool flat, bool textured, int shading, std::string& error) {
        shading = std::clamp(shading, 0, 2);
        GlShaders::Program& prog = meshPrograms[flat][textured][shading];
        if (prog) return prog;
        // GLSL wants #version ahead of all other code, so the switches are put between it and the
        // shared source. A flat, untextured Soft mesh gets FLAT 1, TEXTURED 0, SHADING 1.
        std::string head = "#version 330 core\n#define FLAT " + std::to_string(flat ? 1 : 0) +
                           "\n#define TEXTURED " + std::to_string(textured ? 1 : 0) + "\n#define SHADING " +
                           std::to_string(shading) + "\n";
        std::string vs = head + GlShaders::kMeshVertex, fs = head + GlShaders::kMeshFragment;
        prog = GlShaders::Link(vs.c_str(), fs.c_str(), error);
        return prog;
    }

    void UpdateScreenSize() {
        int w = 0, h = 0;
        glWindow.DrawableSize(w, h);
        // A size of zero is ignored and the last usable one stays, because projections and pointer
        // scaling are worked out from the screen's size.
        if (w > 0 && h > 0) Screen::SetSize(w, h);
    }

    // Each step relies on the one before: video, window with context, version check, programs,
    // then buffers and textures. A failure fills `error`, closes what was opened and returns
    // false. Headless succeeds at once without touching SDL.
    bool Open(std::string& error) {
        if (options.headless) return true;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("SDL video can't start: ") + SDL_GetError();
            return false;
        }
        sdlVideo = true;
        GlWindow::Settings settings;
        settings.title = options.title;
        settings.width = options.width;
        settings.height = options.height;
        settings.msaa = options.msaa;
        settings.hidden = options.hiddenWindow;
        settings.vsync = options.vsync;
        if (!glWindow.Open(settings, error)) {
            Close();
            return false;
        }
        Log::Info(std::string("GL context: ") + GlWindow::Name(glWindow.Made()));
        // epoxy gives the version as major times ten plus minor, so 33 means 3.3. It asks the
        // current context, hence the check comes after the window is open.
        if (epoxy_gl_version() < 33) {
            error = "OpenGL 3.3 is not available (got " + std::to_string(epoxy_gl_version()) + ")";
            Close();
            return false;
        }
        // The screen's programs now, so a broken one stops the start; the world's (meshes, water)
        // when first drawn: the first frames (the splash) draw none, and linking them cost a tenth
        // of the start.
        const std::string textSprites =
            std::string("#version 330 core\n#define TEXT 1\n") + GlShaders::kSpriteFragment;
        const std::string plainSprites =
            std::string("#version 330 core\n#define TEXT 0\n") + GlShaders::kSpriteFragment;
        spriteProgram = GlShaders::Link(GlShaders::kSpriteVertex, textSprites.c_str(), error);
        if (spriteProgram)
            imageProgram = GlShaders::Link(GlShaders::kSpriteVertex, plainSprites.c_str(), error);
        // The second link is tried only if the first worked, so an empty imageProgram stands for a
        // failure of either one.
        if (!imageProgram) {
            error = "shader error: " + error;
            Close();
            return false;
        }
        gpu.Create();
        glGenVertexArrays(1, &spriteVao);
        glGenBuffers(1, &spriteVbo);
        // The vertex array records the layout below together with the buffer bound at each
        // glVertexAttribPointer call. The buffer must therefore be bound first; DrawSprites then
        // needs only this array to get the layout back.
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                              reinterpret_cast<void*>(offsetof(DrawVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                              reinterpret_cast<void*>(offsetof(DrawVertex, uv)));
        glEnableVertexAttribArray(2);
        // Colour bytes are normalised on the way in: 255 reaches the shader as 1.0.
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
        // This filter reads between mipmap levels, and GL counts the texture as complete only if
        // the levels reach down to 1x1. The atlas has to supply that whole chain.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenTextures(1, &fontTexture);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        // The glyph picture has one level only. GL's default minifying filter expects mipmaps and
        // would leave this texture incomplete, so a plain linear one is set.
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
        // Set last, so the other methods take the window as usable only when everything above
        // exists.
        ready = true;
        Log::Info(std::string("Renderer: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
                  " on " + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        return true;
    }

    // A list's glyph picture, when it differs from the one on the GPU. Glyphs baked while the
    // list was built must be there before it is drawn, or a label met for the first time misses
    // them (a count shown as "/7").
    void UploadGlyphs(const DrawTexture& glyphs) {
        // Any other version counts as new, not just a higher one, so lists that carry different
        // pictures can follow each other. A list without pixels leaves the GPU's picture alone.
        if (!glyphs.pixels || glyphs.version == fontVersion) return;
        fontVersion = glyphs.version;
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The storage is made anew each time instead of updated in place, because the picture's
        // size may have changed with its version.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, glyphs.size, glyphs.size, 0, GL_RED, GL_UNSIGNED_BYTE,
                     glyphs.pixels);
    }

    // The engine's systems that fill draw lists, in system order; looked for again when the
    // engine's list of systems has changed (or the engine is another) since they were found.
    std::vector<DrawListSource*> sources;
    // 0 stands for no engine or no search yet.
    uint64_t sourcesStamp = 0;
    void FindSources() {
        Engine* engine = Engine::Current();
        const uint64_t stamp = engine ? engine->SystemsStamp() : 0;
        // A stamp of 0 never counts as unchanged, so when the engine goes away the list is emptied
        // and no pointers to its systems are kept.
        if (stamp == sourcesStamp && stamp != 0) return;
        sourcesStamp = stamp;
        sources.clear();
        if (engine)
            for (EngineSystem* system : engine->Systems())
                if (auto* source = dynamic_cast<DrawListSource*>(system)) sources.push_back(source);
    }

    // ------------------------------------------------------------ drawing

    void SetLightUniforms(const GlShaders::Program& p, const Camera* cam) {
        // Call it with `p` in use: glUniform writes to the current program. Without a main light a
        // fixed warm light from above and a blue-grey sky stand in. Intensity scales the light's
        // own colour, not the two ambient ones.
        const Light* light = Light::Main();
        Vector3 dir = light ? light->GetTransform()->Forward() : Vector3(0.3f, -0.8f, 0.5f).Normalized();
        Color lc = light ? light->color * light->intensity : Color(1, 0.97f, 0.9f);
        Color sky = light ? light->ambientSky : Color(0.62f, 0.72f, 0.86f);
        Color ground = light ? light->ambientGround : Color(0.42f, 0.4f, 0.36f);
        Vector3 cp = cam->GetTransform()->Position();
        glUniform3f(p[GlShaders::Uniform::LightDir], dir.x, dir.y, dir.z);
        glUniform3f(p[GlShaders::Uniform::LightColor], lc.r, lc.g, lc.b);
        glUniform3f(p[GlShaders::Uniform::Sky], sky.r, sky.g, sky.b);
        glUniform3f(p[GlShaders::Uniform::Ground], ground.r, ground.g, ground.b);
        glUniform3f(p[GlShaders::Uniform::CamPos], cp.x, cp.y, cp.z);
        glUniform3f(p[GlShaders::Uniform::FogColor], cam->fogColor.r, cam->fogColor.g, cam->fogColor.b);
        glUniform2f(p[GlShaders::Uniform::Fog], cam->fogStart, cam->fogEnd);
    }

    // `withText`: the mesh may hold glyphs (else the sprite-only program draws it).
    void DrawSprites(const DrawList& mesh, const Matrix4& mvp, bool screen, bool withText = true) {
        if (mesh.vertices.empty()) return;
        // The upload binds the font texture to whichever unit is active. Both units are bound
        // afresh below, so that binding does no harm to the draw.
        if (withText) UploadGlyphs(mesh.glyphs);
        const GlShaders::Program& program = withText ? spriteProgram : imageProgram;
        glUseProgram(program.id);
        glUniformMatrix4fv(program[GlShaders::Uniform::Mvp], 1, GL_FALSE, mvp.m);
        glUniform1i(program[GlShaders::Uniform::Atlas], 0);
        if (withText) glUniform1i(program[GlShaders::Uniform::Font], 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(spriteVao);
        // The array buffer binding is not part of the vertex array's state, so it is set
        // explicitly for the glBufferData call that follows.
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        // Replacing the whole storage lets the driver hand out new memory while an earlier sprite
        // draw of the same frame still reads the old.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(DrawVertex)),
                     mesh.vertices.data(), GL_STREAM_DRAW);
        std::vector<DrawList::Clip> clips = mesh.clips;
        if (clips.empty()) clips.push_back({0, false, {}, {}});
        for (size_t i = 0; i < clips.size(); ++i) {
            size_t first = clips[i].firstVertex;
            // A run ends where the next one starts. Clips starting at 0, 6 and 6 in a list of 12
            // vertices give 0 to 6, an empty run that is skipped, and 6 to 12.
            size_t end = i + 1 < clips.size() ? clips[i + 1].firstVertex : mesh.vertices.size();
            if (end <= first) continue;
            // Clip rectangles are in screen pixels, so they are applied to screen lists alone;
            // world lists are drawn whole.
            if (screen && clips[i].enabled) {
                glEnable(GL_SCISSOR_TEST);
                GLint x = static_cast<GLint>(std::floor(clips[i].min.x)),
                      y = static_cast<GLint>(std::floor(clips[i].min.y));
                // The rectangle is rounded outwards so partly covered pixels stay: x from 10.4 to
                // 20.2 becomes a start of 10 and a width of 11. A negative width or height is a GL
                // error, so an inverted clip is brought to zero and shows nothing.
                glScissor(x, y, std::max(0, static_cast<GLint>(std::ceil(clips[i].max.x)) - x),
                          std::max(0, static_cast<GLint>(std::ceil(clips[i].max.y)) - y));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(end - first));
            ++drawCalls;
        }
        // glClear obeys the scissor too; left on, it would limit the next clear to the last clip.
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
    }

    // Draws one camera's whole view: opaque meshes, then water, then blended sprites. Only the
    // first camera clears the colour; later ones clear depth alone and so draw over the picture
    // already there.
    void DrawCamera(const Camera* cam, bool first) {
        int w = Screen::Width(), h = Screen::Height();
        glViewport(0, 0, w, h);
        // Must come before the clear, because glClear leaves the depth buffer as it is while depth
        // writes are off.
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
            // Visible means seen by some enabled camera, not necessarily this one. A mesh only
            // another camera sees is submitted here as well and clipped by the GPU.
            if (!r->IsVisible()) continue;
            // For a morphing mesh this is the renderer's own deformed copy. It then differs from
            // GetMesh(), so no light variant is looked up for it.
            const Mesh* m = r->DrawnMesh();
            if (!m || m->indices.empty()) continue;
            // Small on screen: the light variant, if the mesh has one.
            if (const Mesh* low = m == r->GetMesh() ? MeshLibrary::FindLow(m) : nullptr) {
                Bounds wb = r->WorldBounds();
                // The lower limit avoids dividing by zero when the camera sits at the mesh's
                // centre. With a height of 1080 and a 90 degree view one unit covers 540 pixels at
                // distance 1, so a half-diagonal of 2 at distance 20 counts as 2 / 20 * 540 = 54
                // pixels.
                float dist = std::max(Vector3::Distance(wb.center, camPos), 0.01f);
                if (wb.extents.Magnitude() / dist * pixelsPerUnitAtOne < WorldSprites::kLowDetailPixels)
                    m = low;
            }
            // If the lookup yields null the mesh goes into an untextured batch, just like one with
            // no texture name.
            const TextureImage* tex = r->texture.empty() ? nullptr : TextureLibrary::Find(r->texture);
            // The key is built after the choice of detail, so full and light versions of a mesh
            // fall into separate batches.
            Batch& b = batches[{m->Uid(), tex, static_cast<int>(r->shading)}];
            b.mesh = m;
            GpuResources::InstanceData inst;
            Matrix4 mw = r->LocalToWorld();
            std::copy(mw.m, mw.m + 16, inst.m);
            // The colour's own alpha is not passed on: blending is off in this pass and each
            // instance counts as opaque.
            inst.color[0] = r->color.r, inst.color[1] = r->color.g, inst.color[2] = r->color.b,
            inst.color[3] = 1.0f;
            b.instances.push_back(inst);
        }
        // For the first camera this slot also takes in the sources' preparation and the culling,
        // as timing starts at the top of EndFrame.
        MarkPass(&Renderer::PassTimes::prepare, false);
        // Grouped by shader variant, so each program is bound and set up once.
        std::vector<std::pair<int, const std::pair<const BatchKey, Batch>*>> order;
        // The pointers stay good because the map is not changed after this and its nodes do not
        // move.
        for (const auto& entry : batches) {
            // Gives 0 to 11, one number per program: a smooth, textured, Unlit mesh has 0 + 3 + 2
            // = 5. Shading is clamped as in MeshProgram, so equal numbers mean the same program.
            int variant = (entry.second.mesh->flatShaded ? 6 : 0) + (entry.first.texture ? 3 : 0) +
                          std::clamp(entry.first.shading, 0, 2);
            order.emplace_back(variant, &entry);
        }
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // No variant is -1, so the first batch is sure to bind a program.
        int boundVariant = -1;
        const GlShaders::Program* program = nullptr;
        for (const auto& [variant, entry] : order) {
            const BatchKey& key = entry->first;
            const Batch& batch = entry->second;
            if (variant != boundVariant) {
                // Noted before the link is tried: if it fails, the variant's other batches skip
                // this block and are passed over by the check below it.
                boundVariant = variant;
                std::string error;
                program = &MeshProgram(batch.mesh->flatShaded, key.texture != nullptr, key.shading, error);
                if (!*program) {
                    if (!meshProgramFailed) Log::Error("mesh shader error: " + error);
                    meshProgramFailed = true;
                    continue;
                }
                glUseProgram(program->id);
                glUniformMatrix4fv((*program)[GlShaders::Uniform::ViewProj], 1, GL_FALSE, vp.m);
                SetLightUniforms(*program, cam);
                glUniform1i((*program)[GlShaders::Uniform::Tex], 0);
            }
            if (!program || !*program) continue;
            const GpuResources::GpuMesh& g = gpu.Upload(batch.mesh, frame);
            if (key.texture) {
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, gpu.Texture(key.texture));
            }
            // Bound after the mesh upload, which may leave another buffer bound. All batches fill
            // this one buffer in turn.
            glBindBuffer(GL_ARRAY_BUFFER, gpu.InstanceBuffer());
            GLsizeiptr bytes =
                static_cast<GLsizeiptr>(batch.instances.size() * sizeof(GpuResources::InstanceData));
            // Giving the buffer empty storage first lets the driver set aside the memory an
            // earlier batch's draw may still be reading, instead of waiting for that draw.
            glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, batch.instances.data());
            // The index buffer comes with the vertex array, which is why the draw's null pointer
            // means offset 0 into it.
            glBindVertexArray(g.vao);
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(batch.instances.size()));
            ++drawCalls;
            instances += static_cast<int>(batch.instances.size());
            // Three indices make a triangle: 300 indices drawn 5 times add 500.
            triangles += g.indexCount / 3 * static_cast<int>(batch.instances.size());
        }
        glBindVertexArray(0);
        // No flush between passes: on llvmpipe every flush starts a new binned scene, whose
        // tiles are loaded and stored again; one scene per frame measured faster than letting
        // the threads start early.
        MarkPass(&Renderer::PassTimes::opaque);

        glEnable(GL_BLEND);
        // Alpha has factors of its own so the frame stays opaque under see-through things: 0.5
        // over 1 gives 0.5 + 1 * 0.5 = 1, where the colour's factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The water, see-through, writing depth so things below it stay below.
        WaterSurface* water = WaterSurface::Main();
        if (water && !waterProgram && !waterProgramFailed) {
            std::string error;
            waterProgram = GlShaders::Link(GlShaders::kWaterVertex, GlShaders::kWaterFragment, error);
            if (!waterProgram) Log::Error("water shader error: " + error);
            waterProgramFailed = !waterProgram;
        }
        if (water && waterProgram) {
            // Comes before WaterResolution() is read, since the cell size below has to match the
            // grid that is drawn.
            gpu.EnsureWaterGrid(water->resolution);
            // The surface can be seen from above and from below, so neither side is culled.
            glDisable(GL_CULL_FACE);
            glUseProgram(waterProgram.id);
            glUniformMatrix4fv(waterProgram[GlShaders::Uniform::ViewProj], 1, GL_FALSE, vp.m);
            SetLightUniforms(waterProgram, cam);
            // The grid's centre lies ahead of the camera by 0.3 of its size, 30 units for a size
            // of 100, so that less of it is spent behind the viewer.
            Vector3 cp =
                cam->GetTransform()->Position() + cam->GetTransform()->Forward() * (water->size * 0.3f);
            // Snap the grid to its cell size so the waves do not slide as the camera moves.
            float cell = water->size / static_cast<float>(gpu.WaterResolution());
            // Only the height comes from the water's object. Across the surface the grid follows
            // the camera, so the object's x and z have no effect.
            float level = water->GetTransform()->Position().y;
            // With a size of 100 and a resolution of 50 a cell is 2 units: a centre at x = 7.3 is
            // 3.65 cells, rounds to 4 and lands on 8.
            glUniform3f(waterProgram[GlShaders::Uniform::Center], std::round(cp.x / cell) * cell, level,
                        std::round(cp.z / cell) * cell);
            glUniform1f(waterProgram[GlShaders::Uniform::Size], water->size);
            glUniform1f(waterProgram[GlShaders::Uniform::Time], Time::GameTime());
            // The second value turns the wave length into radians per unit: 4 units give about
            // 1.57. The lower limit keeps a length of 0 from dividing by zero.
            glUniform3f(waterProgram[GlShaders::Uniform::Wave], water->waveHeight,
                        2.0f * MathUtil::Pi / std::max(water->waveLength, 0.01f), water->waveSpeed);
            glUniform3f(waterProgram[GlShaders::Uniform::Deep], water->deepColor.r, water->deepColor.g,
                        water->deepColor.b);
            glUniform3f(waterProgram[GlShaders::Uniform::Shallow], water->shallowColor.r,
                        water->shallowColor.g, water->shallowColor.b);
            glUniform3f(waterProgram[GlShaders::Uniform::Foam], water->foamColor.r, water->foamColor.g,
                        water->foamColor.b);
            glUniform1f(waterProgram[GlShaders::Uniform::Opacity], water->opacity);
            glBindVertexArray(gpu.WaterVao());
            glDrawElements(GL_TRIANGLES, gpu.WaterIndexCount(), GL_UNSIGNED_INT, nullptr);
            ++drawCalls;
            glBindVertexArray(0);
        }
        MarkPass(&Renderer::PassTimes::water);

        // Shadows, lines, particles, world canvases: blended, depth-tested, not writing depth.
        glDisable(GL_CULL_FACE);
        // The depth test still hides sprites behind meshes and water, but among themselves the
        // order of drawing decides, as blending requires.
        glDepthMask(GL_FALSE);
        // Split by what the draws need: `plain` and `additive` go through the program without
        // text, `alpha` may hold glyphs, and `additive` has its own blending.
        DrawList plain, alpha, additive;
        WorldSprites::Build(*cam, sources, plain, alpha, additive);
        DrawSprites(plain, vp, false, false);
        DrawSprites(alpha, vp, false);
        if (!additive.vertices.empty()) {
            // Adds light to what is there instead of covering it. The call changes the alpha
            // factors too, so both pairs are set back after the draw.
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
        // A copy, so sorting leaves the order of the enabled list alone.
        std::vector<Camera*> cams = Camera::Enabled();
        // Lower depth is drawn first and ends up underneath. Cameras of equal depth keep their
        // order in the enabled list.
        std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
        // With no camera to clear the frame it is done here, or the screen's lists would be drawn
        // over stale contents of the back buffer.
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
        // All sources append to one list in system order, so a later system's canvases lie over an
        // earlier one's.
        for (DrawListSource* source : sources) source->BuildScreen(ui);
        // One unit is one pixel, with the origin at the bottom left. glScissor counts the same
        // way, so clip rectangles need no conversion.
        Matrix4 ortho = Matrix4::Ortho(0, static_cast<float>(Screen::Width()), 0,
                                       static_cast<float>(Screen::Height()), -1000, 1000);
        DrawSprites(ui, ortho, true);
        MarkPass(&Renderer::PassTimes::screen);
        // Unused GPU copies are looked for now and then only: every 240 drawn frames, about 4
        // seconds at 60 frames per second.
        if (frame % 240 == 0) gpu.ReleaseUnused(frame);
    }

    // Must run after Draw and before the swap, as the back buffer's contents are undefined once it
    // has been swapped.
    void ReadFrame() {
        captureW = Screen::Width();
        captureH = Screen::Height();
        capture.assign(static_cast<size_t>(captureW * captureH * 4), 0);
        // Rows are written without padding, which the buffer's size and the indexing in
        // CapturedPixel rely on.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, captureW, captureH, GL_RGBA, GL_UNSIGNED_BYTE, capture.data());
    }

    void WriteScreenshot() {
        // Flipped into a second buffer, so the capture keeps its bottom-up rows for CapturedPixel.
        std::vector<uint8_t> flipped(capture.size());
        size_t row = static_cast<size_t>(captureW * 4);
        // PNG starts with the top row and the capture with the bottom one: at a height of 3,
        // output row 0 takes captured row 2.
        for (int y = 0; y < captureH; ++y)
            std::copy(capture.begin() + static_cast<long>(static_cast<size_t>(captureH - 1 - y) * row),
                      capture.begin() + static_cast<long>(static_cast<size_t>(captureH - y) * row),
                      flipped.begin() + static_cast<long>(static_cast<size_t>(y) * row));
        // Every fourth byte from index 3 is an alpha. They are made opaque so that alpha left in
        // the frame does not make the image see-through.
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

// Has to be called before Open, since SDL's video start is what reads the setting.
void Renderer::PrepareProcess() {
    // The game takes no typed text, so it needs no compose table: Xlib's input method parses the
    // locale's whole table as SDL's video starts (about a third of SDL's start under X). A
    // player's own XCOMPOSEFILE is kept.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
}

Renderer* Renderer::Instance() {
    return gInstance;
}
bool Renderer::Open(std::string& error) {
    return impl_->Open(error);
}
GlWindow::Way Renderer::ContextWay() const {
    return impl_->glWindow.Made();
}
// True for a hidden window too; false when headless, before Open and after a failed one.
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
// Kept in the options for an Open still to come, and applied at once if the window is already
// there.
void Renderer::SetVsync(bool on) {
    impl_->options.vsync = on;
    if (impl_->ready) impl_->glWindow.SetSwapInterval(on ? 1 : 0);
}
// One request is held at a time: a second path set before the frame ends replaces the first.
// Without a window it stays pending, because EndFrame returns before the capture.
void Renderer::RequestScreenshot(const std::string& path) {
    impl_->screenshotPath = path;
}
void Renderer::CaptureNextFrame() {
    impl_->captureNext = true;
}
// Stays true after the first capture, as the pixels are kept until a later one replaces them.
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

// Counts y from the bottom row. Returns 0 outside the picture, and so for any point before the
// first capture. Red sits in the lowest byte and alpha in the highest: opaque red reads
// 0xFF0000FF.
uint32_t Renderer::CapturedPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= impl_->captureW || y >= impl_->captureH) return 0;
    size_t i = static_cast<size_t>((y * impl_->captureW + x) * 4);
    const auto& c = impl_->capture;
    return static_cast<uint32_t>(c[i]) | (static_cast<uint32_t>(c[i + 1]) << 8) |
           (static_cast<uint32_t>(c[i + 2]) << 16) | (static_cast<uint32_t>(c[i + 3]) << 24);
}

// Returns true only if the event changed the size and was dealt with here. It works without
// BeginFrame, so a program that polls SDL itself can pass its window events in.
bool Renderer::HandleWindowEvent(const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT || !impl_->ready) return false;
    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
        impl_->UpdateScreenSize();
        return true;
    }
    return false;
}

void Renderer::BeginFrame() {
    // With pumping off, SDL's queue is left untouched for whoever polls it.
    if (!impl_->ready || !impl_->options.pumpEvents) return;
    // Looked up before the events are polled, so input goes to the systems the engine has now.
    impl_->FindSources();
    SDL_Event e;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(impl_->glWindow.Window(), &ww, &wh);
    // Mouse events come in window units while the screen is measured in pixels; on a high-density
    // display an 800 wide window may have 1600 pixels, a factor of 2.
    float sx = ww > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 ? static_cast<float>(Screen::Height()) / static_cast<float>(wh) : 1.0f;
    // Takes the middle of the window unit and turns y upwards. In an 800 by 600 window with 1600
    // by 1200 pixels, the top left event (0, 0) becomes (1, 1199).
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
            // Each source gets the event; none can keep it from the next. The two flags mean
            // pressed and released, and plain motion sends both as false.
            for (DrawListSource* ui : impl_->sources) {
                if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT)
                    ui->PointerFromWindow(pixel(e.button.x, e.button.y), true, false);
                else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT)
                    ui->PointerFromWindow(pixel(e.button.x, e.button.y), false, true);
                else if (e.type == SDL_MOUSEMOTION)
                    ui->PointerFromWindow(pixel(e.motion.x, e.motion.y), false, false);
                else if (e.type == SDL_MOUSEWHEEL) {
                    int mx = 0, my = 0;
                    // The position is asked for separately, in the same window units as the button
                    // events, so it goes through the same conversion.
                    SDL_GetMouseState(&mx, &my);
                    ui->ScrollFromWindow(pixel(mx, my), static_cast<float>(e.wheel.y));
                }
            }
        }
    }
}

void Renderer::EndFrame() {
    impl_->StartPasses();
    // Searched again because the engine's systems may have changed since BeginFrame, which also
    // skips the search when headless or not pumping.
    impl_->FindSources();
    for (DrawListSource* source : impl_->sources) source->PrepareFrame();
    // Runs after the sources have prepared and before the window check, so IsVisible and the
    // visible count hold in headless runs as well.
    impl_->visible = impl_->culler.Cull();
    if (!impl_->ready) return;
    impl_->Draw();
    bool wantShot = !impl_->screenshotPath.empty();
    // One read of the frame serves both a requested capture and a screenshot, so a screenshot also
    // refreshes what CapturedPixel returns.
    if (impl_->captureNext || wantShot) {
        impl_->ReadFrame();
        impl_->captureNext = false;
        if (wantShot) {
            impl_->WriteScreenshot();
            impl_->screenshotPath.clear();
        }
    }
    if (impl_->finishEachFrame) glFinish();
    impl_->glWindow.Swap();
    // Unless each frame is finished, this measures just the swap call itself and adds no wait for
    // the GPU.
    impl_->MarkPass(&Renderer::PassTimes::present, impl_->finishEachFrame);
}

}  // namespace Platform
