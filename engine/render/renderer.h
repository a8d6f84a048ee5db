#pragma once
// The forward renderer (OpenGL ES 3 natively, WebGL2 in the browser). Each frame the engine's
// main camera draws: clear to its background colour, the sun's shadow map, opaque meshes
// (sorted by texture and mesh, and drawn instanced where they share both), transparent meshes
// back to front, particles, then the overlay passes (the UI) and the F3 statistics. The scene may
// be drawn into a framebuffer of its own, smaller or multisampled (render_scale.h), and stretched
// onto the screen before the overlays, which always draw at the screen's resolution. Construct it
// with the platform's GL context current.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/image.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/render_scale.h"
#include "engine/runtime/engine.h"
#include "engine/scene/component.h"

namespace engine {

class Camera;
class GpuResources;
class DrawBatches;
struct DrawBatch;
struct DrawItem;
class GlProgram;
class ShadowMap;
class ParticleRenderer;
class StatsOverlay;
class MissingAsset;
class SceneTarget;

/// Something drawn over the 3D frame in screen space each frame (the UI canvas). It starts with
/// depth testing and face culling off, alpha blending on (source alpha, one minus source alpha),
/// the whole screen as viewport, and may leave any state behind.
class OverlayPass {
 public:
  virtual ~OverlayPass() = default;
  /// Draws; returns the draw calls it made (counted in the statistics).
  virtual int DrawOverlay(Engine& engine, Vec2 screenSize) = 0;
  /// False while the pass's programs are still compiling, where the driver can tell without
  /// waiting: the frame then lays it out instead of drawing it (a redraw for a screenshot draws
  /// it anyway, waiting for them).
  virtual bool ReadyToDraw() { return true; }
  /// On a frame that is not drawn: does what DrawOverlay would do that the game can see (the
  /// UI's layout), without touching GL, so play goes the same with and without drawing.
  virtual void LayoutOverlay(Engine& engine, Vec2 screenSize) {
    (void)engine;
    (void)screenSize;
  }
};

class Renderer : public FrameRenderer {
 public:
  explicit Renderer(Engine& engine);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Draws the frame of engine's main camera into the back buffer (with drawing off, only lays
  /// the overlays out).
  void Render(Engine& engine) override;
  /// Off, frames are not drawn: each frame only does what the game can see of drawing (the UI
  /// layout, the F3 switch), and Capture / SaveScreenshot still draw the frame they read. The
  /// headless driver turns it off: with a software GL a drawn frame costs tens of milliseconds.
  void SetDrawing(bool on) { drawing_ = on; }
  bool Drawing() const { return drawing_; }
  /// Reads the back buffer and writes a PNG; false (logged) on failure.
  bool SaveScreenshot(const std::string& path);
  /// Draws the current scene again and reads it back, bottom row first (what SaveScreenshot
  /// writes). The frame is redrawn because after a buffer swap the back buffer is undefined.
  Image Capture();

  /// Draw calls of the last frame, shadow pass and overlays included.
  int DrawCalls() const { return drawCalls_; }
  /// Wall time spent in the last Render on the calling thread, milliseconds (with a software
  /// GL this includes waiting for the rasteriser's threads).
  float FrameMilliseconds() const { return frameMs_; }
  /// The statistics overlay; F3 toggles it.
  void SetDebugOverlay(bool on) { overlayOn_ = on; }
  bool DebugOverlay() const { return overlayOn_; }
  /// False when the programs of the scene could not be built (logged); frames are then only
  /// cleared. The first drawn frame with a camera begins by drawing nothing in the states of the
  /// mesh passes, so that a driver that compiles at first draw does it then, not in the first
  /// frame that shows a scene (Warm).
  /// The programs are compiled from the renderer's construction on and waited for at the first
  /// frame with a camera (a frame meanwhile, where the driver can tell they are not ready, is only
  /// cleared); Ready waits for them.
  bool Ready();

  /// The scene's resolution: a software renderer (by its name) draws the scene without
  /// multisampling and, with adaptive on, at fewer pixels, the scale then following the frame
  /// time; the UI is always drawn at the screen's own (render_scale.h). Off (the default, as the
  /// headless driver wants its frames the same every run) the scene has the screen's pixels.
  /// UNPARK_RENDER_SCALE=S fixes the scale at S (0.4 to 1) either way.
  void SetAdaptiveResolution(bool on) { adaptive_ = on; }
  /// The scale and multisampling the next frame draws the scene with.
  float RenderScale() const { return fixedScale_ > 0.0f ? fixedScale_ : adaptive_ ? scaleControl_.Scale() : 1.0f; }
  int SceneSamples() const { return settings_.samples; }
  bool SoftwareRenderer() const { return settings_.software; }
  /// Fixes the scale (0: back to the chosen one); for tests and measurements.
  void SetRenderScale(float scale);

