// Templates and scene files: building node trees from JSON, writing them back, the lifecycle of
// what they build, the run-time fallbacks and scene loads with persistent nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/missing_asset.h"
#include "engine/scene/scene.h"

using namespace engine;
using nlohmann::json;

namespace {

// Trees are built from JSON text or fixture files, and the tests then compare their fields, the
// error and warning counts, or this journal, to which the Probe hooks add lines in the order they
// run. The journal is shared by all probes, so the fixture empties it before each test, and tests
// clear it again to look at a single step. Probe has to be registered before a template that names
// it is built; SetUp takes care of that. Serialize closes the circle by turning a built tree back
// into JSON.
std::vector<std::string> journal;

/// Carries a field of every supported type and writes "<label>.<Hook>@<frame>" for its hooks.
class Probe : public Component {
 public:
  // These initial values are the defaults: Serialize leaves out a field that still has its value
  // from here.
  bool flag = false;
  int count = 0;
  float speed = 1.5f;
  std::string label = "probe";
  Vec2 v2{0.0f};
  Vec3 v3{0.0f};
  Vec4 v4{0.0f};
  Rgba tint;
  std::vector<int> ints;
  std::vector<Vec3> points;
  std::vector<std::string> words;

  // Snapshots taken by Awake, where -1 means it has not run. They are not registered, so templates
  // can't set them and Serialize doesn't write them.
  int countAtAwake = -1;
  int childrenAtAwake = -1;
  std::function<void()> onUpdate;

  // Copies what is visible at this moment, so a test can tell fields and children that were there
  // before Awake from those that came later.
  void Awake() override {
    countAtAwake = count;
    childrenAtAwake = GetNode().ChildCount();
    Note("Awake");
  }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  // Writes nothing to the journal itself; a test that wants an entry adds it through onUpdate. The
  // call runs on a copy because assigning to a std::function while it executes would destroy the
  // callable under it.
  void Update() override {
    if (!onUpdate) return;
    const std::function<void()> call = onUpdate;  // the call may replace onUpdate
    call();
  }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  // Gives lines such as "lot.Awake@0". The label is read when the hook runs, so a label from the
  // template shows up in the Awake line only if fields are filled in first.
  void Note(const char* hook) {
    journal.push_back(label + "." + hook + "@" + std::to_string(GetEngine().GetTime().frameCount));
  }
};

// The strings are the keys used in JSON. A new field of Probe stays unknown to templates until it
// is added here.
void RegisterProbe() {
  Components()
      .Register<Probe>("Probe")
      .Field("flag", &Probe::flag)
      .Field("count", &Probe::count)
      .Field("speed", &Probe::speed)
      .Field("label", &Probe::label)
      .Field("v2", &Probe::v2)
      .Field("v3", &Probe::v3)
      .Field("v4", &Probe::v4)
      .Field("tint", &Probe::tint)
      .Field("ints", &Probe::ints)
      .Field("points", &Probe::points)
      .Field("words", &Probe::words);
}

// The references are bound to parts of the engine, so they must be declared after it. TearDown
// also runs when an ASSERT ends a test early, so the log does not stay quiet for later tests.
class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogQuiet(true);
    RegisterProbe();
    journal.clear();
  }
  void TearDown() override { SetLogQuiet(false); }

  HeadlessPlatform platform;
  Engine engine{platform, UNPARK_SOURCE_DIR "/tests/engine/fixtures/assets"};
  Scene& scene = engine.GetScene();
  AssetDatabase& assets = engine.Assets();
};

}  // namespace

