// The panel framework: the stack operations and the lifecycle they run (flags and log lines),
// the pool, pushes that cannot be served, malformed catalogues, the back key and UIRoot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/audio_manager.h"
#include "game/bridge/ad_control.h"
#include "game/bridge/android_control.h"
#include "game/bridge/android_helper.h"
#include "game/manager/game_manager.h"
#include "game/ui/base_panel.h"
#include "game/ui/button_binding.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_root.h"
#include "tests/support/main_scene.h"

namespace fs = std::filesystem;

namespace {

// A panel that logs its lifecycle, as the game's pages do, and remembers the top of the stack
// while it enters.
template <int N>
class TestPanel : public BasePanel {
 public:
  // Null also before the first entry, so a test that expects null for an empty stack has to check
  // separately that the panel entered.
  BasePanel* topWhileEntering = nullptr;
  int notes = 0;  // state the panel's own code keeps between visits
  void OnEnter() override {
    // Read before the base call, so it holds what the manager had on top at the moment of entry;
    // null means the stack was empty.
    topWhileEntering = UIManager::Instance->TopPanel();
    BasePanel::OnEnter();
    // The tests expect this to arrive under the "ui" tag as, for example, "PanelA>>Enter".
    LogLifecycle("Enter");
  }
  void OnPause() override {
    BasePanel::OnPause();
    LogLifecycle("Pause");
  }
  void OnResume() override {
    BasePanel::OnResume();
    LogLifecycle("Resume");
  }
  void OnExit() override {
    BasePanel::OnExit();
    LogLifecycle("Exit");
  }
};
using PanelA = TestPanel<0>;
using PanelB = TestPanel<1>;
using PanelC = TestPanel<2>;

// Every panel built from this has two nodes, the root and its Label, and the node count in
// APanelIsMadeOnceAndKeepsItsState relies on that. The CanvasGroup has to stay, because
// Interactable dereferences it without a check.
std::string PanelTemplate(const char* type) {
  return std::string(R"({"components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}, {"type": ")") + type +
         R"("}], "children": [{"name": "Label"}]})";
}

// The first three entries can be served. SHOP_PAGE leads to a template with no panel component,
// LOSE_PAGE to a file that Start does not supply, and WIN_PAGE is left out altogether. A path such
// as "Test/A" stands for the file "UI/Test/A.json".
const char* kCatalogue = R"({"infoList": [
  {"panelTypeString": "HOME_PAGE", "path": "Test/A"},
  {"panelTypeString": "SIGN_PAGE", "path": "Test/B"},
  {"panelTypeString": "HOUSE_PAGE", "path": "Test/C"},
  {"panelTypeString": "SHOP_PAGE", "path": "Test/NoPanel"},
  {"panelTypeString": "LOSE_PAGE", "path": "Test/Absent"}
]})";

// Sorts the "ui" log lines into two lists and owns the game under test. SetUp prepares the
// component names and the log only; each test calls Start itself, some of them several times, to
// get a fresh scene.
class Panels : public ::testing::Test {
 protected:
  void SetUp() override {
    // The templates name their components by string, so these names must be registered before a
    // panel is made from them.
    engine::Components().Register<PanelA>("PanelA");
    engine::Components().Register<PanelB>("PanelB");
    engine::Components().Register<PanelC>("PanelC");
    engine::SetLogQuiet(true);
    // The sink captures this fixture, so TearDown has to remove it before the fixture dies.
    engine::SetLogSink([this](engine::LogLevel level, std::string_view tag, std::string_view message) {
      // Lines from other tags are dropped, so that the exact warning counts in MalformedCatalogues
      // cover the panel framework alone.
      if (tag != "ui") return;
      (level == engine::LogLevel::Info ? lifecycle : warnings).emplace_back(message);
    });
  }
  void TearDown() override {
    // The game goes first, while the sink and the lists it fills still exist. Members are
    // destroyed in reverse order of declaration, so if this were left to the destructor, the lists
    // would be gone before the game.
    game.reset();
    engine::SetLogSink({});
    engine::SetLogQuiet(false);
  }

