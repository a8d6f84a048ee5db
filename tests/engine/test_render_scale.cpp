// How the renderer chooses the scene's pixels: a software renderer (by its name) gets no
// multisampling and a smaller scene; the scale then follows the frame time within its bounds.
#include <gtest/gtest.h>

#include "engine/render/render_scale.h"

using namespace engine;

TEST(RenderScale, ASoftwareRendererDrawsTheSceneWithoutMultisamplingAndSmaller) {
  struct Case {
    const char* name;
    int width, height;
    bool software;
    int samples;
    float scale;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 780, 1688, true, 0, 0.55f},
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", 780, 1688, true,
       0, 0.55f},
      {"Google SwiftShader", 390, 844, true, 0, 1.0f},  // already near a phone's CSS pixels
      {"softpipe", 4000, 4000, true, 0, RenderScaleControl::kMin},
      {"ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Direct3D11 vs_5_0 ps_5_0, D3D11)", 780, 1688, false, 4, 1.0f},
      {"Mali-G78", 1080, 2400, false, 4, 1.0f},
      {"", 780, 1688, false, 4, 1.0f},  // a browser that names nothing: a GPU until frames say otherwise
  };
  for (const Case& c : cases) {
    const RenderSettings s = ChooseRenderSettings(c.name, c.width, c.height, 4);
    EXPECT_EQ(s.software, c.software) << c.name;
    EXPECT_EQ(s.samples, c.samples) << c.name;
    EXPECT_NEAR(s.scale, c.scale, 1e-4f) << c.name;
  }
}

TEST(RenderScale, TheScaleFollowsTheFrameTimeWithinItsBounds) {
  RenderScaleControl control;
  const auto frames = [&control](float seconds, int n) {
    for (int i = 0; i < n; ++i) control.Frame(seconds);
  };
  control.Reset(1.0f, 1.0f);
  frames(0.080f, RenderScaleControl::kWindow - 1);
  EXPECT_EQ(control.Scale(), 1.0f) << "judged only over a whole window";
  frames(0.080f, 1);
  EXPECT_LT(control.Scale(), 1.0f);
  EXPECT_GE(control.Scale(), 0.8f) << "at most a third fewer pixels a step";
  frames(0.080f, 40 * RenderScaleControl::kWindow);
  EXPECT_NEAR(control.Scale(), RenderScaleControl::kMin, 1e-4f) << "never below the least";

  // Long pauses (a hidden page, a scene's load) say nothing.
  control.Reset(0.6f, 1.0f);
  frames(1.0f, 5 * RenderScaleControl::kWindow);
  EXPECT_NEAR(control.Scale(), 0.6f, 1e-4f);

  // Room to spare: up a step a window, to the top at most.
  frames(0.0167f, 20 * RenderScaleControl::kWindow);
  EXPECT_NEAR(control.Scale(), 1.0f, 1e-4f);

  // A raise whose frames are too slow goes back, and is not tried again.
  control.Reset(0.6f, 1.0f);
  frames(0.0167f, RenderScaleControl::kWindow);
  EXPECT_NEAR(control.Scale(), 0.65f, 1e-4f);
  frames(0.030f, RenderScaleControl::kWindow);
  EXPECT_NEAR(control.Scale(), 0.6f, 1e-4f);
  frames(0.0167f, 10 * RenderScaleControl::kWindow);
  EXPECT_NEAR(control.Scale(), 0.6f, 1e-4f);
  EXPECT_NEAR(control.Ceiling(), 0.6f, 1e-4f);

  // Until the frames have had room for long enough: a busy moment does not cap the scene's
  // sharpness for the rest of the session. A retry that is still too slow waits as long again.
  frames(0.0167f, (RenderScaleControl::kRetryWindows - 10) * RenderScaleControl::kWindow);
  EXPECT_NEAR(control.Scale(), 0.65f, 1e-4f);
  frames(0.030f, RenderScaleControl::kWindow);
  EXPECT_NEAR(control.Scale(), 0.6f, 1e-4f);
  frames(0.0167f, (RenderScaleControl::kRetryWindows - 1) * RenderScaleControl::kWindow);
  EXPECT_NEAR(control.Scale(), 0.6f, 1e-4f);
  frames(0.0167f, 20 * RenderScaleControl::kWindow);
  EXPECT_NEAR(control.Scale(), 1.0f, 1e-4f) << "the load gone: back to the top, a step a window";
}
