/*
 * Holds the GLSL of four programs, each a vertex and fragment pair whose out and in variables must
 * agree in name and type. The shadow pair fills a depth map from the light, which has to be done
 * before the mesh pair samples it. Both read the position at location 0 and the placement at 4 to
 * 7, so one instance layout can feed the two. The particle pair turns a corner and per-instance
 * data into a quad, and the overlay pair maps pixels straight to clip space.
 */
#include "engine/render/shader_sources.h"

namespace engine::shaders {

// The shadow lookup point is moved along the world normal, which is normalised first so that
// u_normalOffset stays a distance whatever scale the normal matrix carries. v_shadow drops w
// without dividing by it; that holds only while u_shadowMatrix is affine, as the orthographic
// ShadowMap::TextureMatrix is. For the texture transform, scale 2 and offset 0.5 take a coordinate
// of 0.25 to 1.0.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
// Per instance: placement, normal matrix, material colour, texture transform (scale, offset).
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
layout(location = 8) in vec3 a_normal0;
layout(location = 9) in vec3 a_normal1;
layout(location = 10) in vec3 a_normal2;
layout(location = 11) in vec4 a_tint;
layout(location = 12) in vec4 a_uvTransform;
uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;   // world to shadow-map texture space
uniform float u_normalOffset;  // world units; keeps lit faces out of their own shadow
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_shadow;
void main() {
  vec4 world = mat4(a_model0, a_model1, a_model2, a_model3) * vec4(a_position, 1.0);
  v_normal = normalize(mat3(a_normal0, a_normal1, a_normal2) * a_normal);
  v_uv = a_uv * a_uvTransform.xy + a_uvTransform.zw;
  v_color = a_color * a_tint;
  v_shadow = (u_shadowMatrix * vec4(world.xyz + v_normal * u_normalOffset, 1.0)).xyz;
  gl_Position = u_viewProj * world;
}
)";

// Colours arrive as sRGB and are lit in linear space; pow distributes over the products, so the
// material (per instance), vertex and texture colours are multiplied first and converted once.
const char* const kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_shadow;
uniform sampler2D u_texture;
uniform int u_useTexture;
uniform sampler2DShadow u_shadowMap;
uniform int u_useShadow;
uniform int u_hardShadow;     // 1: one filtered tap instead of the disc (software rasterisers)
uniform vec2 u_shadowRadius;  // texture units of the softening disc
uniform float u_shadowStrength;
uniform vec3 u_lightDir;      // the way the light travels, world space
uniform vec3 u_lightColor;    // linear, times intensity
uniform vec3 u_sky;           // linear ambient from above
uniform vec3 u_ground;        // linear ambient from below
uniform float u_unlit;        // 1: the colour as it is (missing-asset boxes)
out vec4 o_color;

// A disc of taps; the first four lie on its rim, so when they agree the pixel is wholly lit or
// wholly shadowed and the other eight are skipped (most of a frame).
const vec2 kDisc[12] = vec2[12](
  vec2(-0.94, -0.34), vec2(0.34, -0.94), vec2(0.94, 0.34), vec2(-0.34, 0.94),
  vec2(-0.326, -0.406), vec2(-0.696, 0.457), vec2(-0.203, 0.621), vec2(0.473, -0.480),
  vec2(0.519, 0.767), vec2(0.185, -0.593), vec2(0.507, 0.064), vec2(-0.592, -0.098));

float SunVisible() {
  if (u_useShadow == 0) return 1.0;
  vec3 p = v_shadow;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  if (u_hardShadow != 0) return texture(u_shadowMap, p);
  float rim = 0.0;
  for (int i = 0; i < 4; ++i) rim += texture(u_shadowMap, vec3(p.xy + kDisc[i] * u_shadowRadius, p.z));
  if (rim <= 0.0 || rim >= 4.0) return rim * 0.25;
  float inner = 0.0;
  for (int i = 4; i < 12; ++i) inner += texture(u_shadowMap, vec3(p.xy + kDisc[i] * u_shadowRadius, p.z));
  return (rim + inner) / 12.0;
}

