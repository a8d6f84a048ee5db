#pragma once
// A picture on the canvas: simple (stretched over the rect), sliced (nine slices with fixed
// borders, for panels and buttons), or filled (cut by a fill amount: bars and cooling rings).
// The sprite is a PNG game path loaded through the asset database; with no sprite the image is
// a plain colour, and a sprite that cannot be loaded shows magenta.

#include <memory>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/image_geometry.h"

namespace engine {
class Image;
}

namespace engine::ui {

enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic {
 public:
  /// The picture's game path ("UI/Button"); empty for a plain colour.
  std::string sprite;
  ImageType type = ImageType::Simple;
  /// Sliced: the fixed borders, in pixels of the sprite: left, bottom, right, top.
  Vec4 border{0.0f};
  /// Sliced: sprite pixels per canvas unit at the borders (2 draws the borders half as wide).
  float pixelsPerUnitMultiplier = 1.0f;
  /// Sliced: draw the centre slice.
  bool fillCenter = true;
  /// Filled: the cut (FillSpec in image_geometry.h).
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  /// Simple and filled: keep the sprite's aspect, fitted inside the rect about the pivot.
  bool preserveAspect = false;

  void SetSprite(std::string path) { sprite = std::move(path); }
  /// 0..1, clamped.
  float FillAmount() const { return fillAmount; }
  void SetFillAmount(float amount);
  /// Sizes the rect to the sprite's pixels (one pixel per canvas unit).
  void SetNativeSize();
  /// The loaded sprite, or null when there is none or it is missing.
  std::shared_ptr<const engine::Image> Picture();

  /// Names for templates: "Simple" / "Sliced" / "Filled"; "Horizontal" / "Vertical" / "Radial360".
  std::string TypeName() const;
  void SetTypeName(std::string name);
  std::string FillMethodName() const;
  void SetFillMethodName(std::string name);

  void BuildMesh(UiMesh& mesh, const MeshContext& context) override;

 private:
  std::shared_ptr<const engine::Image> picture_;
  std::string loadedPath_;
  bool loadTried_ = false;
};

}  // namespace engine::ui
