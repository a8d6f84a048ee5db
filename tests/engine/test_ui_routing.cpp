// Pointer routing and canvas groups: which widget a press reaches, what never reaches the world
// behind the UI, and how group alpha and flags pass down the tree.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"

using namespace engine;
using namespace engine::ui;

namespace {

/// Counts presses that reach the world through the camera.
class WorldTarget : public Component {
 public:
  int presses = 0;
  void OnMouseDown() override { ++presses; }
};

/// A canvas over a lot: one box collider under the top-down camera fills the screen centre.
struct UiWorld {
  HeadlessPlatform platform;
  Engine engine{platform, "assets"};
  Scene& scene = engine.GetScene();
  Node* canvas = nullptr;
  WorldTarget* world = nullptr;

  UiWorld() {
    Node* cam = scene.CreateNode("Camera");
    cam->GetTransform().SetPosition({0.0f, 20.0f, 0.0f});
    cam->GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    cam->AddComponent<Camera>();
    Node* lot = scene.CreateNode("Lot");
    lot->AddComponent<BoxCollider>()->size = Vec3(50.0f, 1.0f, 50.0f);
    world = lot->AddComponent<WorldTarget>();
    canvas = scene.CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
  }

  /// A button with an image over rect (canvas units from the centre), counting its clicks.
  Button* AddButton(Node* parent, const std::string& name, Vec2 centre, Vec2 size, int& clicks) {
    Node* n = scene.CreateNode(name, parent ? parent : canvas);
    auto* rt = n->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(centre);
    n->AddComponent<ui::Image>();
    auto* b = n->AddComponent<Button>();
    b->onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }

  void Tap(Vec2 at) {
    platform.QueuePointerDown(at);
    engine.Frame();
    platform.QueuePointerUp(at);
    engine.Frame();
  }
};

const Vec2 kCentre{540.0f, 960.0f};

}  // namespace

TEST(UiRouting, TheTopmostTargetTakesTheClick) {
  // A and B overlap at the screen centre; B is A's next sibling unless a case says otherwise.
  struct Case {
    const char* what;
    std::function<void(UiWorld&, Button* a, Button* b)> setup;
    int aClicks, bClicks;
  };
  const std::vector<Case> cases = {
      {"the later sibling is on top", [](UiWorld&, Button*, Button*) {}, 0, 1},
      {"moved last, the earlier one is on top", [](UiWorld&, Button* a, Button*) { a->GetNode().SetAsLastSibling(); },
       1, 0},
      {"an inactive widget is skipped", [](UiWorld&, Button*, Button* b) { b->GetNode().SetActive(false); }, 1, 0},
      {"a graphic that is no raycast target lets the press through",
       [](UiWorld&, Button*, Button* b) { b->GetNode().GetComponent<ui::Image>()->raycastTarget = false; }, 1, 0},
      {"a group that does not block raycasts lets the press through",
       [](UiWorld&, Button*, Button* b) { b->GetNode().AddComponent<CanvasGroup>()->blocksRaycasts = false; }, 1, 0},
      {"a non-interactable button catches the press but does nothing",
       [](UiWorld&, Button*, Button* b) { b->interactable = false; }, 0, 0},
      {"a non-interactable group gates every button below it",
       [](UiWorld& w, Button*, Button* b) {
         Node* panel = w.scene.CreateNode("Panel", w.canvas);
         panel->AddComponent<RectTransform>();
         panel->AddComponent<CanvasGroup>()->interactable = false;
         b->GetNode().SetParent(panel);
       },
       0, 0},
      {"a child is drawn over its parent",
       [](UiWorld&, Button* a, Button* b) {
         a->GetNode().SetParent(&b->GetNode());
         a->GetNode().GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(0.0f));
       },
       1, 0},
      {"a mask hides the part of a child outside it",
       [](UiWorld& w, Button*, Button* b) {
         Node* mask = w.scene.CreateNode("Mask", w.canvas);
         mask->AddComponent<RectTransform>()->SetSizeDelta({20.0f, 20.0f});
         mask->AddComponent<RectMask>();
         b->GetNode().SetParent(mask);
       },
       1, 0},
  };
  for (const Case& c : cases) {
    UiWorld w;
    int aClicks = 0, bClicks = 0;
    Button* a = w.AddButton(nullptr, "A", {0, 0}, {300, 300}, aClicks);
    Button* b = w.AddButton(nullptr, "B", {0, 0}, {300, 300}, bClicks);
    c.setup(w, a, b);
    // Off the centre by 50 pixels: inside A and B, outside B's 20-unit mask.
    w.Tap(kCentre + Vec2(50.0f, 0.0f));
    EXPECT_EQ(aClicks, c.aClicks) << c.what;
    EXPECT_EQ(bClicks, c.bClicks) << c.what;
    EXPECT_EQ(w.world->presses, 0) << c.what << ": the press reached the lot behind the UI";
  }
}

