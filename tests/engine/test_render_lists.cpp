// The lists the renderer draws from: enabled meshes, particle bursts and lights join their own
// engine's lists and missing-asset markers their own scene's, in the order they were enabled, and
// leave them when disabled or destroyed; nothing is process-wide, so an engine held in a static
// tears down at exit whatever else the process still holds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/platform/headless/headless_platform.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_burst.h"
#include "engine/render/render_components.h"
#include "engine/runtime/draw_lists.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/missing_asset.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using namespace engine;

TEST(DrawLists, EachEngineListsItsOwnInEnablingOrderAndTheNewestLightIsTheSun) {
  RegisterRenderComponents();
  HeadlessPlatform platformA, platformB;
  Engine a(platformA, UNPARK_SOURCE_DIR "/assets"), b(platformB, UNPARK_SOURCE_DIR "/assets");
  Node* lotA = a.GetScene().CreateNode("Lot");
  Node* lotB = b.GetScene().CreateNode("Lot");
  auto* first = lotA->AddComponent<MeshRenderer>();
  auto* other = lotB->AddComponent<MeshRenderer>();
  auto* second = a.GetScene().CreateNode("Car", lotA)->AddComponent<MeshRenderer>();
  auto* burst = lotA->AddComponent<ParticleBurst>();
  auto* sun = lotA->AddComponent<Light>();
  Node* house = a.GetScene().CreateNode("House");
  auto* houseSun = house->AddComponent<Light>();
  Node* missing = Instantiate(a, "No/Such/Template");

  EXPECT_EQ(a.Drawn().meshes.Items(), (std::vector<MeshRenderer*>{first, second}));
  EXPECT_EQ(b.Drawn().meshes.Items(), (std::vector<MeshRenderer*>{other}));
  EXPECT_EQ(a.Drawn().particles.Items(), (std::vector<ParticleBurst*>{burst}));
  EXPECT_TRUE(b.Drawn().particles.Items().empty());
  EXPECT_EQ(a.GetScene().MissingAssets().Items(), (std::vector<MissingAsset*>{missing->GetComponent<MissingAsset>()}));
  EXPECT_TRUE(b.GetScene().MissingAssets().Items().empty());
  EXPECT_EQ(a.Drawn().lights.Newest(), houseSun) << "the scene shown over the lot brings its own sun";
  EXPECT_EQ(b.Drawn().lights.Newest(), nullptr);

  // Off and on again: to the end of the list. A destroyed one leaves at the end of the frame.
  first->SetEnabled(false);
  EXPECT_EQ(a.Drawn().meshes.Items(), (std::vector<MeshRenderer*>{second}));
  first->SetEnabled(true);
  EXPECT_EQ(a.Drawn().meshes.Items(), (std::vector<MeshRenderer*>{second, first}));
  house->SetActive(false);
  EXPECT_EQ(a.Drawn().lights.Newest(), sun) << "the lot's sun takes over when the house goes";
  a.GetScene().Destroy(lotA);
  a.GetScene().Destroy(missing);
  a.RunFrames(1);
  EXPECT_TRUE(a.Drawn().meshes.Items().empty());
  EXPECT_TRUE(a.Drawn().particles.Items().empty());
  EXPECT_EQ(a.Drawn().lights.Newest(), nullptr);
  EXPECT_TRUE(a.GetScene().MissingAssets().Items().empty());
  EXPECT_EQ(b.Drawn().meshes.Items(), (std::vector<MeshRenderer*>{other}));
}

TEST(DrawLists, ManyMembersLeaveInAnyOrderAndTheRestKeepTheirOrder) {
  RegisterRenderComponents();
  HeadlessPlatform platform;
  Engine engine(platform, UNPARK_SOURCE_DIR "/assets");
  std::vector<MeshRenderer*> all;
  for (int i = 0; i < 200; ++i) all.push_back(engine.GetScene().CreateNode("Piece")->AddComponent<MeshRenderer>());
  std::vector<MeshRenderer*> kept;
  for (size_t i = 0; i < all.size(); ++i) {
    if (i % 3 == 0)
      kept.push_back(all[i]);
    else
      all[i]->SetEnabled(false);
  }
  // Leaving many at once compacts the list on the way: the places it hands out stay right.
  EXPECT_EQ(engine.Drawn().meshes.Items(), kept);
  for (size_t i = 0; i < kept.size(); i += 2) kept[i]->SetEnabled(false);
  std::vector<MeshRenderer*> left;
  for (size_t i = 1; i < kept.size(); i += 2) left.push_back(kept[i]);
  EXPECT_EQ(engine.Drawn().meshes.Items(), left);
}

TEST(DrawLists, AListThatDiesBeforeItsMembersLetsThemGo) {
  struct Member {
    EnabledList<Member>::Place place;
  };
  auto list = std::make_unique<EnabledList<Member>>();
  Member stays, leaves;
  list->Add(&stays, stays.place);
  list->Add(&leaves, leaves.place);
  leaves.place.Leave();
  EXPECT_TRUE(stays.place.Listed());
  EXPECT_FALSE(leaves.place.Listed());
  list.reset();
  EXPECT_FALSE(stays.place.Listed()) << "nothing points at the dead list";
  stays.place.Leave();
}

TEST(DrawLists, AnEngineHeldInAStaticTearsDownCleanlyAtExit) {
  // A fresh process, so nothing of the engine's kind existed before the static engine (as in a
  // fuzz target): whatever the process builds after it is destroyed before it at exit.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static HeadlessPlatform platform;
        static Engine engine(platform, UNPARK_SOURCE_DIR "/assets");
        RegisterRenderComponents();
        Node* lot = engine.GetScene().CreateNode("Lot");
        lot->AddComponent<MeshRenderer>();
        lot->AddComponent<ParticleBurst>()->Play();
        lot->AddComponent<Light>();
        Instantiate(engine, "No/Such/Template");
        engine.RunFrames(2);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
