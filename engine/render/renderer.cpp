#include "engine/render/renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/png_codec.h"
#include "engine/core/file_write.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/render/draw_batches.h"
#include "engine/render/gl_program.h"
#include "engine/render/gpu_resources.h"
#include "engine/render/light.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/scene_target.h"
#include "engine/render/shader_sources.h"
#include "engine/render/shadow_map.h"
#include "engine/render/stats_overlay.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/draw_lists.h"
#include "engine/scene/missing_asset.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// Approximates the sRGB curve with a power of 2.2, so 0.5 becomes about 0.218; alpha is dropped.
// It serves the light and ambient colours, while material colours go into the draw items
// unconverted.
Vec3 Linear(const Rgba& c) { return glm::pow(Vec3(c.r, c.g, c.b), Vec3(2.2f)); }

const Rgba kMissingColor{1.0f, 0.0f, 1.0f, 1.0f};

// Half-width of a shadow's soft edge, world units.
constexpr float kShadowSoftness = 0.05f;

// The six planes of a view-projection's frustum (inward normals in xyz, distance in w).
void FrustumPlanes(const Mat4& m, Vec4 (&planes)[6]) {
  // glm stores columns, m[column][row], so the rows have to be picked out. A point is inside when
  // -w <= x <= w, and likewise for y and z; row3 + row0 yields w + x, which turns negative past
  // the left side: x = -3, w = 2 gives -1. The planes are not normalised, so their results serve
  // for sign tests and not as distances.
  const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  planes[0] = row3 + row0;
  planes[1] = row3 - row0;
  planes[2] = row3 + row1;
  planes[3] = row3 - row1;
  planes[4] = row3 + row2;
  planes[5] = row3 - row2;
}

bool BoxOutside(const Bounds& b, const Vec4 (&planes)[6]) {
  for (const Vec4& p : planes) {
    // The corner farthest along the inward normal: if even that one is behind the plane, the whole
    // box is. For the plane x >= -5, (1, 0, 0, 5), a box from x = -8 to -6 is tested at -6 and
    // gives -1. A box near a frustum edge can be out of view yet behind no single plane; it then
    // counts as visible, which costs a draw but loses nothing.
    const Vec3 far(p.x >= 0.0f ? b.max.x : b.min.x, p.y >= 0.0f ? b.max.y : b.min.y, p.z >= 0.0f ? b.max.z : b.min.z);
    if (glm::dot(Vec3(p), far) + p.w < 0.0f) return true;
  }
  return false;
}

}  // namespace

Renderer::Renderer(Engine& engine)
    : engine_(engine),
      gpu_(std::make_unique<GpuResources>()),
      meshProgram_(std::make_unique<GlProgram>()),
      shadowProgram_(std::make_unique<GlProgram>()),
      shadowMap_(std::make_unique<ShadowMap>()),
      particles_(std::make_unique<ParticleRenderer>()),
      stats_(std::make_unique<StatsOverlay>()),
      batches_(std::make_unique<DrawBatches>()) {
  // Only what a frame of the scene needs is started here, and not waited for (FinishPrograms);
  // the particles' and the statistics' programs wait for their first use.
  meshProgram_->Start("mesh", shaders::kMeshVertex, shaders::kMeshFragment);
  shadowProgram_->Start("shadow", shaders::kShadowVertex, shaders::kShadowFragment);

  // The page's buffer has no multisampling (it would multisample the UI too, and cost a
  // software renderer most of its frame): where a GPU draws, the scene is multisampled on its own.
#ifdef __EMSCRIPTEN__
  constexpr int kGpuSamples = 4;
#else
  constexpr int kGpuSamples = 0;  // the window's buffer never had any
#endif
  const Vec2 screen = engine.GetPlatform().ScreenSize();
  const std::string name = GlRendererName();
  settings_ = ChooseRenderSettings(name, static_cast<int>(screen.x), static_cast<int>(screen.y), kGpuSamples);
  scaleControl_.Reset(settings_.scale, 1.0f);
  if (const float fixed = FixedRenderScale(); fixed > 0.0f) SetRenderScale(fixed);
  if (settings_.software) LogInfo("render", "software renderer (" + name + "): the scene without multisampling");
}

void Renderer::SetRenderScale(float scale) {
  fixedScale_ = scale > 0.0f ? std::clamp(scale, RenderScaleControl::kMin, 1.0f) : 0.0f;
}

bool Renderer::Ready() { return FinishPrograms(true); }