  // The main scene with the test panels in its catalogue, before its first frame.
  void Start(const std::string& catalogue = kCatalogue, bool hasHost = false) {
    // make_unique builds the new scene before the assignment would destroy the old one. Without
    // this reset, two scenes would be alive at once, competing for the shared UIManager and
    // UIRoot.
    game.reset();
    MainSceneOptions options;
    options.files = {{"UI/UIPanelType.json", catalogue},
                     {"UI/Test/A.json", PanelTemplate("PanelA")},
                     {"UI/Test/B.json", PanelTemplate("PanelB")},
                     {"UI/Test/C.json", PanelTemplate("PanelC")},
                     {"UI/Test/NoPanel.json", R"({"components": [{"type": "CanvasGroup"}]})"}};
    options.hasHost = hasHost;
    // The stack is therefore still empty when Start returns; a test that wants the home page
    // pushes it or calls OnInit.
    options.startUp = false;
    options.quiet = false;
    game = std::make_unique<MainScene>(options);
    // These pointers are borrowed from the game. They are replaced on each Start and dangle after
    // game.reset().
    platform = &game->Platform();
    eng = &game->Engine();
    canvas = eng->GetScene().Find("Canvas");
    uiRoot = &UIRoot::Get();
    manager = &UIManager::Get();
    manager->onPushRequested = [this](UIPanelType type) { requested.push_back(type); };
  }

  // Not a plain lookup: GetPanel makes a listed panel that does not exist yet, which can read a
  // file and add nodes. Take counts with that in mind.
  BasePanel* Panel(UIPanelType type) { return manager->GetPanel(type); }
  static bool Active(const BasePanel* p) { return p->GetNode().ActiveSelf(); }
  static bool Interactable(const BasePanel* p) {
    return p->GetNode().GetComponent<engine::ui::CanvasGroup>()->interactable;
  }
  // Returns a copy, bottom panel first, so a test can keep it as a snapshot and compare after
  // further pushes.
  std::vector<BasePanel*> Stack() const { return manager->mPanelStack; }