TEST_F(TemplateTest, RoundTripOfANestedTreeIsExactAndKeepsTheLocalLayoutUnderTheParent) {
  Node* parent = scene.CreateNode("Parent");
  // An offset parent separates local from world position: the root's world x of 11.5 is 10 plus
  // its own 1.5, and the comparison with the file holds only if the local value is written.
  parent->GetTransform().SetLocalPosition({10.0f, 0.0f, 0.0f});
  Node* lot = Instantiate(engine, "Templates/Tree", parent);

  ASSERT_NE(lot, nullptr);
  EXPECT_EQ(assets.ErrorCount(), 0) << assets.LastError();
  EXPECT_EQ(assets.WarningCount(), 0) << assets.LastWarning();
  // Holds only while the fixture file itself leaves out values equal to their defaults.
  EXPECT_EQ(Serialize(*lot), *assets.LoadTemplate("Templates/Tree"));

  // The values behind the JSON, as the game reads them.
  EXPECT_EQ(lot->Parent(), parent);
  EXPECT_EQ(lot->Layer(), 3);
  const Vec3 world = lot->GetTransform().Position();
  EXPECT_FLOAT_EQ(world.x, 11.5f);
  EXPECT_FLOAT_EQ(world.z, -2.0f);
  ASSERT_EQ(lot->ChildCount(), 3);
  EXPECT_EQ(lot->GetChild(0)->Name(), "Camera");
  EXPECT_FALSE(lot->GetChild(1)->ActiveSelf());
  EXPECT_EQ(lot->Find("Row/A")->Tag(), "Cell");
  const auto* probe = lot->GetComponent<Probe>();
  EXPECT_TRUE(probe->flag);
  EXPECT_FLOAT_EQ(probe->speed, 0.1f);
  EXPECT_EQ(probe->tint, (Rgba{1.0f, 0.5f, 0.25f, 0.75f}));
  EXPECT_EQ(probe->ints, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(probe->points.at(1), Vec3(2.0f, 0.5f, 0.0f));
  const auto* box = lot->GetComponent<BoxCollider>();
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(box->size, Vec3(2.0f, 1.0f, 3.0f));
  EXPECT_FALSE(lot->GetComponent<Rigidbody>()->Enabled());
  EXPECT_FLOAT_EQ(lot->GetComponentInChildren<Camera>()->fieldOfView, 40.0f);

  // What Serialize writes builds the same tree again.
  const json written = Serialize(*lot);
  // The second tree is built without a parent, so equality also shows that the parent leaves no
  // trace in the JSON.
  EXPECT_EQ(Serialize(*Instantiate(engine, written)), written);
}

TEST_F(TemplateTest, SerializeLeavesOutDefaultsAndWhatIsNotDeclared) {
  // Has no registered name that could be written as "type", so it must be missing from the result.
  class Unregistered : public Component {};
  Node* node = scene.CreateNode("Plain");
  node->AddComponent<Unregistered>();
  auto* probe = node->AddComponent<Probe>();
  probe->count = 2;
  // No frame runs before Serialize, so a child already marked for destruction must be left out at
  // once.
  scene.Destroy(scene.CreateNode("Leaving", node));
  EXPECT_EQ(Serialize(*node), json::parse(R"({"name": "Plain", "components": [{"type": "Probe", "count": 2}]})"));
}

TEST_F(TemplateTest, AwakeSeesItsFieldsAndTheWholeTree) {
  Node* lot = Instantiate(engine, "Templates/Tree");
  const auto* probe = lot->GetComponent<Probe>();
  EXPECT_EQ(probe->countAtAwake, 7);
  EXPECT_EQ(probe->childrenAtAwake, 3);
  // Both hooks run inside Instantiate, before any frame; Start waits for the first one.
  EXPECT_EQ(journal, (std::vector<std::string>{"lot.Awake@0", "lot.OnEnable@0"}));
  engine.Frame();
  // Start still sees 0, because the frame counter has not moved on while the first frame's hooks
  // run.
  EXPECT_EQ(journal.back(), "lot.Start@0");
}

TEST_F(TemplateTest, InactivePartsWakeAtTheirFirstActivation) {
  // Inside an active template: the "Hidden" subtree.
  Node* lot = Instantiate(engine, "Templates/Tree");
  auto* deep = lot->Find("Hidden/Deep")->GetComponent<Probe>();
  EXPECT_EQ(deep->countAtAwake, -1);
  engine.Frame();
  journal.clear();
  // SetActive runs the hooks itself. No frame follows, and the entries carry the 1 left by the
  // single frame above.
  lot->Find("Hidden")->SetActive(true);
  EXPECT_EQ(deep->countAtAwake, 3);
  EXPECT_EQ(journal, (std::vector<std::string>{"deep.Awake@1", "deep.OnEnable@1"}));

  // A template whose root is inactive, and an active one under an inactive parent.
  journal.clear();
  Node* off =
      Instantiate(engine, json::parse(R"({"active": false, "components": [{"type": "Probe", "label": "off"}]})"));
  Node* shelf = scene.CreateNode("Shelf");
  shelf->SetActive(false);
  // This root is active in itself but not in the tree, so it must wait for its parent in the same
  // way as the inactive root above waits for its own switch.
  Instantiate(engine, json::parse(R"({"components": [{"type": "Probe", "label": "shelved"}]})"), shelf);
  EXPECT_TRUE(journal.empty());
  off->SetActive(true);
  shelf->SetActive(true);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"off.Awake@1", "off.OnEnable@1", "shelved.Awake@1", "shelved.OnEnable@1"}));
}