TEST(UiRouting, AClickIsAPressAndAReleaseOnTheSameButton) {
  UiWorld w;
  int left = 0, right = 0;
  w.AddButton(nullptr, "Left", {-200, 0}, {300, 300}, left);
  w.AddButton(nullptr, "Right", {200, 0}, {300, 300}, right);

  w.platform.QueuePointerDown(kCentre + Vec2(-200.0f, 0.0f));
  w.engine.Frame();
  w.platform.QueuePointerMove(kCentre + Vec2(200.0f, 0.0f));
  w.platform.QueuePointerUp(kCentre + Vec2(200.0f, 0.0f));
  w.engine.Frame();
  EXPECT_EQ(left + right, 0);

  // Moving about inside the button is still a click.
  w.platform.QueuePointerDown(kCentre + Vec2(-250.0f, 0.0f));
  w.engine.Frame();
  w.platform.QueuePointerMove(kCentre + Vec2(-150.0f, 60.0f));
  w.engine.Frame();
  w.platform.QueuePointerUp(kCentre + Vec2(-150.0f, 60.0f));
  w.engine.Frame();
  EXPECT_EQ(left, 1);

  // A press and release within one frame counts too.
  w.platform.QueuePointerDown(kCentre + Vec2(200.0f, 0.0f));
  w.platform.QueuePointerUp(kCentre + Vec2(200.0f, 0.0f));
  w.engine.Frame();
  EXPECT_EQ(right, 1);

  // Between the buttons the press belongs to the world.
  w.Tap(kCentre);
  EXPECT_EQ(w.world->presses, 1);
  EXPECT_EQ(left + right, 2);
}

TEST(UiRouting, PointerOverUiIsAQuery) {
  UiWorld w;
  int clicks = 0;
  Button* b = w.AddButton(nullptr, "B", {0, 0}, {200, 200}, clicks);
  auto* canvas = w.canvas->GetComponent<Canvas>();
  EXPECT_TRUE(canvas->IsPointerOver(kCentre));
  EXPECT_FALSE(canvas->IsPointerOver(kCentre + Vec2(150.0f, 0.0f)));
  w.platform.QueuePointerMove(kCentre);
  w.engine.Frame();
  EXPECT_TRUE(w.engine.IsPointerOverLayer());
  b->GetNode().SetActive(false);
  EXPECT_FALSE(w.engine.IsPointerOverLayer());
}

TEST(UiCanvasGroup, AlphaMultipliesAndFlagsCombineDownTheTree) {
  struct Group {
    float alpha;
    bool interactable, blocks, ignoreParents;
  };
  struct Case {
    const char* what;
    std::vector<Group> groups;  // outermost first; each holds the next, the last holds the button
    float alpha;
    bool interactable, blocks;
  };
  const std::vector<Case> cases = {
      {"one group", {{0.5f, true, true, false}}, 0.5f, true, true},
      {"alphas multiply", {{0.5f, true, true, false}, {0.5f, true, true, false}}, 0.25f, true, true},
      {"flags combine", {{1.0f, false, true, false}, {1.0f, true, false, false}}, 1.0f, false, false},
      {"a group may ignore those above", {{0.1f, false, false, false}, {0.8f, true, true, true}}, 0.8f, true, true},
  };
  for (const Case& c : cases) {
    UiWorld w;
    Node* parent = w.canvas;
    for (const Group& g : c.groups) {
      parent = w.scene.CreateNode("Group", parent);
      parent->AddComponent<RectTransform>()->SetSizeDelta({400, 400});
      auto* added = parent->AddComponent<CanvasGroup>();
      added->alpha = g.alpha;
      added->interactable = g.interactable;
      added->blocksRaycasts = g.blocks;
      added->ignoreParentGroups = g.ignoreParents;
    }
    int clicks = 0;
    Button* b = w.AddButton(parent, "B", {0, 0}, {200, 200}, clicks);
    b->disabledColor = b->normalColor;  // only the groups' alpha shows in the draw list
    b->fadeDuration = 0.0f;
    const GroupState state = CanvasGroup::StateAt(b->GetNode());
    EXPECT_NEAR(state.alpha, c.alpha, 1e-6f) << c.what;
    EXPECT_EQ(state.interactable, c.interactable) << c.what;
    EXPECT_EQ(state.blocksRaycasts, c.blocks) << c.what;
    EXPECT_EQ(b->IsInteractable(), c.interactable) << c.what;

    // The draw list carries the combined alpha; the pointer follows the combined flags.
    w.engine.Frame();
    UiDrawList list;
    BuildDrawList(*w.canvas->GetComponent<Canvas>(), list);
    ASSERT_FALSE(list.vertices.empty()) << c.what;
    EXPECT_NEAR(list.vertices.back().color[3], c.alpha * 255.0f, 1.0f) << c.what;
    w.Tap(kCentre);
    EXPECT_EQ(clicks, c.interactable && c.blocks ? 1 : 0) << c.what;
    EXPECT_EQ(w.world->presses, c.blocks ? 0 : 1) << c.what;
  }
}