bool Renderer::FinishPrograms(bool wait) {
  if (programsDone_) return ready_;
  if (!wait && (meshProgram_->Pending() || shadowProgram_->Pending())) return false;
  programsDone_ = true;
  std::string error;
  ready_ = meshProgram_->Finish(error) && shadowProgram_->Finish(error);
  if (!ready_) {
    LogError("render", "cannot build the renderer's programs: " + error);
    return false;
  }
  batches_->Create();
  const GlProgram& p = *meshProgram_;
  mu_.viewProj = p.Uniform("u_viewProj");
  mu_.shadowMatrix = p.Uniform("u_shadowMatrix");
  mu_.normalOffset = p.Uniform("u_normalOffset");
  mu_.texture = p.Uniform("u_texture");
  mu_.useTexture = p.Uniform("u_useTexture");
  mu_.shadowMap = p.Uniform("u_shadowMap");
  mu_.useShadow = p.Uniform("u_useShadow");
  mu_.hardShadow = p.Uniform("u_hardShadow");
  mu_.shadowRadius = p.Uniform("u_shadowRadius");
  mu_.shadowStrength = p.Uniform("u_shadowStrength");
  mu_.lightDir = p.Uniform("u_lightDir");
  mu_.lightColor = p.Uniform("u_lightColor");
  mu_.sky = p.Uniform("u_sky");
  mu_.ground = p.Uniform("u_ground");
  mu_.unlit = p.Uniform("u_unlit");
  uLightViewProj_ = shadowProgram_->Uniform("u_lightViewProj");
  // The shadow map exists even with shadows off: WebGL refuses a draw whose shadow sampler has
  // no depth texture, sampled or not.
  // A software renderer fills the shadow map's texels like the screen's whenever a caster moves:
  // with the scene drawn smaller, the map has a quarter of the texels too.
  if (settings_.software && (adaptive_ || fixedScale_ > 0.0f) && pendingShadowSize_ > 1024) pendingShadowSize_ = 1024;
  shadowMap_->Create(pendingShadowSize_);
  return true;
}

void Renderer::Warm() {
  // A software GL (and some phone drivers) turns a program into machine code only at its first
  // draw, once for each state and kind of texture it meets, which made the first frame that
  // shows a scene several times slower than the blank one before it. Drawing nothing, at the
  // first drawn frame with a camera, in the states of the mesh passes, with a texture of each
  // common kind, does that work up front. The view-projection puts every vertex outside the
  // clip volume.
  warmed_ = true;
  // Only the last column is set, so any position with w = 1 lands on (2, 2, 0, 1), where x > w and
  // the clipper discards it.
  Mat4 outside(0.0f);
  outside[3] = Vec4(2.0f, 2.0f, 0.0f, 1.0f);
  const GpuMesh& box = gpu_->MeshOf(*MeshLibrary::MissingBox());
  // Power-of-two sides or not, with their mipmaps: the sampling code differs.
  unsigned textures[2] = {0, 0};
  glGenTextures(2, textures);
  // Makes a 2x2 and a 3x3 texture, from 16 and 36 zero bytes.
  for (int i = 0; i < 2; ++i) {
    glBindTexture(GL_TEXTURE_2D, textures[i]);
    UploadWithMipmaps(2 + i, 2 + i, std::vector<std::uint8_t>(static_cast<size_t>((2 + i) * (2 + i) * 4), 0));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  }
  batches_->Clear();
  DrawItem item;
  item.gpu = &box;
  item.count = box.vertexCount;
  batches_->Casters().push_back(item);
  // Texture 0 takes MeshPass through its untextured path with the white texture; the other two
  // take the textured one.
  for (const unsigned texture : {0u, textures[0], textures[1]}) {
    item.texture = texture;
    batches_->Opaque().push_back(item);
  }
  batches_->Prepare();

  // This pass clears the shadow map, so warming has to come before a frame keeps one; Render calls
  // Warm ahead of its own shadow pass.
  if (shadowMap_->Texture()) ShadowPass(SoftTexels(), outside);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  BeginOpaquePass(outside);
  MeshPass(batches_->OpaqueBatches(), true);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);

  // The batches still name the two textures, so they are emptied before the textures are deleted.
  batches_->Clear();
  glDeleteTextures(2, textures);
  glBindTexture(GL_TEXTURE_2D, 0);
  // 4 is GL's default unpack alignment.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  drawCalls_ = 0;
}