  std::unique_ptr<MainScene> game;
  engine::HeadlessPlatform* platform = nullptr;
  engine::Engine* eng = nullptr;
  engine::Node* canvas = nullptr;
  UIRoot* uiRoot = nullptr;
  UIManager* manager = nullptr;
  // Start does not clear this list or the next two, so a test that calls it in a loop has to clear
  // them itself.
  std::vector<std::string> lifecycle;
  std::vector<std::string> warnings;
  std::vector<UIPanelType> requested;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(Panels, APushOntoTheEmptyStackPausesNothing) {
  Start();
  // OnInit pushes the home page itself, which is why no PushPanel call is needed here.
  uiRoot->OnInit();
  BasePanel* home = Panel(UIPanelType::HOME_PAGE);
  EXPECT_EQ(Stack(), std::vector<BasePanel*>{home});
  EXPECT_TRUE(Active(home));
  EXPECT_TRUE(Interactable(home));
  EXPECT_EQ(home->GetNode().Parent(), canvas);
  EXPECT_EQ(static_cast<PanelA*>(home)->topWhileEntering, nullptr);
  EXPECT_EQ(lifecycle, Log{"PanelA>>Enter"});
}

TEST_F(Panels, PushOverAndBack) {
  Start();
  manager->PushPanel(UIPanelType::HOME_PAGE);
  manager->PushPanel(UIPanelType::SIGN_PAGE);
  BasePanel* a = Panel(UIPanelType::HOME_PAGE);
  BasePanel* b = Panel(UIPanelType::SIGN_PAGE);
  // While B entered, A was already paused and B not yet on the stack.
  EXPECT_EQ(static_cast<PanelB*>(b)->topWhileEntering, a);
  EXPECT_TRUE(Active(a));
  // A paused panel stays visible but takes no input; an exited one, as B is below, loses both
  // flags.
  EXPECT_FALSE(Interactable(a));
  EXPECT_TRUE(Active(b) && Interactable(b));
  // The last child of the canvas is drawn on top, so an entering panel has to be moved there.
  EXPECT_EQ(b->GetNode().SiblingIndex(), canvas->ChildCount() - 1);

  EXPECT_TRUE(manager->BackToLastPanel());
  EXPECT_EQ(Stack(), std::vector<BasePanel*>{a});
  EXPECT_FALSE(Active(b) || Interactable(b));
  EXPECT_TRUE(Active(a) && Interactable(a));
  EXPECT_EQ(lifecycle, (Log{"PanelA>>Enter", "PanelA>>Pause", "PanelB>>Enter", "PanelB>>Exit", "PanelA>>Resume"}));

  // With one panel left nothing changes.
  lifecycle.clear();
  EXPECT_FALSE(manager->BackToLastPanel());
  EXPECT_EQ(Stack(), std::vector<BasePanel*>{a});
  EXPECT_TRUE(Active(a) && Interactable(a));
  EXPECT_TRUE(lifecycle.empty());
}

TEST_F(Panels, PushWithPopping) {
  struct Case {
    const char* name;
    // Passed as PushPanel's second argument: true takes off the top panel alone, false empties the
    // whole stack first. Leaving the argument out pops nothing.
    bool isPopCurrentPanel;
    Log lifecycle;  // after the stack home, sign-in
    std::vector<UIPanelType> stack;
  };
  const Case cases[] = {
      {"every panel off", false, {"PanelB>>Exit", "PanelA>>Exit", "PanelC>>Enter"}, {UIPanelType::HOUSE_PAGE}},
      // The panel exposed in between is never resumed: the push pauses it again.
      {"the top off",
       true,
       {"PanelB>>Exit", "PanelA>>Pause", "PanelC>>Enter"},
       {UIPanelType::HOME_PAGE, UIPanelType::HOUSE_PAGE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    manager->PushPanel(UIPanelType::HOME_PAGE);
    manager->PushPanel(UIPanelType::SIGN_PAGE);
    // Drops the lines of the two setup pushes and of the previous case, so the comparison sees the
    // third push alone.
    lifecycle.clear();
    manager->PushPanel(UIPanelType::HOUSE_PAGE, c.isPopCurrentPanel);
    EXPECT_EQ(lifecycle, c.lifecycle);
    std::vector<BasePanel*> expected;
    for (UIPanelType t : c.stack) expected.push_back(Panel(t));
    EXPECT_EQ(Stack(), expected);
    BasePanel* home = Panel(UIPanelType::HOME_PAGE);
    // With true, home is merely paused and stays active; with false it has exited. It takes no
    // input either way.
    EXPECT_EQ(Active(home), c.isPopCurrentPanel);
    EXPECT_FALSE(Interactable(home));
    EXPECT_FALSE(Active(Panel(UIPanelType::SIGN_PAGE)));
  }
}

TEST_F(Panels, PopsOnTheEmptyStackDoNothing) {
  Start();
  manager->PopCurrentPanel();
  manager->PopAllPanel();
  EXPECT_FALSE(manager->BackToLastPanel());
  EXPECT_TRUE(Stack().empty());
  EXPECT_TRUE(lifecycle.empty());
}

TEST_F(Panels, APanelIsMadeOnceAndKeepsItsState) {
  Start();
  manager->PushPanel(UIPanelType::HOME_PAGE);
  auto* home = static_cast<PanelA*>(Panel(UIPanelType::HOME_PAGE));
  home->notes = 7;
  // The baselines are taken once the home page exists, so making it is not counted.
  const int reads = eng->Assets().FileReads();
  const int nodes = eng->GetScene().NodeCount();
  // Popped panels keep their nodes in the scene, which is what lets the same object come back with
  // its notes.
  manager->PopAllPanel();
  manager->PushPanel(UIPanelType::SIGN_PAGE);
  manager->PushPanel(UIPanelType::HOME_PAGE, false);
  EXPECT_EQ(Panel(UIPanelType::HOME_PAGE), home);
  EXPECT_EQ(home->notes, 7);
  EXPECT_TRUE(Active(home) && Interactable(home));
  // The sign-in template was read once; the home page's not again. One new panel, two nodes.
  EXPECT_EQ(eng->Assets().FileReads(), reads + 1);
  EXPECT_EQ(eng->GetScene().NodeCount(), nodes + 2);
  // Drawn above the sign-in page made after it.
  EXPECT_EQ(home->GetNode().SiblingIndex(), canvas->ChildCount() - 1);
}

TEST_F(Panels, ADestroyedPanelIsMadeAgain) {
  Start();
  BasePanel* first = Panel(UIPanelType::SIGN_PAGE);
  eng->GetScene().Destroy(&first->GetNode());
  // Asked for before a frame has run: the manager must already see that the first panel is gone.
  BasePanel* second = Panel(UIPanelType::SIGN_PAGE);
  EXPECT_NE(second, first);
  // Gives anything left over from Destroy the chance to run; it must not take the second panel's
  // entry with it.
  eng->Frame();
  EXPECT_EQ(Panel(UIPanelType::SIGN_PAGE), second);
}

TEST_F(Panels, PushesThatCannotBeServedAreAskedForThenIgnored) {
  struct Case {
    const char* name;
    UIPanelType type;
    // A part of the text expected in the last warning, not the whole line.
    const char* warning;
  };
  const Case cases[] = {
      {"not in the catalogue", UIPanelType::WIN_PAGE, "ignored: the catalogue does not list it"},
      {"template without a panel", UIPanelType::SHOP_PAGE, "carries no panel"},
      {"template missing", UIPanelType::LOSE_PAGE, "cannot be loaded"},
  };
  for (const Case& c : cases) {
    for (const int form : {0, 1, 2}) {  // PushPanel(t), PushPanel(t, true), PushPanel(t, false)
      SCOPED_TRACE(std::string(c.name) + " form " + std::to_string(form));
      Start();
      manager->PushPanel(UIPanelType::HOME_PAGE);
      manager->PushPanel(UIPanelType::SIGN_PAGE);
      const std::vector<BasePanel*> before = Stack();
      lifecycle.clear();
      warnings.clear();
      requested.clear();
      const int nodes = eng->GetScene().NodeCount();
      if (form == 0)
        manager->PushPanel(c.type);
      else
        manager->PushPanel(c.type, form == 1);
      // The request is reported exactly once, even though the push then fails.
      EXPECT_EQ(requested, std::vector<UIPanelType>{c.type});
      // The panel has to be obtained before anything is popped. In form 2, popping first would
      // leave an empty stack here, and in form 1 the sign-in page would be gone.
      EXPECT_EQ(Stack(), before);
      EXPECT_TRUE(Interactable(before.back()));
      EXPECT_TRUE(lifecycle.empty());
      // An assertion that stops the test, because back() on an empty vector is undefined.
      ASSERT_FALSE(warnings.empty());
      EXPECT_NE(warnings.back().find(c.warning), std::string::npos) << warnings.back();
      // The count is compared after a frame, so nodes made for the failed push and due for removal
      // have had time to go.
      eng->Frame();
      EXPECT_EQ(eng->GetScene().NodeCount(), nodes);
      EXPECT_EQ(manager->GetPanel(c.type), nullptr);
    }
  }
}

TEST_F(Panels, MalformedCatalogues) {
  struct Case {
    const char* name;
    const char* catalogue;
    std::map<UIPanelType, std::string> paths;
    // One warning for a catalogue that is unusable as a whole, otherwise one for each entry left
    // out. In the wrong-shape case the 3, the entry without a path and the numeric path make
    // three; the unknown key "extra" costs none.
    size_t warnings;
  };
  const Case cases[] = {
      {"not JSON", "{\"infoList\": [", {}, 1},
      {"not an object", "[]", {}, 1},
      {"infoList not an array", R"({"infoList": {"panelTypeString": "HOME_PAGE", "path": "Test/A"}})", {}, 1},
      {"unknown and lower-case names left out",
       R"({"infoList": [{"panelTypeString": "home_page", "path": "x"}, {"panelTypeString": "MENU", "path": "y"},
                        {"panelTypeString": "SIGN_PAGE", "path": "Test/B"}]})",
       {{UIPanelType::SIGN_PAGE, "Test/B"}},
       2},
      {"entries of the wrong shape left out",
       R"({"infoList": [3, {"panelTypeString": "HOME_PAGE"}, {"panelTypeString": "SIGN_PAGE", "path": 4},
                        {"panelTypeString": "CODE_PANEL", "path": "Test/A", "extra": true}]})",
       {{UIPanelType::CODE_PANEL, "Test/A"}},
       3},
      {"a type listed twice: the first serves",
       R"({"infoList": [{"panelTypeString": "HOME_PAGE", "path": "Test/A"},
                        {"panelTypeString": "HOME_PAGE", "path": "Test/B"}]})",
       {{UIPanelType::HOME_PAGE, "Test/A"}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before Start, since the catalogue's warnings are logged while Start runs.
    warnings.clear();
    Start(c.catalogue);
    EXPECT_EQ(manager->mPanelPathDictionary, c.paths);
    EXPECT_EQ(warnings.size(), c.warnings) << (warnings.empty() ? "" : warnings.back());
    // The game goes on: a listed panel still shows, the rest is ignored.
    manager->PushPanel(UIPanelType::HOME_PAGE);
    // The count is 1 or 0. Of these cases only the duplicate one lists HOME_PAGE, so its stack
    // holds one panel and the others stay empty.
    EXPECT_EQ(Stack().size(), c.paths.count(UIPanelType::HOME_PAGE));
    // Anything logged while the game shuts down lands before the next clear. Left to the reset
    // inside Start, it would come after the clear and be counted for the next case.
    game.reset();
  }
}