TEST_F(TemplateTest, InstantiatedDuringAnUpdateStartsInTheNextFrame) {
  auto* spawner = scene.CreateNode("Spawner")->AddComponent<Probe>();
  spawner->label = "spawner";
  // Gets the spawner's own Start out of the way, so the cleared journal will hold entries of the
  // new node alone.
  engine.Frame();
  journal.clear();
  Probe* spawned = nullptr;
  spawner->onUpdate = [&] {
    // Spawns just once. Dropping the callback while it runs is allowed because Probe::Update calls
    // a copy.
    spawner->onUpdate = nullptr;
    spawned = Instantiate(engine, json::parse(R"({"components": [{"type": "Probe", "label": "new", "count": 5}]})"))
                  ->GetComponent<Probe>();
    spawned->onUpdate = [&] { journal.push_back("new.Update@" + std::to_string(engine.GetTime().frameCount)); };
  };
  // The first frame (1) spawns the node, which wakes at once but gets no Update. In the second (2)
  // it has Start and then Update.
  engine.RunFrames(2);
  EXPECT_EQ(spawned->countAtAwake, 5);
  EXPECT_EQ(journal, (std::vector<std::string>{"new.Awake@1", "new.OnEnable@1", "new.Start@2", "new.Update@2"}));
}

// Three ways to fail: no such file, a path that is refused, and a file that doesn't parse. Each
// must still return a node, named after the path and marked with MissingAsset, and add exactly one
// error.
TEST_F(TemplateTest, MissingTemplateGivesAVisibleStandIn) {
  const std::string root = assets.Root();
  struct Case {
    const char* path;
    std::string error;
  };
  const Case cases[] = {
      {"Car/9x2", "[assets] missing Template 'Car/9x2' (" + root + "/Car/9x2.json)"},
      {"../Templates/Tree", "[assets] refused Template '../Templates/Tree': '..' in path"},
      {"Scenes/Broken", "[assets] bad Template 'Scenes/Broken' (" + root + "/Scenes/Broken.json): syntax error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int errors = assets.ErrorCount();
    Node* node = Instantiate(engine, c.path);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Name(), std::string("Missing: ") + c.path);
    ASSERT_NE(node->GetComponent<MissingAsset>(), nullptr);
    EXPECT_EQ(node->GetComponent<MissingAsset>()->path, c.path);
    // Compares the beginning of the message, so a bad file may add details after "syntax error".
    EXPECT_EQ(assets.LastError().substr(0, c.error.size()), c.error);
    EXPECT_EQ(assets.ErrorCount(), errors + 1);
  }
}

TEST(Template, ASceneOnItsOwnHasNoAssetsToLoadFromAndSaysSo) {
  Scene scene;
  Node* kept = scene.CreateNode("Kept");
  Node* node = InstantiateTemplate(scene, "Car/2x2");
  EXPECT_EQ(node->Name(), "Missing: Car/2x2");
  ASSERT_NE(node->GetComponent<MissingAsset>(), nullptr);
  EXPECT_EQ(scene.MissingAssets().Items(), std::vector<MissingAsset*>{node->GetComponent<MissingAsset>()});
  EXPECT_FALSE(LoadSceneFile(scene, "Scenes/Main"));
  EXPECT_EQ(scene.Roots(), (std::vector<Node*>{kept, node})) << "the scene stays as it was";
}