// Has to follow the shadow pass, which leaves its own program in use and face culling off.
void Renderer::BeginOpaquePass(const Mat4& viewProjection) {
  meshProgram_->Use();
  GlProgram::Set(mu_.viewProj, viewProjection);
  GlProgram::Set(mu_.texture, 0);
  GlProgram::Set(mu_.shadowMap, 1);
  // Unit 1 holds the shadow map and unit 0 the mesh texture. Ending on unit 0 matters: MeshPass
  // binds textures without choosing a unit and would otherwise replace the shadow map.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowMap_->Texture());
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// Defined here because deleting what the unique_ptr members hold needs the complete types.
Renderer::~Renderer() = default;

// These colours apply only while the engine has no enabled light; a light brings its own ambient
// pair. They are stored as given and converted in Render.
void Renderer::SetAmbient(Rgba sky, Rgba ground) {
  ambientSky_ = Vec3(sky.r, sky.g, sky.b);
  ambientGround_ = Vec3(ground.r, ground.g, ground.b);
}

void Renderer::SetShadowMapSize(int texels) {
  pendingShadowSize_ = texels;
  if (ready_ && texels != shadowMap_->Size()) {
    shadowMap_->Create(texels);
    shadowKept_ = false;
  }
}

// Passes are drawn in the order they were added, and adding one twice has no effect. The list
// holds plain pointers, so a pass must stay alive until RemoveOverlay, and neither call may come
// from a pass while Render loops over the list.
void Renderer::AddOverlay(OverlayPass* pass) {
  if (std::find(overlays_.begin(), overlays_.end(), pass) == overlays_.end()) overlays_.push_back(pass);
}

void Renderer::RemoveOverlay(OverlayPass* pass) { std::erase(overlays_, pass); }

void Renderer::Render(Engine& engine) {
  const auto start = std::chrono::steady_clock::now();
  drawCalls_ = 0;
  if (!redrawing_ && engine.GetInput().GetKeyDown(Key::F3)) overlayOn_ = !overlayOn_;
  const Vec2 screen = engine.GetPlatform().ScreenSize();
  const int width = std::max(1, static_cast<int>(screen.x)), height = std::max(1, static_cast<int>(screen.y));
  if (!drawing_ && !redrawing_) {
    for (OverlayPass* pass : overlays_)
      pass->LayoutOverlay(engine, Vec2(static_cast<float>(width), static_cast<float>(height)));
    frameMs_ = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
    return;
  }
  Camera* camera = engine.MainCamera();
  // A frame with a camera needs the scene's programs: it waits for them only where the driver
  // cannot tell whether they are ready, or for a redraw (a screenshot shows the scene).
  if (camera) FinishPrograms(redrawing_);
  if (!redrawing_) {
    const auto now = std::chrono::steady_clock::now();
    if (lastFrame_ != std::chrono::steady_clock::time_point{} && adaptive_ && fixedScale_ <= 0.0f &&
        scaleControl_.Frame(std::chrono::duration<float>(now - lastFrame_).count()))
      LogInfo("render", "the scene at " + std::to_string(std::lround(scaleControl_.Scale() * 100.0f)) +
                            " % of the screen's pixels per side");
    lastFrame_ = now;
  }
  if (ready_ && camera && !warmed_) Warm();  // a frame with a camera: meshes are coming

  int sceneWidth = width, sceneHeight = height;
  const unsigned target = ready_ && camera ? SceneFramebuffer(width, height, sceneWidth, sceneHeight) : 0;
  // Overlay passes may leave any state behind (the UI clips with scissors and stencils).
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, sceneWidth, sceneHeight);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const Rgba bg = camera ? camera->backgroundColor : Rgba{0.0f, 0.0f, 0.0f, 1.0f};
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  if (ready_ && camera) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Mat4 view = camera->ViewMatrix();
    const Mat4 viewProjection = camera->ProjectionMatrix(aspect) * view;
    Collect(engine, viewProjection, view);
    batches_->Prepare();

    const Light* sun = engine.Drawn().lights.Newest();
    bool shadowOn = false;
    if (sun && sun->shadows && sun->shadowStrength > 0.0f && shadowMap_->Texture()) {
      // The camera frustum, cut at the shadow distance: shadows beyond it are not drawn.
      const Mat4 cut =
          glm::perspectiveLH_NO(glm::radians(camera->fieldOfView), aspect, camera->nearClip,
                                std::max(camera->nearClip + 0.01f, std::min(camera->farClip, shadowDistance_)));
      const Mat4 inverse = glm::inverse(cut * view);
      Vec3 corners[8];
      for (int i = 0; i < 8; ++i) {
        const Vec4 p = inverse * Vec4((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, 1.0f);
        corners[i] = Vec3(p) / p.w;
      }
      shadowOn = shadowMap_->Fit(sun->Direction(), casterBounds_, receiverBounds_, corners);
      // A still scene keeps last frame's map: same casters in the same places, same light.
      const bool same = shadowKept_ && batches_->CasterDigest() == shadowDigest_ &&
                        shadowMap_->LightViewProjection() == shadowViewProjection_;
      if (shadowOn && !same) {
        ShadowPass(SoftTexels(), shadowMap_->LightViewProjection());
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, sceneWidth, sceneHeight);
        shadowDigest_ = batches_->CasterDigest();
        shadowViewProjection_ = shadowMap_->LightViewProjection();
        shadowKept_ = true;
      }
    }

    BeginOpaquePass(viewProjection);
    GlProgram::Set(mu_.shadowMatrix, shadowMap_->TextureMatrix());
    // The wider the soft edge, the farther its taps reach across a receiver that slopes away
    // from the light: the receiver's point moves towards the light with the width (and the
    // shadow pass pushes depths back with it) so lit faces do not shadow themselves.
    const float soft = SoftTexels();
    GlProgram::Set(mu_.normalOffset, shadowMap_->TexelWorldSize() * (1.5f + 0.5f * soft));
    GlProgram::Set(mu_.shadowRadius, Vec2(soft / static_cast<float>(std::max(1, shadowMap_->Size()))));
    GlProgram::Set(mu_.hardShadow, HardShadows() ? 1 : 0);
    GlProgram::Set(mu_.shadowStrength, sun ? sun->shadowStrength : 0.0f);
    GlProgram::Set(mu_.lightDir, sun ? sun->Direction() : Vec3(0.0f, -1.0f, 0.0f));
    GlProgram::Set(mu_.lightColor, sun ? Linear(sun->color) * std::max(0.0f, sun->intensity) : Vec3(0.0f));
    GlProgram::Set(mu_.sky, sun ? Linear(sun->ambientSky) : glm::pow(ambientSky_, Vec3(2.2f)));
    GlProgram::Set(mu_.ground, sun ? Linear(sun->ambientGround) : glm::pow(ambientGround_, Vec3(2.2f)));
    MeshPass(batches_->OpaqueBatches(), shadowOn);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    MeshPass(batches_->TransparentBatches(), shadowOn);

    glDisable(GL_CULL_FACE);
    const Mat4 cameraToWorld = glm::inverse(view);
    drawCalls_ += particles_->Draw(engine, viewProjection, cameraToWorld);
    glDepthMask(GL_TRUE);
    if (target) {
      sceneTarget_->Present(width, height);
      glViewport(0, 0, width, height);
    }
  }

  DrawOverlays(engine, Vec2(static_cast<float>(width), static_cast<float>(height)));
  frameMs_ = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

