#pragma once
// The framebuffer the 3D scene is drawn into when it is not drawn straight onto the screen: at a
// render scale under one, or multisampled (the page's own buffer has no multisampling). Present
// stretches (or resolves) it onto the screen, before the UI is drawn there at full resolution.

namespace engine {

class SceneTarget {
 public:
  SceneTarget() = default;
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  /// Makes (or keeps) the colour and depth-stencil buffers at width × height with samples
  /// (0: none); false (and nothing made) when the driver refuses them.
  bool Ensure(int width, int height, int samples);
  unsigned Framebuffer() const { return framebuffer_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  /// Copies the scene onto the screen's framebuffer (0), filtered when it is stretched, and
  /// leaves framebuffer 0 bound.
  void Present(int screenWidth, int screenHeight) const;
  void Release();

 private:
  unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace engine