TEST_F(Panels, EveryPanelTypeNameParses) {
  // Relies on the enum values running from 0 to kUIPanelTypeCount - 1 without gaps.
  for (int i = 0; i < kUIPanelTypeCount; ++i) {
    const auto type = static_cast<UIPanelType>(i);
    EXPECT_EQ(ParseUIPanelType(UIPanelTypeName(type)), type);
  }
  EXPECT_EQ(UIPanelTypeName(UIPanelType::SIGN_PANEL), "SIGN_PANEL");
  EXPECT_EQ(static_cast<int>(UIPanelType::CODE_PANEL), 10);
  EXPECT_FALSE(ParseUIPanelType("UNKNOWN"));
}

TEST_F(Panels, TheBackKeyAsksTheHostToQuit) {
  Start(kCatalogue, true);
  platform->QueueKeyTap(engine::Key::Escape);
  // More frames than the tap needs, so a quit repeated on later frames would show up in the count.
  eng->RunFrames(3);
  int quits = 0;
  // The comparison adds 1 for a matching call and 0 for any other.
  for (const engine::HostCall& call : platform->HostCalls()) quits += call.method == "quit";
  EXPECT_EQ(quits, 1);
}

TEST_F(Panels, TheUiRootSizeIsTheCanvas) {
  Start();
  eng->Frame();
  EXPECT_EQ(UIRoot::Instance, uiRoot);
  // Size is in canvas units, not pixels: a screen 1080 pixels wide at a scale factor of 1.5 would
  // give 720.
  EXPECT_FLOAT_EQ(uiRoot->Size().x,
                  eng->GetPlatform().ScreenSize().x / canvas->GetComponent<engine::ui::Canvas>()->ScaleFactor());
  // The layout is portrait.
  EXPECT_GT(uiRoot->Size().y, uiRoot->Size().x);
}