unsigned Renderer::SceneFramebuffer(int width, int height, int& sceneWidth, int& sceneHeight) {
  const float scale = RenderScale();
  // Multisampled only at the full size: a multisampled buffer cannot be stretched in one copy,
  // and a scene drawn smaller is already the cheaper choice.
  const int samples = scale < 1.0f ? 0 : settings_.samples;
  if ((scale >= 1.0f && samples == 0) || sceneTargetFailed_) return 0;
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  if (!sceneTarget_) sceneTarget_ = std::make_unique<SceneTarget>();
  if (!sceneTarget_->Ensure(w, h, samples)) {
    LogWarning("render", "no framebuffer for the scene at " + std::to_string(w) + "x" + std::to_string(h) +
                             ": drawn straight onto the screen");
    sceneTargetFailed_ = true;
    sceneTarget_.reset();
    return 0;
  }
  sceneWidth = w;
  sceneHeight = h;
  return sceneTarget_->Framebuffer();
}

void Renderer::Collect(Engine& engine, const Mat4& viewProjection, const Mat4& view) {
  batches_->Clear();
  casterBounds_.clear();
  receiverBounds_ = Bounds();
  Vec4 planes[6];
  FrustumPlanes(viewProjection, planes);
  AssetDatabase& assets = engine.Assets();
  const Mesh& missingBox = *MeshLibrary::MissingBox();

  for (const MeshRenderer* r : engine.Drawn().meshes.Items()) {
    const Mesh* mesh = r->GetMesh();
    const Mat4& model = r->GetTransform().LocalToWorld();
    if (!mesh) {
      if (r->IsMeshMissing() && !BoxOutside(missingBox.LocalBounds().Transformed(model), planes))
        batches_->Opaque().push_back(MissingDraw(missingBox, model));
      continue;
    }
    if (mesh->VertexCount() == 0) continue;
    const Bounds world = mesh->LocalBounds().Transformed(model);
    const GpuMesh& gpu = gpu_->MeshOf(*mesh);
    if (r->receiveShadows) {
      receiverBounds_.Add(world.min);
      receiverBounds_.Add(world.max);
    }
    const auto& subMeshes = mesh->SubMeshes();
    bool anyTransparent = false;
    for (size_t s = 0; s < subMeshes.size(); ++s) anyTransparent |= r->GetMaterial(static_cast<int>(s)).transparent;
    bool casts = false;
    if (r->castShadows && !anyTransparent) {
      // Depth has no colours: the whole mesh goes into the shadow map in one piece.
      DrawItem d;
      d.gpu = &gpu;
      d.count = mesh->VertexCount();
      d.model = model;
      batches_->Casters().push_back(d);
      casts = true;
    }
    const bool visible = !BoxOutside(world, planes);
    const float depth = (view * Vec4(world.Center(), 1.0f)).z;
    for (size_t s = 0; s < subMeshes.size(); ++s) {
      const Material& m = r->GetMaterial(static_cast<int>(s));
      DrawItem d;
      d.gpu = &gpu;
      d.first = subMeshes[s].firstVertex;
      d.count = subMeshes[s].vertexCount;
      d.model = model;
      if (anyTransparent && r->castShadows && !m.transparent) {
        batches_->Casters().push_back(d);
        casts = true;
      }
      if (!visible) continue;
      d.color = Vec4(m.color.r, m.color.g, m.color.b, m.color.a);
      d.uvTransform = Vec4(m.textureScale, m.textureOffset);
      d.texture = m.texture.empty() ? 0 : gpu_->TextureOf(assets, m.texture);
      d.receiveShadows = r->receiveShadows;
      d.depth = depth;
      (m.transparent ? batches_->Transparent() : batches_->Opaque()).push_back(d);
    }
    if (casts) casterBounds_.push_back(world);
  }
  CollectMissing(engine, planes);
}

