// The node tree and the component lifecycle: the order and the frame of every hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

std::vector<std::string> journal;

/// Writes "<name>.<Hook>@<frame>" for every hook it receives.
class Probe : public Component {
 public:
  explicit Probe(std::string name) : name_(std::move(name)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  std::function<void()> onUpdate;

 private:
  void Note(const char* hook) {
    journal.push_back(name_ + "." + hook + "@" + std::to_string(GetEngine().GetTime().frameCount));
  }
  std::string name_;
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  HeadlessPlatform platform;
  Engine engine{platform, "assets"};
  Scene& scene = engine.GetScene();
};

std::vector<std::string> Without(const std::vector<std::string>& lines, const std::string& hook) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.find("." + hook + "@") == std::string::npos) out.push_back(l);
  return out;
}

}  // namespace

TEST_F(SceneTest, HooksRunInOrderAndStartWaitsForTheNextUpdatePhase) {
  Node* a = scene.CreateNode("A");
  a->AddComponent<Probe>("a");
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake@0", "a.OnEnable@0"}));
  engine.Frame();
  EXPECT_EQ(journal,
            (std::vector<std::string>{"a.Awake@0", "a.OnEnable@0", "a.Start@0", "a.Update@0", "a.LateUpdate@0"}));
}

TEST_F(SceneTest, ComponentAddedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
  Node* a = scene.CreateNode("A");
  auto* probe = a->AddComponent<Probe>("a");
  engine.Frame();
  journal.clear();
  probe->onUpdate = [&] {
    probe->onUpdate = nullptr;
    scene.CreateNode("B")->AddComponent<Probe>("b");
  };
  engine.RunFrames(2);
  EXPECT_EQ(Without(journal, "LateUpdate"), (std::vector<std::string>{"a.Update@1", "b.Awake@1", "b.OnEnable@1",
                                                                      "b.Start@2", "a.Update@2", "b.Update@2"}));
}

TEST_F(SceneTest, InactiveNodeWakesAtFirstActivation) {
  Node* parent = scene.CreateNode("Parent");
  parent->SetActive(false);
  Node* child = scene.CreateNode("Child", parent);
  child->AddComponent<Probe>("c");
  engine.RunFrames(2);
  EXPECT_TRUE(journal.empty());
  parent->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake@2", "c.OnEnable@2"}));
  engine.Frame();
  EXPECT_EQ(journal.at(2), "c.Start@2");
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(Without(Without(Without(journal, "Start"), "Update"), "LateUpdate"),
            (std::vector<std::string>{"c.Awake@2", "c.OnEnable@2", "c.OnDisable@3", "c.OnEnable@3"}));
}

TEST_F(SceneTest, ActivationTable) {
  // Active in hierarchy is the own flag and every ancestor's.
  struct Case {
    bool root, mid, leaf, expected;
  };
  const Case cases[] = {{true, true, true, true},
                        {false, true, true, false},
                        {true, false, true, false},
                        {true, true, false, false},
                        {false, false, false, false}};
  for (const Case& c : cases) {
    Node* root = scene.CreateNode("R");
    Node* mid = scene.CreateNode("M", root);
    Node* leaf = scene.CreateNode("L", mid);
    root->SetActive(c.root);
    mid->SetActive(c.mid);
    leaf->SetActive(c.leaf);
    EXPECT_EQ(leaf->ActiveInHierarchy(), c.expected) << c.root << c.mid << c.leaf;
    EXPECT_EQ(leaf->ActiveSelf(), c.leaf);
    scene.Destroy(root);
    engine.Frame();
  }
}

