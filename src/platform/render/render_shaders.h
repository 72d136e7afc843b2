#pragma once
// The renderer's programs, written in the common subset of GLSL 3.30
// and GLSL ES 3.00 (shader_program.h adds the #version line). Attribute
// locations are fixed here and used by mesh.cpp and gl_renderer.cpp.
//
// Surfaces and GUI pictures have programs of their own because a software
// GL runs every line of a shader for every pixel: a branch on a uniform
// does not skip the side not taken, it only masks its result. One program
// for both made every picture pixel pay for the surfaces' lighting.

namespace mj::shaders {

// A surface in world space through the camera. The draw's colour is handed
// on flat from here rather than read by the fragment stage: a software GL
// queues a whole copy of the fragment stage's state (some 33 KB, its
// texture slots most of it) each time that state changes, so a colour that
// changes from draw to draw made one per draw even where the texture stayed.
inline constexpr const char* SURFACE_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;  // xy scale, zw offset
uniform vec4 uColor;
out vec3 vWorld;
flat out vec4 vColor;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = uColor;
    gl_Position = uViewProjection * world;
}
)";

// Texture × colour; when lit, Lambert light plus a small highlight. Lighting
// is two-sided: a normal facing away from the eye is turned round, so a
// model whose faces wind the wrong way still lights correctly. Opaque
// surfaces cut texels below half alpha and write alpha 1; transparent ones
// keep their alpha for blending. The highlight's power of 32 is five
// squarings: a general pow() is a logarithm and an exponential per pixel.
inline constexpr const char* SURFACE_FRAGMENT = R"(
uniform sampler2D uTexture;
uniform vec3 uToLight;     // unit vector towards the light
uniform vec3 uLightColor;  // colour × intensity
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform int uLit;
uniform int uTransparent;
in vec3 vWorld;
flat in vec4 vColor;
in vec3 vNormal;
in vec2 vUv;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    if (uTransparent == 0 && texel.a < 0.5) discard;
    vec4 base = texel * vColor;
    vec3 rgb = base.rgb;
    if (uLit != 0) {
        vec3 toEye = normalize(uEye - vWorld);
        vec3 n = normalize(vNormal);
        if (dot(n, toEye) < 0.0) n = -n;
        float diffuse = max(dot(n, uToLight), 0.0);
        float h = diffuse > 0.0 ? max(dot(n, normalize(uToLight + toEye)), 0.0) : 0.0;
        h *= h;
        h *= h;
        h *= h;
        h *= h;
        h *= h;
        rgb = base.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * (0.15 * h);
    }
    fragColor = vec4(rgb, uTransparent != 0 ? base.a : 1.0);
}
)";

// Depth alone, drawn with colour writes off, for surfaces with no texel to
// cut: with SURFACE_VERTEX it lands at the very depths the surface program
// gives, and a software GL shades nothing per pixel.
inline constexpr const char* DEPTH_FRAGMENT = R"(
void main() {}
)";

// A GUI picture: aPosition in window pixels from the top-left, with aUv and
// aColor per vertex.
inline constexpr const char* PICTURE_VERTEX = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform vec2 uWindowSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uWindowSize.x * 2.0 - 1.0,
                       1.0 - aPosition.y / uWindowSize.y * 2.0, 0.0, 1.0);
}
)";

// Texture × vertex colour, alpha kept for blending.
inline constexpr const char* PICTURE_FRAGMENT = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace mj::shaders
