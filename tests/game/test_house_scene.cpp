// The house scene in the real main scene: the models shown for each house's progress, the
// pop-in, the hidden scene's cost and cameras, the tap on a house opening its build slots, and
// the camera's pan and zoom driven through the input path (drag, wheel, two-finger pinch).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/draw_lists.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/data/house_data.h"
#include "game/house/house_camra.h"
#include "game/house/house_page.h"
#include "game/house/house_scene.h"
#include "game/house/house_show.h"
#include "game/manager/game_manager.h"
#include "tests/support/main_scene.h"

using engine::Node;
using engine::Vec2;
using engine::Vec3;

namespace {

MainSceneOptions Options(std::vector<std::string> houses = {}) {
  MainSceneOptions options;
  options.sets = {"level=6", "coin=5000", "days=1,0,0,0,0,0,0"};
  for (std::string& h : houses) options.sets.push_back(std::move(h));
  return options;
}

// The house view opened the way the player opens it: the home page's house button.
void OpenHouseView(MainScene& game) {
  game.TapButton("houseBtn");
  game.RunFrames(2);
  ASSERT_TRUE(HouseScene::Get().IsShown());
}

Node* LevelModel(int house, int k) { return HouseScene::Get().trans[house]->GetChild(0)->GetChild(k); }
Node* Others(int house) { return HouseScene::Get().trans[house]->GetChild(1); }
Node* Max(int house) { return Others(house)->Find("max"); }
Node* Unbuilt(int house) { return HouseScene::Get().trans[house]->GetChild(2); }

// Which children of a node are shown (own flag), as a string of 0 and 1.
std::string Shown(const Node* parent, int count) {
  std::string out;
  for (int k = 0; k < count; ++k) out += parent->GetChild(k)->ActiveSelf() ? '1' : '0';
  return out;
}

engine::Camera& HouseCamera() { return *HouseCamra::houseCamera; }
float CameraX() { return HouseCamera().GetNode().GetTransform().LocalPosition().x; }

// A one-finger drag along x in pixels, through the pointer and the touch list as a phone sends
// it, starting at from; steps frames of movement.
void Drag(MainScene& game, Vec2 from, float dx, int steps = 4) {
  engine::Engine& e = game.Engine();
  e.QueueInput([from](engine::Input& in) {
    in.PointerDown(from);
    in.TouchDown(0, from);
  });
  e.Frame();
  for (int i = 1; i <= steps; ++i) {
    const Vec2 at = from + Vec2(dx * static_cast<float>(i) / static_cast<float>(steps), 0.0f);
    e.QueueInput([at](engine::Input& in) {
      in.PointerMove(at);
      in.TouchMove(0, at);
    });
    e.Frame();
  }
  const Vec2 end = from + Vec2(dx, 0.0f);
  e.QueueInput([end](engine::Input& in) {
    in.PointerUp(end);
    in.TouchUp(0);
  });
  e.Frame();
}

// Two fingers over the sea, distance apart along x, spread to distance `to`.
void Pinch(MainScene& game, float from, float to, int steps = 4) {
  engine::Engine& e = game.Engine();
  const Vec2 size = game.Platform().ScreenSize();
  const Vec2 centre(size.x * 0.5f, size.y * 0.15f);  // over the sea, below the houses
  auto fingers = [centre](float d) { return std::pair{centre - Vec2(d * 0.5f, 0.0f), centre + Vec2(d * 0.5f, 0.0f)}; };
  const auto [a0, b0] = fingers(from);
  e.QueueInput([a0 = a0, b0 = b0](engine::Input& in) {
    in.PointerDown(a0);
    in.TouchDown(0, a0);
    in.TouchDown(1, b0);
  });
  e.Frame();
  for (int i = 1; i <= steps; ++i) {
    const auto [a, b] = fingers(from + (to - from) * static_cast<float>(i) / static_cast<float>(steps));
    e.QueueInput([a = a, b = b](engine::Input& in) {
      in.PointerMove(a);
      in.TouchMove(0, a);
      in.TouchMove(1, b);
    });
    e.Frame();
  }
  e.QueueInput([](engine::Input& in) {
    in.TouchUp(1);
    in.TouchUp(0);
    in.PointerUp(in.Pointer().position);
  });
  e.Frame();
}

// A point at the left edge, halfway up: no house and no widget there, even with the down panel up.
Vec2 SeaPoint(MainScene& game) { return Vec2(10.0f, game.Platform().ScreenSize().y * 0.55f); }

}  // namespace

