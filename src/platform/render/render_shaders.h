#pragma once
// The renderer's one program, written in the common subset of GLSL 3.30 and
// GLSL ES 3.00 (shader_program.h adds the #version line). Attribute
// locations are fixed here and used by mesh.cpp and gl_renderer.cpp.
//
// Surfaces and GUI pictures share the program, and so the varyings: a
// software GL builds its triangle set-up code per varying layout, on every
// start, so one layout is one such build instead of two.

namespace mj::shaders {

// uPicture 0: a surface in world space through the camera (aPosition,
// aNormal, aUv; aColor is left at its constant white). uPicture 1: a GUI
// picture, aPosition.xy in window pixels from the top-left, with aUv and
// aColor per vertex.
inline constexpr const char* VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform int uPicture;
uniform vec2 uWindowSize;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;  // xy scale, zw offset
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vColor = aColor;
    if (uPicture != 0) {
        vWorld = vec3(0.0);
        vNormal = vec3(0.0, 0.0, 1.0);
        vUv = aUv;
        gl_Position = vec4(aPosition.x / uWindowSize.x * 2.0 - 1.0,
                           1.0 - aPosition.y / uWindowSize.y * 2.0, 0.0, 1.0);
        return;
    }
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    gl_Position = uViewProjection * world;
}
)";

// Texture × colour × vertex colour; when lit, Lambert light plus a small
// highlight. Lighting is two-sided: a normal facing away from the eye is
// turned round, so a model whose faces wind the wrong way still lights
// correctly. Opaque surfaces cut texels below half alpha and write alpha 1;
// transparent ones (and pictures) keep their alpha for blending.
inline constexpr const char* FRAGMENT = R"(
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uToLight;     // unit vector towards the light
uniform vec3 uLightColor;  // colour × intensity
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform int uLit;
uniform int uTransparent;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    if (uTransparent == 0 && texel.a < 0.5) discard;
    vec4 base = texel * uColor * vColor;
    vec3 rgb = base.rgb;
    if (uLit != 0) {
        vec3 toEye = normalize(uEye - vWorld);
        vec3 n = normalize(vNormal);
        if (dot(n, toEye) < 0.0) n = -n;
        float diffuse = max(dot(n, uToLight), 0.0);
        float highlight = 0.0;
        if (diffuse > 0.0) highlight = pow(max(dot(n, normalize(uToLight + toEye)), 0.0), 32.0);
        rgb = base.rgb * (uAmbient + uLightColor * diffuse) + uLightColor * (0.15 * highlight);
    }
    fragColor = vec4(rgb, uTransparent != 0 ? base.a : 1.0);
}
)";

}  // namespace mj::shaders