TEST_F(SceneTest, DestroyIsDeferredToTheEndOfTheFrame) {
  Node* lot = scene.CreateNode("Lot");
  Node* first = scene.CreateNode("First", lot);
  Node* second = scene.CreateNode("Second", lot);
  second->AddComponent<Probe>("s");
  engine.Frame();
  journal.clear();

  Ref<Node> ref(first);
  scene.Destroy(first);
  // Same frame: still in place, still found, indices unchanged.
  EXPECT_EQ(lot->GetChild(0), first);
  EXPECT_EQ(lot->GetChild(1), second);
  EXPECT_EQ(scene.Find("First"), first);
  EXPECT_EQ(scene.Find("Lot/First"), first);
  EXPECT_TRUE(ref);
  engine.Frame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(scene.Find("First"), nullptr);
  EXPECT_EQ(lot->ChildCount(), 1);
  EXPECT_EQ(lot->GetChild(0), second);

  scene.Destroy(lot);
  engine.Frame();
  // A pending destroy stops the hooks; OnDisable and OnDestroy come at the end of the frame.
  EXPECT_EQ(Without(Without(journal, "Update"), "LateUpdate"),
            (std::vector<std::string>{"s.OnDisable@2", "s.OnDestroy@2"}));
  EXPECT_EQ(scene.NodeCount(), 0);
}

TEST_F(SceneTest, UpdatesKeepCreationOrderAmongComponentsThatHaveNone) {
  // Probes among plain components (no Update, no LateUpdate), some destroyed, one added later:
  // each frame updates the probes left in the order they were made; the node count follows.
  struct Plain : Component {};
  std::vector<Node*> nodes;
  for (const char* name : {"a", "b", "c", "d"}) {
    Node* n = scene.CreateNode(name);
    n->AddComponent<Plain>();
    n->AddComponent<Probe>(name);
    n->AddComponent<Plain>();
    scene.CreateNode(std::string(name) + "-child", n);
    nodes.push_back(n);
  }
  EXPECT_EQ(scene.NodeCount(), 8);
  engine.Frame();
  scene.Destroy(nodes[1]);
  scene.Destroy(nodes[2]->GetComponent<Plain>());
  engine.Frame();
  EXPECT_EQ(scene.NodeCount(), 6);
  Node* e = scene.CreateNode("e");
  e->AddComponent<Probe>("e");
  scene.Destroy(nodes[3]->GetComponent<Probe>());
  journal.clear();
  engine.Frame();
  engine.Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"e.Start@2", "a.Update@2", "c.Update@2", "e.Update@2", "a.LateUpdate@2",
                                               "c.LateUpdate@2", "e.LateUpdate@2", "d.OnDisable@2", "d.OnDestroy@2",
                                               "a.Update@3", "c.Update@3", "e.Update@3", "a.LateUpdate@3",
                                               "c.LateUpdate@3", "e.LateUpdate@3"}));
  EXPECT_EQ(scene.NodeCount(), 7);
}

TEST_F(SceneTest, DestroyedComponentLeavesItsNode) {
  Node* n = scene.CreateNode("N");
  auto* probe = n->AddComponent<Probe>("p");
  scene.Destroy(probe);
  EXPECT_EQ(n->GetComponent<Probe>(), probe);
  engine.Frame();
  EXPECT_EQ(n->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake@0", "p.OnEnable@0", "p.OnDisable@0", "p.OnDestroy@0"}));
}

TEST_F(SceneTest, DisabledComponentKeepsNodeButSkipsHooks) {
  Node* n = scene.CreateNode("N");
  auto* probe = n->AddComponent<Probe>("p");
  probe->SetEnabled(false);
  engine.Frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake@0", "p.OnEnable@0", "p.OnDisable@0"}));
  probe->SetEnabled(true);
  engine.Frame();
  EXPECT_EQ(journal.back(), "p.LateUpdate@1");
  EXPECT_EQ(journal.at(4), "p.Start@1");
}

TEST_F(SceneTest, FindAndSiblingOrder) {
  Node* canvas = scene.CreateNode("Canvas");
  Node* panel = scene.CreateNode("Panel", canvas);
  Node* a = scene.CreateNode("A", panel);
  Node* b = scene.CreateNode("B", panel);
  Node* c = scene.CreateNode("C", panel);
  scene.CreateNode("Leaf", b);
  EXPECT_EQ(canvas->Find("Panel/B/Leaf"), b->GetChild(0));
  EXPECT_EQ(canvas->Find("Panel/Nope"), nullptr);
  a->SetAsLastSibling();
  EXPECT_EQ(panel->GetChild(0), b);
  EXPECT_EQ(panel->GetChild(1), c);
  EXPECT_EQ(panel->GetChild(2), a);
  EXPECT_EQ(a->SiblingIndex(), 2);
  c->SetSiblingIndex(0);
  EXPECT_EQ(panel->GetChild(0), c);
  EXPECT_EQ(panel->GetChild(5), nullptr);
  // Scene-wide Find sees active nodes only; a path below a node sees inactive ones too.
  b->SetActive(false);
  EXPECT_EQ(scene.Find("Leaf"), nullptr);
  EXPECT_NE(panel->Find("B/Leaf"), nullptr);
  b->SetTag("Car");
  EXPECT_EQ(scene.FindWithTag("Car"), nullptr);
  b->SetActive(true);
  EXPECT_EQ(scene.FindWithTag("Car"), b);
}

TEST_F(SceneTest, ComponentLookups) {
  struct Marker : Component {};
  Node* root = scene.CreateNode("Root");
  Node* hidden = scene.CreateNode("Hidden", root);
  hidden->SetActive(false);
  auto* deep = hidden->AddComponent<Marker>();
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Marker>(true), deep);
  EXPECT_EQ(hidden->GetComponentInParent<Marker>(), deep);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 1u);
}

