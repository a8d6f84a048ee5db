#include "engine/render/render_scale.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include "engine/platform/web/web_page.h"
#endif

namespace engine {

namespace {

// About the pixels of a phone's screen at one pixel per CSS pixel: a software rasteriser draws
// the lot in this many within the budget on a few cores.
constexpr float kSoftwarePixels = 400000.0f;

float Quantised(float scale) { return std::round(scale / RenderScaleControl::kStep) * RenderScaleControl::kStep; }

}  // namespace

bool IsSoftwareRenderer(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* soft : {"llvmpipe", "softpipe", "swiftshader", "swrast", "software", "basic render"})
    if (lower.find(soft) != std::string::npos) return true;
  return false;
}

std::string GlRendererName() {
#ifdef __EMSCRIPTEN__
  return web::PageGlRenderer();
#else
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
#endif
}

float FixedRenderScale() {
#ifdef __EMSCRIPTEN__
  return web::PageFixedRenderScale();
#else
  const char* fixed = std::getenv("UNPARK_RENDER_SCALE");
  return fixed ? static_cast<float>(std::atof(fixed)) : 0.0f;
#endif
}

RenderSettings ChooseRenderSettings(std::string_view rendererName, int width, int height, int gpuSamples) {
  RenderSettings s;
  s.software = IsSoftwareRenderer(rendererName);
  if (!s.software) {
    s.samples = std::max(0, gpuSamples);
    return s;
  }
  const float pixels = static_cast<float>(std::max(1, width)) * static_cast<float>(std::max(1, height));
  const float step = RenderScaleControl::kStep;
  s.scale =
      std::clamp(std::floor(std::sqrt(kSoftwarePixels / pixels) / step + 1e-3f) * step, RenderScaleControl::kMin, 1.0f);
  return s;
}

void RenderScaleControl::Reset(float scale, float max) {
  max_ = std::clamp(max, kMin, 1.0f);
  ceiling_ = max_;
  scale_ = std::clamp(scale, kMin, max_);
  raisedFrom_ = 0.0f;
  roomAtCeiling_ = 0;
  window_.clear();
}

bool RenderScaleControl::Frame(float seconds) {
  // A frame after a long pause (a hidden page, a scene's load) says nothing of the pixels.
  if (seconds <= 0.0f || seconds > 0.25f) return false;
  window_.push_back(seconds);
  if (static_cast<int>(window_.size()) < kWindow) return false;
  std::vector<float> sorted = window_;
  window_.clear();
  std::nth_element(sorted.begin(), sorted.begin() + kWindow / 2, sorted.end());
  const float median = sorted[kWindow / 2];
  const float before = scale_;
  if (median > kBudget) {
    // Too slow. Right after a raise: that scale was too much, and waits for kRetryWindows again.
    if (raisedFrom_ > 0.0f) {
      ceiling_ = raisedFrom_;
      scale_ = raisedFrom_;
    } else {
      // The pixels scale with the area: aim at the budget, at most a third fewer pixels a step.
      const float wanted = scale_ * std::sqrt(kBudget / median);
      scale_ = std::max(kMin, std::min(Quantised(std::max(wanted, scale_ * 0.82f)), scale_ - kStep));
    }
    raisedFrom_ = 0.0f;
    roomAtCeiling_ = 0;
  } else if (median < kRoom && scale_ + kStep <= max_ + 1e-4f) {
    // Held by a ceiling a slow moment set: after long enough with room the whole range opens
    // again, and the first raise that proves too slow sets the ceiling anew.
    const bool held = scale_ + kStep > ceiling_ + 1e-4f;
    if (held && ++roomAtCeiling_ >= kRetryWindows) ceiling_ = max_;
    if (scale_ + kStep <= ceiling_ + 1e-4f) {
      raisedFrom_ = scale_;
      scale_ = Quantised(scale_ + kStep);
      roomAtCeiling_ = 0;
    } else {
      raisedFrom_ = 0.0f;
    }
  } else {
    raisedFrom_ = 0.0f;
    roomAtCeiling_ = 0;
  }
  return scale_ != before;
}

}  // namespace engine