TEST(HouseScene, EveryHouseNodeHoldsAsManyModelsAsItsCatalogueAndRecord) {
  MainScene game(Options());
  for (int h = 0; h < HouseData::kHouseCount; ++h) {
    SCOPED_TRACE(h);
    ASSERT_TRUE(HouseScene::Get().trans[h]);
    EXPECT_EQ(HouseScene::Get().trans[h]->GetChild(0)->ChildCount(), 5);
    ASSERT_NE(Max(h), nullptr);
    EXPECT_EQ(Max(h)->SiblingIndex(), HouseData::kOtherCounts[h]) << "one decoration model per otherNum flag";
    EXPECT_EQ(Max(h)->ChildCount(), GameManager::HouseManager.dataArray[h].TwoCount());
    // Every model pops in and the house answers a tap.
    for (Node* model : {LevelModel(h, 0), LevelModel(h, 4), Others(h)->GetChild(0), Max(h)->GetChild(0), Unbuilt(h)})
      EXPECT_NE(model->GetComponent<HouseShow>(), nullptr) << model->Name();
  }
}

TEST(HouseScene, ShowsTheModelsThatMatchEachHousesProgress) {
  struct Case {
    int level, two;
    std::vector<bool> flags;
    const char *levels, *twos, *others;
    bool unbuilt;
  };
  const Case cases[] = {
      {-1, -1, {}, "00000", "000", "00000", true},
      {0, -1, {}, "10000", "000", "00000", false},
      {2, 0, {true, false, true}, "00100", "100", "10100", false},
      {2, 1, {false, true}, "00100", "110", "01000", false},
      {4, 2, {true, true, true, true, true}, "00001", "111", "11111", false},
  };
  MainScene game(Options());
  OpenHouseView(game);
  for (const Case& c : cases) {
    HouseData data;
    for (HData& h : data.hDatas) {
      h.houseLevelNum = c.level;
      h.houseTwoNum = c.two;
      for (size_t k = 0; k < c.flags.size() && k < h.otherNum.size(); ++k) h.otherNum[k] = c.flags[k];
    }
    HouseScene::Get().UpdateHouse(data);
    for (int h = 0; h < HouseData::kHouseCount; ++h) {
      SCOPED_TRACE("house " + std::to_string(h) + " level " + std::to_string(c.level) + " two " +
                   std::to_string(c.two));
      const int twos = Max(h)->ChildCount(), others = HouseData::kOtherCounts[h];
      EXPECT_EQ(Shown(HouseScene::Get().trans[h]->GetChild(0), 5), c.levels);
      EXPECT_EQ(Shown(Max(h), twos), std::string(c.twos).substr(0, static_cast<size_t>(twos)));
      EXPECT_EQ(Shown(Others(h), others), std::string(c.others).substr(0, static_cast<size_t>(others)));
      EXPECT_EQ(Unbuilt(h)->ActiveSelf(), c.unbuilt);
    }
  }
}

TEST(HouseScene, HiddenSceneDrawsNothingAndOnlyOneCameraIsOn) {
  MainScene game(Options({"hData0=4,1,1,1,1,1,1", "hData3=2,0,1"}));
  engine::Engine& e = game.Engine();
  Node& root = HouseScene::Get().GetNode();
  auto houseRenderers = [&root, &e] {
    int n = 0;
    for (const engine::MeshRenderer* r : e.Drawn().meshes.Items()) n += r->GetNode().IsChildOf(root) ? 1 : 0;
    return n;
  };
  // At start: scaled to 0, camera off, no renderer of the island or the houses at work.
  EXPECT_EQ(root.GetTransform().LocalScale(), Vec3(0.0f));
  EXPECT_FALSE(HouseScene::Get().IsShown());
  EXPECT_FALSE(HouseScene::Get().Houses()->ActiveInHierarchy());
  EXPECT_EQ(houseRenderers(), 0);
  EXPECT_EQ(e.MainCamera(), game.Game().mainCamera);

  OpenHouseView(game);
  EXPECT_EQ(root.GetTransform().LocalScale(), Vec3(1.0f));
  EXPECT_EQ(e.MainCamera(), HouseCamra::houseCamera) << "the house camera draws";
  EXPECT_FALSE(game.Game().mainCamera->IsActiveAndEnabled()) << "the lot camera is off";
  EXPECT_GT(houseRenderers(), 0);

  HouseScene::Get().Hide();
  game.RunFrames(1);
  EXPECT_FALSE(HouseScene::Get().IsShown());
  EXPECT_EQ(e.MainCamera(), game.Game().mainCamera);
  EXPECT_EQ(houseRenderers(), 0);
}

