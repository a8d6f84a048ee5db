#pragma once
// How many pixels the 3D scene is drawn with. Where there is no GPU (a software rasteriser, which
// browsers also fall back to on GPUs they block), the pixels are the whole cost of a frame: the
// scene is then drawn without multisampling into fewer pixels and stretched to the screen, while
// the UI is drawn over it at the screen's own resolution. The scale follows the measured frame
// time (dynamic resolution): down when frames come slower than the budget, back up while they
// come well within it. A scale that proved too slow is not tried again until the frames have had
// room to spare for a long while (the load that made it slow, another program's or a heavier
// page's, may have gone): one slow window in half a minute, not a scale that swings.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// True for the renderer names of the software rasterisers (Mesa's llvmpipe and softpipe,
/// SwiftShader, Windows' basic renderer, ...).
bool IsSoftwareRenderer(std::string_view name);

/// The GL's renderer name: in the browser the unmasked one where the browser gives it.
std::string GlRendererName();

/// A scale fixed from outside, for tests and measurements (0: none): UNPARK_RENDER_SCALE natively,
/// the page's renderScale query parameter in the browser.
float FixedRenderScale();

/// What a frame of the scene starts with on a GL.
struct RenderSettings {
  bool software = false;
  int samples = 0;     ///< multisampling of the scene (0: none)
  float scale = 1.0f;  ///< of the screen's pixels per side, for the scene
};
/// gpuSamples: the multisampling wanted where a GPU draws. A software renderer gets none, and a
/// scale that keeps the scene near kSoftwarePixels.
RenderSettings ChooseRenderSettings(std::string_view rendererName, int width, int height, int gpuSamples);

/// The scene's scale from frame to frame.
class RenderScaleControl {
 public:
  static constexpr float kMin = 0.4f;
  static constexpr float kStep = 0.05f;
  /// Frames at least this far apart are too slow (a little over 40 a second).
  static constexpr float kBudget = 0.024f;
  /// Frames this close together leave room for more pixels (the display's 60 a second).
  static constexpr float kRoom = 0.0185f;
  static constexpr int kWindow = 20;
  /// Windows with room to spare, at the ceiling, before the scale above it is tried again (about
  /// half a minute at 60 frames a second).
  static constexpr int kRetryWindows = 90;

  void Reset(float scale, float max);
  /// Takes the time since the previous frame; true when the scale changed.
  bool Frame(float seconds);
  float Scale() const { return scale_; }
  /// The highest scale it may still try.
  float Ceiling() const { return ceiling_; }

 private:
  float scale_ = 1.0f, max_ = 1.0f, ceiling_ = 1.0f;
  float raisedFrom_ = 0.0f;  // the scale before the last raise, while its frames are judged
  int roomAtCeiling_ = 0;    // windows in a row with room to spare while held by the ceiling
  std::vector<float> window_;
};

}  // namespace engine