// One call finds a button, wires its handler and its click sound; the sound, given again to the
// whole page (as a page does at every entry), still plays once per press.
TEST(ButtonBinding, OneCallWiresTheHandlerAndOneClickSound) {
  MainScene game;
  std::vector<SoundType> sounds;
  AudioManager::Get().onEffectRequest = [&sounds](SoundType t) { sounds.push_back(t); };
  engine::Scene& scene = game.Engine().GetScene();
  engine::Node* page = scene.CreateNode("Page");
  // The button sits two levels below the page, so BindButton has to search the whole subtree and
  // not just direct children.
  auto* ok = scene.CreateNode("okBtn", scene.CreateNode("Row", page))->AddComponent<engine::ui::Button>();
  int clicks = 0;
  EXPECT_EQ(BindButton(*page, "okBtn", [&clicks] { ++clicks; }), ok);
  // A name that is not found gives null and wires nothing.
  EXPECT_EQ(BindButton(*page, "missingBtn", [&clicks] { ++clicks; }), nullptr);
  AddClickSounds(*page);
  AddClickSounds(*page);
  // False says the button already had its click sound and nothing was added.
  EXPECT_FALSE(AddClickSound(*ok));
  // One listener is the handler, the other the click sound; the three sound calls together added
  // just one.
  EXPECT_EQ(ok->onClick.ListenerCount(), 2);
  ok->onClick.Invoke();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sounds, std::vector<SoundType>{SoundType::OnButtonClick});

  // A real press on a home page button sounds once.
  sounds.clear();
  // This goes through a tap on the button, where the check above invoked the event directly.
  game.TapButton("signBtn");
  EXPECT_EQ(sounds, std::vector<SoundType>{SoundType::OnButtonClick});
}
