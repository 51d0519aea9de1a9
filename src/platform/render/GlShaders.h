#pragma once
#include <epoxy/gl.h>

#include <string>

namespace Platform {

// The renderer's shader sources and their compiling. Each linked program carries the locations of
// every uniform the renderer sets, looked up once at link time, so a frame sets uniforms by index
// and never by name.
class GlShaders {
public:
    enum class Uniform {
        ViewProj,
        Tex,
        LightDir,
        LightColor,
        Sky,
        Ground,
        CamPos,
        FogColor,
        Fog,
        Mvp,
        Atlas,
        Font,
        Center,
        Size,
        Time,
        Wave,
        Deep,
        Shallow,
        Foam,
        Opacity,
        Count
    };

    struct Program {
        GLuint id = 0;
        // -1 where the program has no such uniform (GL ignores a set at -1).
        GLint uniforms[static_cast<int>(Uniform::Count)] = {};
        GLint operator[](Uniform u) const { return uniforms[static_cast<int>(u)]; }
        explicit operator bool() const { return id != 0; }
    };

    // Mesh shaders take a "#version" line and FLAT, TEXTURED and SHADING defines in front.
    static const char* const kMeshVertex;
    static const char* const kMeshFragment;
    // Complete sources.
    static const char* const kWaterVertex;
    static const char* const kWaterFragment;
    static const char* const kSpriteVertex;
    // Takes a "#version" line and a TEXT define in front.
    static const char* const kSpriteFragment;

    // 0 and the driver's log in `error` when the source does not compile.
    static GLuint Compile(GLenum type, const char* source, std::string& error);
    // An empty program and the driver's log in `error` when either stage or the link fails.
    static Program Link(const char* vertex, const char* fragment, std::string& error);
};

}  // namespace Platform