TEST_F(TemplateTest, UnknownComponentIsSkippedAndTheRestIsBuilt) {
  Node* odd = Instantiate(engine, "Templates/Unknown");
  EXPECT_EQ(odd->Name(), "Odd");
  ASSERT_EQ(odd->Components().size(), 1u);
  const auto* probe = odd->GetComponent<Probe>();
  EXPECT_EQ(probe->label, "kept");
  EXPECT_EQ(probe->count, 0);  // "many" is not a number: the default stays
  EXPECT_EQ(odd->Find("Child")->GetComponent<Probe>()->label, "child");

  // Unknown type and a wrong value are errors; an unknown key and an undeclared field are warnings.
  EXPECT_EQ(assets.ErrorCount(), 2);
  EXPECT_EQ(assets.WarningCount(), 2);
  std::vector<std::string> lines;
  // The same template is built a second time to catch the text of its messages, after the counts
  // have been checked. The sink must get them even though the fixture keeps the log quiet.
  SetLogSink([&](LogLevel, std::string_view tag, std::string_view message) {
    lines.push_back("[" + std::string(tag) + "] " + std::string(message));
  });
  Instantiate(engine, "Templates/Unknown");
  // The sink refers to the local vector, so it is removed before that goes out of scope.
  SetLogSink({});
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[template] Templates/Unknown: node 'Odd': unknown component type 'Wobble'; skipped",
                       "[template] Templates/Unknown: node 'Odd': Probe has no field 'colour'; ignored",
                       "[template] Templates/Unknown: node 'Odd': Probe.count: expected a whole number; default kept",
                       "[template] Templates/Unknown: node 'Odd': unknown key 'rect' ignored",
                   }));
}

TEST_F(TemplateTest, SceneLoadKeepsPersistentNodesAndTheirState) {
  engine.LoadScene("Scenes/First");
  engine.Frame();
  Node* keeper = scene.Find("Keeper");
  ASSERT_NE(keeper, nullptr);
  // A Ref turns false once its node is destroyed, which a plain pointer could not show.
  Ref<Node> level = scene.Find("Level");
  ASSERT_TRUE(level);
  // Changed at run time, so finding 42 after the second load proves that the node was kept and not
  // built anew from a file.
  keeper->GetComponent<Probe>()->count = 42;
  engine.Frame();
  journal.clear();

  engine.LoadScene("Scenes/Second");
  engine.Frame();
  EXPECT_FALSE(level);
  ASSERT_EQ(scene.Roots().size(), 2u);
  EXPECT_EQ(scene.Roots()[0], keeper);  // the file's own "Keeper" was skipped, not duplicated
  EXPECT_EQ(keeper->GetComponent<Probe>()->count, 42);
  EXPECT_EQ(keeper->GetComponent<Probe>()->label, "keeper");
  EXPECT_EQ(scene.Roots()[1]->Name(), "Menu");
  // The old level is destroyed before the new nodes wake. The keeper has no line here: it was
  // neither destroyed nor woken again. Two frames have run before this load, hence the 2.
  EXPECT_EQ(journal, (std::vector<std::string>{"level.OnDestroy@2", "menu.Awake@2", "menu.OnEnable@2"}));
  EXPECT_EQ(engine.CurrentScenePath(), "Scenes/Second");

  // A file that cannot be used leaves the scene as it was.
  for (const char* bad : {"Scenes/Broken", "Scenes/WrongShape", "Scenes/Nowhere"}) {
    SCOPED_TRACE(bad);
    const int errors = assets.ErrorCount();
    // Loads directly and reports the result at once, so the roots can be checked without running a
    // frame.
    EXPECT_FALSE(LoadSceneFile(engine, bad));
    EXPECT_GT(assets.ErrorCount(), errors);
    EXPECT_NE(assets.LastError().find(bad), std::string::npos) << assets.LastError();
    EXPECT_EQ(scene.Roots().size(), 2u);
    EXPECT_NE(scene.Find("Menu"), nullptr);
  }
}