  /// Ambient light when no Light is enabled (a Light brings its own): from above, from below.
  void SetAmbient(Rgba sky, Rgba ground);
  /// Shadow map texels per side; 2048 by default.
  void SetShadowMapSize(int texels);
  /// How far from the camera shadows are drawn, world units (60 by default).
  void SetShadowDistance(float units) { shadowDistance_ = units; }

  /// Overlay passes run in the order added, after the 3D frame.
  void AddOverlay(OverlayPass* pass);
  void RemoveOverlay(OverlayPass* pass);

 private:
  void Collect(Engine& engine, const Mat4& viewProjection, const Mat4& view);
  void CollectMissing(Engine& engine, const Vec4 (&planes)[6]);
  DrawItem MissingDraw(const Mesh& box, const Mat4& model);
  float SoftTexels() const;
  /// One filtered shadow tap instead of the soft disc: a software renderer drawing its scene scaled.
  bool HardShadows() const;
  void ShadowPass(float softTexels, const Mat4& lightViewProjection);
  /// The mesh program in use with viewProjection, its texture units (the shadow map on unit 1)
  /// and the opaque states: depth test and writes, back faces culled, no blending. The frame and
  /// Warm both begin their opaque pass with it, so the warm-up meets the frame's states.
  void BeginOpaquePass(const Mat4& viewProjection);
  void MeshPass(const std::vector<DrawBatch>& batches, bool shadowOn);
  void DrawOverlays(Engine& engine, Vec2 screen);
  void Warm();
  bool FinishPrograms(bool wait);
  /// The framebuffer the scene is drawn into this frame (0: the screen's) and its size.
  unsigned SceneFramebuffer(int width, int height, int& sceneWidth, int& sceneHeight);

  Engine& engine_;
  std::unique_ptr<GpuResources> gpu_;
  std::unique_ptr<GlProgram> meshProgram_;
  std::unique_ptr<GlProgram> shadowProgram_;
  std::unique_ptr<ShadowMap> shadowMap_;
  std::unique_ptr<ParticleRenderer> particles_;
  std::unique_ptr<StatsOverlay> stats_;
  bool ready_ = false;
  bool programsDone_ = false;
  int pendingShadowSize_ = 2048;  // what the shadow map is made with once the programs are
  bool adaptive_ = false;
  float fixedScale_ = 0.0f;
  RenderSettings settings_;
  RenderScaleControl scaleControl_;
  std::unique_ptr<SceneTarget> sceneTarget_;
  bool sceneTargetFailed_ = false;
  std::chrono::steady_clock::time_point lastFrame_{};
  bool overlayOn_ = false;
  bool redrawing_ = false;
  bool drawing_ = true;
  bool statsTried_ = false, statsReady_ = false;  // the F3 overlay is built at its first use
  bool warmed_ = false;
  int drawCalls_ = 0;
  float frameMs_ = 0.0f;
  float shadowDistance_ = 60.0f;
  Vec3 ambientSky_{0.58f, 0.64f, 0.72f};
  Vec3 ambientGround_{0.42f, 0.40f, 0.38f};
  std::vector<OverlayPass*> overlays_;

  // Per-frame lists, kept to reuse their memory.
  std::unique_ptr<DrawBatches> batches_;
  std::vector<Bounds> casterBounds_;
  Bounds receiverBounds_;
  // What the shadow map holds now, so a still frame can keep it.
  bool shadowKept_ = false;
  uint64_t shadowDigest_ = 0;
  Mat4 shadowViewProjection_{1.0f};
  std::vector<std::string> statsLines_;

  // Uniform locations of the mesh program.
  struct MeshUniforms {
    int viewProj = -1, shadowMatrix = -1, normalOffset = -1;
    int texture = -1, useTexture = -1, shadowMap = -1, useShadow = -1, hardShadow = -1, shadowRadius = -1;
    int shadowStrength = -1, lightDir = -1, lightColor = -1, sky = -1, ground = -1, unlit = -1;
  } mu_;
  int uLightViewProj_ = -1;
};

}  // namespace engine