TEST(HouseScene, ShownModelsPopInEachTimeTheyAppear) {
  MainScene game(Options({"hData0=2,-1"}));
  OpenHouseView(game);
  Node* two = LevelModel(0, 2);
  Node* three = LevelModel(0, 3);
  auto scale = [](Node* n) { return n->GetTransform().LocalScale().x; };
  const float opened = scale(two);
  EXPECT_LT(opened, 1.0f) << "still growing two frames after the view opened";
  game.RunSeconds(HouseShow::kDuration * 0.4f);
  EXPECT_GT(scale(two), opened);
  EXPECT_LT(scale(two), 1.0f);
  game.RunSeconds(HouseShow::kDuration);
  EXPECT_FLOAT_EQ(scale(two), 1.0f);

  // An upgrade: model 2 goes, model 3 grows in from nothing.
  game.Game().houseData.hDatas[0].houseLevelNum = 3;
  HouseScene::Get().UpdateHouse();
  EXPECT_FALSE(two->ActiveSelf());
  EXPECT_EQ(scale(two), 0.0f);
  EXPECT_TRUE(three->ActiveSelf());
  EXPECT_EQ(scale(three), 0.0f);
  game.RunSeconds(HouseShow::kDuration + 0.1f);
  EXPECT_FLOAT_EQ(scale(three), 1.0f);

  // Reopening the view pops the shown model in again.
  HouseScene::Get().Hide();
  game.RunFrames(1);
  HouseScene::Get().Show();
  EXPECT_EQ(scale(three), 0.0f);
  game.RunSeconds(HouseShow::kDuration + 0.1f);
  EXPECT_FLOAT_EQ(scale(three), 1.0f);
}

TEST(HouseScene, TappingAHouseOpensItsBuildSlotsButNotThroughTheWidgets) {
  MainScene game(Options({"hData0=1,-1"}));
  OpenHouseView(game);
  game.RunSeconds(1.0f);
  HousePage* page = game.Top<HousePage>();
  ASSERT_NE(page, nullptr);
  auto houseOnScreen = [](int h) {
    const Vec3 p = HouseCamra::houseCamera->WorldToScreenPoint(HouseScene::Get().trans[h]->GetTransform().Position());
    return Vec2(p.x, p.y);
  };

  // The first house, where the camera starts.
  EXPECT_FALSE(HouseCamra::isOn);
  game.Tap(houseOnScreen(0));
  EXPECT_TRUE(HouseCamra::isOn) << "the down panel goes up";
  EXPECT_EQ(page->nowHouse, 0);
  page->ChangeHouseDown(false);
  game.RunSeconds(HousePage::kDownSeconds + 0.1f);

  // The last house, after panning over to it (an unbuilt plot answers too).
  Drag(game, SeaPoint(game), 1000.0f);
  ASSERT_FLOAT_EQ(CameraX(), HouseCamra().panMax);
  game.Tap(houseOnScreen(3));
  EXPECT_TRUE(HouseCamra::isOn);
  EXPECT_EQ(page->nowHouse, 3);
  page->ChangeHouseDown(false);
  game.RunSeconds(HousePage::kDownSeconds + 0.1f);

  // A press on the page's back button does not reach the house behind it.
  engine::ui::Button* back = page->backBtn;
  ASSERT_NE(back, nullptr);
  const Vec2 at = back->GetNode().GetComponent<engine::ui::RectTransform>()->ScreenBounds().Center();
  game.Press(at);
  EXPECT_FALSE(HouseCamra::isOn);
  EXPECT_EQ(page->nowHouse, 3);
}