DrawItem Renderer::MissingDraw(const Mesh& box, const Mat4& model) {
  DrawItem d;
  d.gpu = &gpu_->MeshOf(box);
  d.count = d.gpu->vertexCount;
  d.model = model;
  d.color = Vec4(kMissingColor.r, kMissingColor.g, kMissingColor.b, 1.0f);
  d.unlit = true;
  return d;
}

void Renderer::CollectMissing(Engine& engine, const Vec4 (&planes)[6]) {
  const Mesh& box = *MeshLibrary::MissingBox();
  for (const MissingAsset* c : engine.GetScene().MissingAssets().Items()) {
    if (!c->IsActiveAndEnabled()) continue;
    const Mat4& model = c->GetTransform().LocalToWorld();
    if (!BoxOutside(box.LocalBounds().Transformed(model), planes))
      batches_->Opaque().push_back(MissingDraw(box, model));
  }
}

bool Renderer::HardShadows() const {
  // A software rasteriser spends most of a scaled frame on the soft edge's taps (four filtered
  // taps for every lit pixel, twelve near an edge; docs/performance.md). Where its scene is drawn
  // smaller anyway, one filtered tap does: the edge is a texel wide instead of a few.
  return settings_.software && (adaptive_ || fixedScale_ > 0.0f);
}

float Renderer::SoftTexels() const {
  // A soft edge of about 5 cm, never under a couple of texels.
  return std::max(2.0f, kShadowSoftness / shadowMap_->TexelWorldSize());
}