void main() {
  vec4 base = v_color;
  if (u_useTexture != 0) base *= texture(u_texture, v_uv);
  vec3 albedo = pow(base.rgb, vec3(2.2));
  vec3 n = normalize(v_normal);
  float facing = max(dot(n, -u_lightDir), 0.0);
  float sun = facing > 0.0 ? mix(1.0, SunVisible(), u_shadowStrength) : 0.0;
  vec3 ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
  vec3 lit = albedo * (ambient + u_lightColor * facing * sun);
  lit = mix(lit, albedo, u_unlit);
  o_color = vec4(pow(lit, vec3(1.0 / 2.2)), base.a);
}
)";

// Placement is applied as in kMeshVertex, so a caster's depth matches the surface lit later.
// Texture and colour are not read, so transparent texels cast a solid shadow.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
uniform mat4 u_lightViewProj;
void main() { gl_Position = u_lightViewProj * (mat4(a_model0, a_model1, a_model2, a_model3) * vec4(a_position, 1.0)); }
)";

// Depth is written without any shader code, but a GLES program does not link without a fragment
// stage.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// The corner is scaled before it is turned, so an oblong particle keeps its shape: at 2 by 1 and a
// quarter turn, corner (0.5, 0.5) becomes (1, 0.5), then (-0.5, 1). Sizes are world units only if
// the camera vectors have unit length. v_local stays unrotated, so the fragment shading turns with
// the particle. Adding 0.5 rounds the kind, as int() truncates.
const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 a_corner;  // -0.5..0.5
layout(location = 1) in vec3 a_center;  // world
layout(location = 2) in vec4 a_shape;   // width, height, angle, kind (0 dust, 1 confetti)
layout(location = 3) in vec4 a_color;
uniform mat4 u_viewProj;
uniform vec3 u_cameraRight;
uniform vec3 u_cameraUp;
out vec2 v_local;
out vec4 v_color;
flat out int v_kind;
void main() {
  float c = cos(a_shape.z), s = sin(a_shape.z);
  vec2 q = a_corner * a_shape.xy;
  vec2 r = vec2(c * q.x - s * q.y, s * q.x + c * q.y);
  vec3 world = a_center + u_cameraRight * r.x + u_cameraUp * r.y;
  v_local = a_corner * 2.0;
  v_color = a_color;
  v_kind = int(a_shape.w + 0.5);
  gl_Position = u_viewProj * vec4(world, 1.0);
}
)";

// For kind 0, d is 1 where the disc touches the quad's edges and about 1.41 in the corners, which
// are discarded. Its colour is scaled from 0.80 at the bottom edge to 1.04 at the top. Other kinds
// fill the whole quad with their plain colour.
const char* const kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 v_local;
in vec4 v_color;
flat in int v_kind;
out vec4 o_color;
void main() {
  vec4 c = v_color;
  if (v_kind == 0) {
    float d = length(v_local);
    if (d > 1.0) discard;
    c.a *= smoothstep(1.0, 0.45, d);
    c.rgb *= 0.92 + 0.12 * v_local.y;
  }
  o_color = c;
}
)";

// On a screen 1920 wide, x of 0, 960 and 1920 gives -1, 0 and 1. Both parts of u_screen must be
// above zero, and y grows upwards, so a layout measured from the top has to be flipped first.
const char* const kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;  // pixels, origin bottom-left
layout(location = 1) in vec4 a_color;
uniform vec2 u_screen;
out vec4 v_color;
void main() {
  v_color = a_color;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The colour goes out without the linear-space conversion of the mesh shader, and its alpha
// matters only if the caller has blending on.
const char* const kOverlayFragment = R"(#version 300 es
precision mediump float;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

}  // namespace engine::shaders