TEST(HouseCamra, OneFingerDragPansWithinItsBounds) {
  MainScene game(Options());
  OpenHouseView(game);
  const HouseCamra& cam = *HouseCamra::houseCamera->GetNode().GetComponent<HouseCamra>();
  ASSERT_FLOAT_EQ(CameraX(), cam.OrignPos().x);
  struct Case {
    float dx, x;
  };
  // Pixels times 0.05 from wherever the last drag left the camera, held in [30, 70].
  const Case cases[] = {{200.0f, 40.0f}, {-100.0f, 35.0f}, {-400.0f, 30.0f}, {2000.0f, 70.0f}, {-300.0f, 55.0f}};
  for (const Case& c : cases) {
    Drag(game, SeaPoint(game) + Vec2(c.dx < 0.0f ? 520.0f : 0.0f, 0.0f), c.dx, 8);
    EXPECT_NEAR(CameraX(), c.x, 1e-3) << "drag " << c.dx;
    EXPECT_EQ(HouseCamera().GetNode().GetTransform().LocalPosition().y, cam.OrignPos().y);
    EXPECT_EQ(HouseCamera().GetNode().GetTransform().LocalPosition().z, cam.OrignPos().z);
  }

  // A press far from where the pointer last was is a jump, not a drag.
  const float before = CameraX();
  game.Press(Vec2(10.0f, 30.0f));
  game.Release(Vec2(10.0f, 30.0f));
  game.Press(Vec2(500.0f, 30.0f));
  EXPECT_EQ(CameraX(), before);
  game.Release(Vec2(500.0f, 30.0f));

  // A drag that starts on the page's back button does not pan.
  const Vec2 back =
      game.Top<HousePage>()->backBtn->GetNode().GetComponent<engine::ui::RectTransform>()->ScreenBounds().Center();
  Drag(game, back, 200.0f);
  EXPECT_EQ(CameraX(), before);
}

TEST(HouseCamra, PanWithTheDownPanelUpSendsItDownAndTheViewWidensBack) {
  MainScene game(Options({"hData0=0,-1"}));
  OpenHouseView(game);
  HousePage* page = game.Top<HousePage>();
  ASSERT_NE(page, nullptr);
  HousePage::ShowDown(0);
  ASSERT_TRUE(HouseCamra::isOn);
  game.RunSeconds(2.0f);
  EXPECT_NEAR(HouseCamera().fieldOfView, 30.0f, 0.1f) << "narrowed while the panel is up";

  Drag(game, SeaPoint(game), 40.0f, 2);
  EXPECT_FALSE(HouseCamra::isOn) << "the first frame of the pan sent the panel down";
  game.RunSeconds(2.0f);
  EXPECT_NEAR(HouseCamera().fieldOfView, 40.0f, 0.1f);
}

TEST(HouseCamra, WheelAndPinchZoomWithinBoundsAndReopeningResets) {
  MainScene game(Options());
  OpenHouseView(game);
  const HouseCamra& cam = *HouseCamra::houseCamera->GetNode().GetComponent<HouseCamra>();
  auto wheel = [&game](float notches) {
    game.Engine().QueueInput([notches](engine::Input& in) { in.AddWheel(notches); });
    game.Engine().Frame();
  };
  struct Case {
    const char* what;
    float wheel;  // notches, or 0 for a pinch
    float pinchFrom, pinchTo;
    float zoom;  // expected zoom factor after the step, from the one before
  };
  const float step = cam.wheelStep;
  const Case cases[] = {
      {"wheel away: in", 2.0f, 0, 0, step * step},
      {"wheel back: out", -1.0f, 0, 0, step},
      {"fingers apart: in", 0.0f, 200.0f, 250.0f, step * 0.8f},
      {"fingers together: out", 0.0f, 250.0f, 200.0f, step},
      {"far in stops", 40.0f, 0, 0, cam.zoomMin},
      {"far out stops", -40.0f, 0, 0, cam.zoomMax},
      {"pinch past the bound stops", 0.0f, 100.0f, 20.0f, cam.zoomMax},
  };
  for (const Case& c : cases) {
    const float x = CameraX();
    if (c.wheel != 0.0f)
      wheel(c.wheel);
    else
      Pinch(game, c.pinchFrom, c.pinchTo);
    EXPECT_NEAR(cam.Zoom(), c.zoom, 1e-3) << c.what;
    EXPECT_EQ(CameraX(), x) << c.what << ": zooming does not pan";
    game.RunSeconds(3.0f);
    EXPECT_NEAR(HouseCamera().fieldOfView, cam.wideFov * c.zoom, 0.1f) << c.what;
  }

  Drag(game, SeaPoint(game), 300.0f);
  HouseScene::Get().Hide();
  game.RunFrames(1);
  HouseScene::Get().Show();
  game.RunFrames(1);
  EXPECT_EQ(HouseCamera().GetNode().GetTransform().LocalPosition(), cam.OrignPos());
  EXPECT_FLOAT_EQ(cam.Zoom(), 1.0f);
  EXPECT_NEAR(HouseCamera().fieldOfView, 40.0f, 1e-3);
}
