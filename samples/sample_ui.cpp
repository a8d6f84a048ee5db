// The UI sample: every widget of engine/ui on one canvas, laid out by the template
// assets/UI/Samples/SampleUi.json (no layout in code). Buttons (one disabled), sliced panels,
// horizontal, vertical and radial fills, Chinese texts, a two-page scroll view that snaps to a
// page when a drag ends, page dots and a sound switch (toggles), a code box (input field) and a
// faded panel (canvas group).
//
//   sample_ui                       a window
//   sample_ui --headless --frames 3 --screenshot ui.png

#include <algorithm>
#include <string>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_components.h"

using namespace engine;

namespace {

/// The sample's behaviour: what the buttons, the scroll view and the dots do.
class SampleUi {
 public:
  /// Finds the widgets and wires them; false (logged) when the layout lacks one.
  bool Wire(Node& canvas) {
    auto* level = Find<ui::Button>(canvas, "Buttons/Level");
    levelLabel_ = Find<ui::Text>(canvas, "Buttons/Level/Label");
    auto* shop = Find<ui::Button>(canvas, "Buttons/Shop");
    auto* sign = Find<ui::Button>(canvas, "Buttons/Sign");
    scroll_ = Find<ui::ScrollRect>(canvas, "ScrollView");
    dots_[0] = Find<ui::Toggle>(canvas, "Dots/Dot0");
    dots_[1] = Find<ui::Toggle>(canvas, "Dots/Dot1");
    ring_ = Find<ui::Image>(canvas, "Bars/Ring");
    auto* sound = Find<ui::Toggle>(canvas, "Sound");
    auto* code = Find<ui::InputField>(canvas, "Code");
    if (!level || !levelLabel_ || !shop || !sign || !scroll_ || !dots_[0] || !dots_[1] || !ring_ || !sound || !code)
      return false;

    level->onClick.AddListener([this] { levelLabel_->SetText("关卡 " + std::to_string(++levelNumber_)); });
    shop->onClick.AddListener([this] { ShowPage(1); });
    // The disabled button never calls this; the sample shows its disabled tint.
    sign->onClick.AddListener([] { LogInfo("sample", "sign-in pressed"); });
    scroll_->onBeginDrag.AddListener([this] {
      dragging_ = true;
      dragStart_ = scroll_->HorizontalNormalizedPosition();
    });
    // A drag ends on the page it moved towards, however short it was.
    scroll_->onEndDrag.AddListener([this] {
      dragging_ = false;
      ShowPage(scroll_->HorizontalNormalizedPosition() < dragStart_ ? 0 : 1);
    });
    for (int i = 0; i < 2; ++i)
      dots_[i]->onValueChanged.AddListener([this, i](bool on) {
        if (on) ShowPage(i);
      });
    sound->onValueChanged.AddListener([](bool on) { LogInfo("sample", std::string("sound ") + (on ? "on" : "off")); });
    code->onEndEdit.AddListener([](const std::string& text) { LogInfo("sample", "code entered: '" + text + "'"); });
    wired_ = true;
    return true;
  }

  /// Snaps the scroll view towards its page and fills the ring as time goes by.
  void Update(float dt) {
    if (!wired_) return;
    if (!dragging_) {
      const float now = scroll_->HorizontalNormalizedPosition();
      scroll_->SetHorizontalNormalizedPosition(now + (static_cast<float>(page_) - now) * std::min(1.0f, dt * 10.0f));
    }
    ring_->SetFillAmount(ring_->FillAmount() >= 1.0f ? 0.0f : ring_->FillAmount() + dt * 0.1f);
  }

 private:
  template <class T>
  static T* Find(Node& canvas, const std::string& path) {
    Node* node = canvas.Find(path);
    T* component = node ? node->GetComponent<T>() : nullptr;
    if (!component) LogError("sample", "the layout has no " + path);
    return component;
  }

  void ShowPage(int page) {
    page_ = page;
    for (int i = 0; i < 2; ++i) dots_[i]->SetIsOnWithoutNotify(i == page);
  }

  ui::Text* levelLabel_ = nullptr;
  ui::ScrollRect* scroll_ = nullptr;
  ui::Toggle* dots_[2] = {nullptr, nullptr};
  ui::Image* ring_ = nullptr;
  bool wired_ = false;
  int levelNumber_ = 1;
  int page_ = 0;
  bool dragging_ = false;
  float dragStart_ = 0.0f;
};

}  // namespace

int main(int argc, char** argv) {
  // The app registers the UI and draws its canvases over the 3D frame.
  App app(argc, argv, "Unpark - UI sample");
  Engine& engine = app.GetEngine();
  SampleUi sample;
  sample.Wire(*Instantiate(engine, "UI/Samples/SampleUi"));
  return app.Run([&] { sample.Update(engine.GetTime().deltaTime); });
}
