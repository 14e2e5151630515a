/*
 * Compares the driver with a table of requirements and reports the result as a single runtime
 * check. The table pairs a readable name with a flag, a loop collects the names whose flag is
 * false, and the check fails if there are any. The flags come from GLEW, so a context must be
 * current and GLEW initialised beforehand; until then they read as absent.
 */
#include "gl/DriverCapabilities.h"

#include <cstdio>
#include <vector>

#include "app/Timer.h"

const char* driverString(GLenum name)
{
    // glGetString gives null on an error; the substitute text lets callers parse or print the
    // result without a test of their own.
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "(unknown)";
}

// The highest GLSL version the driver compiles, as 100 * major + minor (410 for 4.10).
static int glslVersion()
{
    // Text that holds no version, such as "(unknown)", leaves both at 0, and 0 fails the 410
    // comparison. The sum relies on GLSL's two-digit minor number: "4.60" gives 460, and whatever
    // follows the number is ignored.
    int major = 0, minor = 0;
    std::sscanf(driverString(GL_SHADING_LANGUAGE_VERSION), "%d.%d", &major, &minor);
    return 100 * major + minor;
}

void checkDriverCapabilities(TimerQueries timerQueries)
{
    // Each capability by the version or the extension whose entry points and
    // enums the code calls: GLEW loads an extension's entry points only when
    // the driver names the extension.
    const struct {
        // This text appears as it stands in the failure message.
        const char* name;
        bool present;
    } capabilities[] = {
        {"OpenGL 3.0 (draw buffers, RG textures, sRGB framebuffers)", GLEW_VERSION_3_0 != 0},
        {"GLSL 4.10 (the SMAA shaders)", glslVersion() >= 410},
        {"shader objects (GL_ARB_shader_objects)", GLEW_ARB_shader_objects != 0},
        {"multitexturing (GL_ARB_multitexture)", GLEW_ARB_multitexture != 0},
        {"framebuffer objects (GL_ARB_framebuffer_object, GL_EXT_framebuffer_object)",
         GLEW_ARB_framebuffer_object && GLEW_EXT_framebuffer_object},
        {"framebuffer blits (GL_EXT_framebuffer_blit)", GLEW_EXT_framebuffer_blit != 0},
        {"multisample renderbuffers (GL_EXT_framebuffer_multisample)", GLEW_EXT_framebuffer_multisample != 0},
        {"multisample textures (GL_ARB_texture_multisample)", GLEW_ARB_texture_multisample != 0},
        {"sample shading (GL_ARB_sample_shading)", GLEW_ARB_sample_shading != 0},
        {"image load/store (GL_ARB_shader_image_load_store)", GLEW_ARB_shader_image_load_store != 0},
        {"framebuffers without attachments (GL_ARB_framebuffer_no_attachments)",
         GLEW_ARB_framebuffer_no_attachments != 0},
        {"anisotropic filtering (GL_EXT_texture_filter_anisotropic)", GLEW_EXT_texture_filter_anisotropic != 0},
        {"texture swizzles (GL_ARB_texture_swizzle), which draw grey images grey",
         GLEW_VERSION_3_3 || GLEW_ARB_texture_swizzle},
        {"texel fetches in GLSL 1.10 (GL_EXT_gpu_shader4)", GLEW_EXT_gpu_shader4 != 0},
        {"texture lookups at a level of detail (GL_ARB_shader_texture_lod)", GLEW_ARB_shader_texture_lod != 0},
        {"timer queries (GL_ARB_timer_query)", timerQueries == TimerQueries::unused || GLEW_ARB_timer_query},
    };
    // Holds pointers to the string literals of the table, in table order; nothing is copied.
    std::vector<const char*> missing;
    for (const auto& capability : capabilities)
        if (!capability.present)
            missing.push_back(capability.name);

    std::ostringstream list;
    for (const char* name : missing)
        list << "\n  " << name;
    // With nothing missing the condition holds and the driver strings play no part.
    RUNTIME_ASSERT(missing.empty(), "The OpenGL driver lacks what Jaglens needs:"
                                        << list.str() << "\nDriver: " << driverString(GL_RENDERER) << ", OpenGL "
                                        << driverString(GL_VERSION) << ", GLSL "
                                        << driverString(GL_SHADING_LANGUAGE_VERSION));
}