TEST(UiCanvasGroup, AnInvisibleGroupStillBlocksThePointer) {
  UiWorld w;
  int clicks = 0;
  Button* b = w.AddButton(nullptr, "Fader", {0, 0}, {400, 400}, clicks);
  auto* group = b->GetNode().AddComponent<CanvasGroup>();
  group->alpha = 0.0f;
  w.engine.Frame();
  UiDrawList list;
  BuildDrawList(*w.canvas->GetComponent<Canvas>(), list);
  EXPECT_TRUE(list.vertices.empty());  // nothing drawn
  w.Tap(kCentre);
  EXPECT_EQ(clicks, 1);  // but it is still there for the pointer
  EXPECT_EQ(w.world->presses, 0);

  group->blocksRaycasts = false;
  w.Tap(kCentre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(w.world->presses, 1);
}

TEST(UiButton, TintsFollowPressedAndDisabledStates) {
  UiWorld w;
  int clicks = 0;
  Button* b = w.AddButton(nullptr, "B", {0, 0}, {200, 200}, clicks);
  b->fadeDuration = 0.0f;
  auto* image = b->GetNode().GetComponent<ui::Image>();
  w.engine.Frame();
  EXPECT_EQ(image->Tint(), b->normalColor);
  w.platform.QueuePointerDown(kCentre);
  w.engine.Frame();
  EXPECT_EQ(image->Tint(), b->pressedColor);
  w.platform.QueuePointerUp(kCentre);
  w.engine.Frame();
  EXPECT_EQ(image->Tint(), b->normalColor);
  b->SetInteractable(false);
  w.engine.Frame();
  EXPECT_EQ(image->Tint(), b->disabledColor);

  // With a fade the tint gets there over fadeDuration (six 1/60 s frames for 0.1 s).
  b->fadeDuration = 0.1f;
  b->SetInteractable(true);
  w.engine.Frame();
  EXPECT_NE(image->Tint(), b->normalColor);
  w.engine.RunFrames(6);
  EXPECT_EQ(image->Tint(), b->normalColor);
}

TEST(UiRectMask, ClipsWhatIsDrawnBelowItButNotItself) {
  UiWorld w;
  Node* mask = w.scene.CreateNode("Mask", w.canvas);
  mask->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
  mask->AddComponent<ui::Image>();
  mask->AddComponent<RectMask>();
  Node* inner = w.scene.CreateNode("Inner", mask);
  inner->AddComponent<RectTransform>()->SetSizeDelta({300, 300});
  inner->AddComponent<ui::Image>();
  Node* nested = w.scene.CreateNode("Nested", inner);
  nested->AddComponent<RectTransform>()->SetSizeDelta({60, 60});
  nested->GetComponent<RectTransform>()->SetAnchoredPosition({40, 0});
  nested->AddComponent<RectMask>();
  nested->AddComponent<ui::Image>();
  Node* deepest = w.scene.CreateNode("Deepest", nested);
  deepest->AddComponent<RectTransform>();
  deepest->AddComponent<ui::Image>();
  w.engine.Frame();

  UiDrawList list;
  BuildDrawList(*w.canvas->GetComponent<Canvas>(), list);
  ASSERT_EQ(list.vertices.size(), 16u);  // four quads, one batch
  EXPECT_EQ(list.commands.size(), 1u);
  auto clipOf = [&](int quad) { return list.vertices[static_cast<size_t>(quad) * 4].clip; };
  EXPECT_LT(clipOf(0).x, -1e5f);                                // the mask's own image: not clipped
  EXPECT_EQ(clipOf(1), Vec4(490.0f, 910.0f, 590.0f, 1010.0f));  // the mask's rect on the screen
  EXPECT_EQ(clipOf(2), Vec4(490.0f, 910.0f, 590.0f, 1010.0f));  // a mask's own image: only the outer one
  EXPECT_EQ(clipOf(3), Vec4(550.0f, 930.0f, 590.0f, 990.0f));   // both masks: their overlap
}