TEST_F(SceneTest, SpaceConvention) {
  Node* n = scene.CreateNode("N");
  Transform& t = n->GetTransform();
  auto near = [](Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-4f; };
  // Yaw 90 maps local +x to world -z, and turns +z towards +x.
  t.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  EXPECT_TRUE(near(t.TransformDirection({1, 0, 0}), {0, 0, -1}));
  EXPECT_TRUE(near(t.Forward(), {1, 0, 0}));
  // Euler order: z first, then x, then y.
  t.SetLocalEulerAngles({90.0f, 90.0f, 0.0f});
  const Vec3 expected = QuatFromEuler({0, 90, 0}) * (QuatFromEuler({90, 0, 0}) * Vec3(0, 1, 0));
  EXPECT_TRUE(near(t.TransformDirection({0, 1, 0}), expected));
  // Euler angles read back as written (in [0, 360)).
  const Vec3 table[] = {{10, 20, 30}, {0, 270, 0}, {45, 0, 300}, {350, 180, 5}};
  for (Vec3 e : table) {
    t.SetLocalEulerAngles(e);
    EXPECT_TRUE(near(QuatFromEuler(t.LocalEulerAngles()) * Vec3(1, 2, 3), QuatFromEuler(e) * Vec3(1, 2, 3)));
  }
}

TEST_F(SceneTest, WorldValuesFollowTheParentChain) {
  Node* parent = scene.CreateNode("P");
  Node* child = scene.CreateNode("C", parent);
  parent->GetTransform().SetLocalPosition({10, 0, 0});
  parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
  parent->GetTransform().SetLocalScale({2, 2, 2});
  child->GetTransform().SetLocalPosition({1, 0, 0});
  EXPECT_NEAR(glm::length(child->GetTransform().Position() - Vec3(10, 0, -2)), 0.0f, 1e-4f);
  parent->GetTransform().SetLocalPosition({0, 0, 0});  // the cached child value must refresh
  EXPECT_NEAR(glm::length(child->GetTransform().Position() - Vec3(0, 0, -2)), 0.0f, 1e-4f);

  Node* other = scene.CreateNode("O");
  other->GetTransform().SetLocalPosition({5, 5, 5});
  const Vec3 before = child->GetTransform().Position();
  child->SetParent(other, true);
  EXPECT_NEAR(glm::length(child->GetTransform().Position() - before), 0.0f, 1e-4f);
  child->SetParent(parent, false);
  EXPECT_NEAR(glm::length(child->GetTransform().LocalPosition() - (before - Vec3(5, 5, 5))), 0.0f, 1e-4f);
}

TEST_F(SceneTest, ReparentingIntoAnInactiveParentDisables) {
  Node* off = scene.CreateNode("Off");
  off->SetActive(false);
  Node* n = scene.CreateNode("N");
  n->AddComponent<Probe>("p");
  n->SetParent(off);
  EXPECT_EQ(journal.back(), "p.OnDisable@0");
}