void Renderer::ShadowPass(float softTexels, const Mat4& lightViewProjection) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowMap_->Framebuffer());
  glViewport(0, 0, shadowMap_->Size(), shadowMap_->Size());
  // The depth clear on the next line does nothing while depth writes are masked off.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both sides go into the map: thin and open meshes (planes, roofs) still throw shadows.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // The slope factor grows with the softness: 2 at 2 texels, 3 at 4. The offset is switched off
  // again at the end, or it would shift the depths of the mesh pass too.
  glPolygonOffset(1.0f + 0.5f * softTexels, 2.0f);
  shadowProgram_->Use();
  GlProgram::Set(uLightViewProj_, lightViewProjection);
  for (const DrawBatch& b : batches_->CasterBatches()) {
    // Vertex attribute settings belong to the bound vertex array, so the mesh's array has to be
    // bound before the instances.
    glBindVertexArray(b.gpu->vao);
    batches_->BindInstances(b);
    glDrawArraysInstanced(GL_TRIANGLES, b.first, b.count, b.instances);
    ++drawCalls_;
  }
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::MeshPass(const std::vector<DrawBatch>& batches, bool shadowOn) {
  // The starting values match no real batch, so the first one sets everything and later ones only
  // what differs. They are local because other passes change the same state between calls.
  unsigned boundTexture = ~0u;
  int useTexture = -1, useShadow = -1;
  float unlit = -1.0f;
  for (const DrawBatch& b : batches) {
    // Untextured batches bind the white texture, so the sampler does not keep the previous batch's
    // one.
    const unsigned texture = b.texture ? b.texture : gpu_->WhiteTexture();
    if (texture != boundTexture) {
      glBindTexture(GL_TEXTURE_2D, texture);
      boundTexture = texture;
    }
    const int wantTexture = b.texture ? 1 : 0;
    if (wantTexture != useTexture) GlProgram::Set(mu_.useTexture, useTexture = wantTexture);
    const int wantShadow = shadowOn && b.receiveShadows ? 1 : 0;
    if (wantShadow != useShadow) GlProgram::Set(mu_.useShadow, useShadow = wantShadow);
    const float wantUnlit = b.unlit ? 1.0f : 0.0f;
    if (wantUnlit != unlit) GlProgram::Set(mu_.unlit, unlit = wantUnlit);
    glBindVertexArray(b.gpu->vao);
    batches_->BindInstances(b);
    glDrawArraysInstanced(GL_TRIANGLES, b.first, b.count, b.instances);
    ++drawCalls_;
  }
  glBindVertexArray(0);
}

void Renderer::DrawOverlays(Engine& engine, Vec2 screen) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (OverlayPass* pass : overlays_) {
    if (!redrawing_ && !pass->ReadyToDraw()) {
      pass->LayoutOverlay(engine, screen);
      continue;
    }
    drawCalls_ += pass->DrawOverlay(engine, screen);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, static_cast<int>(screen.x), static_cast<int>(screen.y));
  }
  if (ready_ && overlayOn_) {
    char frame[32], cpu[32], draws[32];
    std::snprintf(frame, sizeof frame, "FRAME %.1f MS", engine.GetTime().deltaTime * 1000.0f);
    std::snprintf(cpu, sizeof cpu, "RENDER %.2f MS", frameMs_);
    std::snprintf(draws, sizeof draws, "DRAWS %d", drawCalls_ + 1);
    statsLines_.assign({frame, cpu, draws});
    if (!statsTried_) {
      statsTried_ = true;
      std::string error;
      statsReady_ = stats_->Create(error);
      if (!statsReady_) LogError("render", "cannot build the statistics overlay: " + error);
    }
    if (statsReady_) drawCalls_ += stats_->Draw(statsLines_, screen);
  }
  glDisable(GL_BLEND);
}

// Draws the frame anew before reading, since a back buffer's content is undefined after it has
// been swapped.
Image Renderer::Capture() {
  redrawing_ = true;  // the frame's input was handled when it was first drawn
  Render(engine_);
  redrawing_ = false;
  const Vec2 screen = engine_.GetPlatform().ScreenSize();
  const int width = std::max(1, static_cast<int>(screen.x)), height = std::max(1, static_cast<int>(screen.y));
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // glReadPixels follows the pack state. A row length left over from other code could spread the
  // rows beyond the end of pixels.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // The count is bounded because a lost context may report errors without end.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }  // earlier errors are not the read's
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (glGetError() != GL_NO_ERROR) {
    LogWarning("render", "reading the frame back failed");
    return Image();
  }
  // The frame is opaque whatever alpha the drawing left in the buffer.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return Image(width, height, std::move(pixels));  // GL rows run bottom to top, as Image keeps them
}

bool Renderer::SaveScreenshot(const std::string& path) {
  const Image image = Capture();
  if (!image.IsValid()) {
    LogWarning("render", "no screenshot written to '" + path + "': the frame could not be read");
    return false;
  }
  const std::vector<std::uint8_t> png = EncodePng(image);
  if (png.empty() || !WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
    LogWarning("render", "cannot write the screenshot '" + path + "'");
    return false;
  }
  return true;
}

}  // namespace engine
