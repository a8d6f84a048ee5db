#pragma once
// Draws the engine's canvases over the 3D frame: one overlay pass of the Renderer. Each frame it
// lays out every enabled canvas on a scene root (in sorting order), builds their draw lists and
// draws them with one small GLES3 program, one draw call per texture run. Clipping by masks is
// done per pixel in the fragment shader, so masks never break a batch.
//
//   ui::CanvasRenderer canvases;
//   renderer.AddOverlay(&canvases);   // after the 3D passes, every frame
//
// GPU objects are made on first use in the current context and freed by the destructor, which
// must run while that context is still current.

#include <map>
#include <memory>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/ui/draw_list.h"

namespace engine {
class GlProgram;
}

namespace engine::ui {

class Canvas;

class CanvasRenderer : public OverlayPass {
 public:
  CanvasRenderer();
  ~CanvasRenderer() override;
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  int DrawOverlay(Engine& engine, Vec2 screenSize) override;
  /// Lays the canvases out as DrawOverlay does, and draws nothing.
  void LayoutOverlay(Engine& engine, Vec2 screenSize) override;
  /// The draw list of the last frame (all canvases), for tests and statistics.
  const UiDrawList& LastDrawList() const { return list_; }

 private:
  struct PictureTexture {
    unsigned id = 0;
    std::weak_ptr<const engine::Image> picture;
  };
  struct FontTexture {
    unsigned id = 0;
    unsigned revision = 0;
    int width = 0, height = 0;
  };
  bool Init();
  void Warm();
  unsigned TextureFor(const UiTexture& texture);
  void DropDeadTextures();
  /// The enabled canvases on scene roots, in drawing order.
  std::vector<Canvas*> Canvases(Engine& engine) const;

  bool initialised_ = false;
  bool ready_ = false;
  bool warmed_ = false;
  std::unique_ptr<GlProgram> program_;
  int uScreen_ = -1, uTexture_ = -1, uMode_ = -1;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
  std::map<const engine::Image*, PictureTexture> pictures_;
  std::map<const Font*, FontTexture> fonts_;
  UiDrawList list_;
};

}  // namespace engine::ui
