#pragma once
// Draws the engine's canvases over the 3D frame: one overlay pass of the Renderer. Each frame it
// lays out every enabled canvas on a scene root (in sorting order), builds their draw lists and
// draws them with one small GLES3 program. The pictures share a few atlas pages (ui_atlas.h) and
// a draw samples a picture page and a font's glyph atlas at once, each vertex saying which, so a
// page of sprites and texts takes a handful of draws: a new one only where the page or the font
// changes. Clipping by masks is done per pixel in the fragment shader, so masks never break a
// batch.
//
//   ui::CanvasRenderer canvases;
//   renderer.AddOverlay(&canvases);   // after the 3D passes, every frame
//
// Construct it with the GL context current: its program starts compiling then, and is waited for
// at the first frame with a canvas (where the driver can tell, only once it is ready: frames
// before are laid out, not drawn). The other GPU objects are made on first use and freed by the
// destructor, which must run while that context is still current.

#include <map>
#include <memory>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/ui_atlas.h"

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
  bool ReadyToDraw() override;
  /// The draw list of the last frame (all canvases), for tests and statistics; its uvs are the
  /// pictures' own, before they are moved onto the atlas.
  const UiDrawList& LastDrawList() const { return list_; }
  /// The draw calls of the last DrawOverlay.
  int LastDrawCalls() const { return lastCalls_; }
  /// Off, every picture has a texture of its own (as the atlas must draw the same, the tests
  /// compare the two; UNPARK_UI_ATLAS=0 starts with it off). On by default.
  void SetAtlas(bool on);
  bool Atlas() const { return atlasOn_; }

 private:
  struct PictureTexture {
    unsigned id = 0;  ///< a texture of its own, or 0 on an atlas page
    int page = -1;
    Vec2 uvOffset{0.0f}, uvScale{1.0f};  ///< the picture's uvs onto its texture
    std::weak_ptr<const engine::Image> picture;
  };
  struct GpuVertex {
    Vec2 position{0.0f};
    Vec2 uv{0.0f};
    std::uint8_t color[4] = {255, 255, 255, 255};
    Vec4 clip{0.0f};
    float glyph = 0.0f;  ///< 1: uv in the glyph atlas's texels, coverage in red
  };
  struct FontTexture {
    unsigned id = 0;
    unsigned revision = 0;
    int width = 0, height = 0;
  };
  bool Init();
  void Warm();
  unsigned GlyphTexture(const Font& font);
  const PictureTexture& PictureFor(const std::shared_ptr<const engine::Image>& picture);
  /// Puts a picture on an atlas page (false: no room) and uploads it there.
  bool PlaceOnAtlas(const engine::Image& picture, PictureTexture& t);
  /// Packs the live pictures again from the first page, leaving out the dead ones' room.
  void Repack();
  void DropPictures();
  void DropDeadTextures();
  /// The enabled canvases on scene roots, in drawing order.
  std::vector<Canvas*> Canvases(Engine& engine) const;

  bool initialised_ = false;
  bool ready_ = false;
  bool warmed_ = false;
  std::unique_ptr<GlProgram> program_;
  int uScreen_ = -1, uTexture_ = -1, uFont_ = -1;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
  bool atlasOn_ = true;
  UiAtlasPacker packer_;
  std::vector<unsigned> pages_;  // the atlas pages' textures
  int deadOnPages_ = 0;          // pictures let go of whose room on a page is not reused yet
  std::map<const engine::Image*, PictureTexture> pictures_;
  std::map<const Font*, FontTexture> fonts_;
  UiDrawList list_;
  std::vector<GpuVertex> upload_;
  int lastCalls_ = 0;
};

}  // namespace engine::ui
