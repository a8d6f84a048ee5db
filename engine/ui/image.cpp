/*
 * Turns the image's settings into geometry inside its node's rect. BuildMesh gets the sprite from
 * Picture, which keeps one loaded picture and tries again only when the path changes, then chooses
 * a colour and passes the rect, uvs and borders to the geometry helpers. SetNativeSize sizes the
 * rect from that same cached picture.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/assets/asset_database.h"
#include "engine/assets/image.h"
#include "engine/core/log.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

constexpr Rgba kMissing{1.0f, 0.0f, 1.0f, 1.0f};

// The rect's largest part with the sprite's aspect, placed in the rect about the pivot.
UiRect FitAspect(const UiRect& rect, Vec2 spriteSize, Vec2 pivot) {
  // An empty sprite or rect has no usable aspect; returning early also avoids dividing by zero
  // below.
  if (spriteSize.x <= 0.0f || spriteSize.y <= 0.0f || rect.size.x <= 0.0f || rect.size.y <= 0.0f) return rect;
  const float aspect = spriteSize.x / spriteSize.y;
  Vec2 size = rect.size;
  if (size.x / size.y > aspect)
    size.x = size.y * aspect;
  else
    size.y = size.x / aspect;
  // The pivot shares out the space left over. A square sprite in a 200 by 100 rect becomes 100 by
  // 100, and pivot x 0.5 moves it 50 to the right.
  return {rect.min + (rect.size - size) * pivot, size};
}

}  // namespace

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

std::shared_ptr<const engine::Image> Image::Picture() {
  // A failed load is remembered as well, so a missing sprite is not requested again on every call.
  if (!loadTried_ || loadedPath_ != sprite) {
    loadTried_ = true;
    loadedPath_ = sprite;
    picture_.reset();
    if (!sprite.empty() && GetNode().GetScene().HasEngine()) {
      auto loaded = GetEngine().Assets().LoadImage(sprite);
      if (loaded && loaded->IsValid()) picture_ = std::move(loaded);
    }
  }
  return picture_;
}

void Image::SetNativeSize() {
  const auto picture = Picture();
  RectTransform* rt = Rect();
  if (!picture || !rt) return;
  // Anchors stay; the size delta absorbs whatever the anchors already span.
  rt->SetSizeWithCurrentAnchors(0, static_cast<float>(picture->Width()));
  rt->SetSizeWithCurrentAnchors(1, static_cast<float>(picture->Height()));
}

std::string Image::TypeName() const {
  switch (type) {
    case ImageType::Sliced:
      return "Sliced";
    case ImageType::Filled:
      return "Filled";
    default:
      return "Simple";
  }
}

void Image::SetTypeName(std::string name) {
  if (name == "Simple")
    type = ImageType::Simple;
  else if (name == "Sliced")
    type = ImageType::Sliced;
  else if (name == "Filled")
    type = ImageType::Filled;
  else
    LogWarning("ui", "unknown image type '" + name + "'");
}

std::string Image::FillMethodName() const {
  switch (fillMethod) {
    case FillMethod::Vertical:
      return "Vertical";
    case FillMethod::Radial360:
      return "Radial360";
    default:
      return "Horizontal";
  }
}

void Image::SetFillMethodName(std::string name) {
  if (name == "Horizontal")
    fillMethod = FillMethod::Horizontal;
  else if (name == "Vertical")
    fillMethod = FillMethod::Vertical;
  else if (name == "Radial360")
    fillMethod = FillMethod::Radial360;
  else
    LogWarning("ui", "unknown fill method '" + name + "'");
}

void Image::BuildMesh(UiMesh& mesh, const MeshContext&) {
  const RectTransform* rt = Rect();
  if (!rt) return;
  UiRect rect = rt->Rect();
  const auto picture = Picture();
  // Picture is null both for no sprite and for a failed load; only the failed load replaces the
  // colour, alpha included.
  const bool missing = !sprite.empty() && !picture;
  const Rgba tone = missing ? kMissing : color;
  mesh.texture.picture = picture;
  const UiRect uv{Vec2(0.0f), Vec2(1.0f)};
  const Vec2 spriteSize = picture ? Vec2(picture->Width(), picture->Height()) : Vec2(0.0f);

  // Without a picture there are no borders to cut, so a sliced image falls through to the plain
  // rect.
  if (type == ImageType::Sliced && picture) {
    // Only the drawn size is divided: a 20 pixel border at multiplier 2 is 10 units wide, yet
    // still samples 20 pixels of the sprite. The floor keeps a zero multiplier from dividing by
    // zero.
    const Vec4 local = border / std::max(pixelsPerUnitMultiplier, 1e-3f);
    const Vec4 borderUv = border / Vec4(spriteSize, spriteSize);
    AddSlicedGeometry(mesh, rect, uv, local, borderUv, tone, fillCenter);
    return;
  }
  if (preserveAspect && picture && type != ImageType::Sliced) rect = FitAspect(rect, spriteSize, rt->Pivot());
  if (type == ImageType::Filled)
    AddFilledGeometry(mesh, rect, uv, {fillMethod, fillOrigin, fillAmount, fillClockwise}, tone);
  else
    AddSimpleGeometry(mesh, rect, uv, tone);
}

}  // namespace engine::ui
