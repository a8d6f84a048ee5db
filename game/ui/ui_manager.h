#pragma once
// The panel manager: makes each panel from its template the first time it is asked for, keeps
// it for the life of the scene, and shows panels through a stack. The top panel is the one the
// player works with; the panels below stay visible but take no input; a panel taken off the
// stack is only deactivated, and a later push shows the same object again.
//
// The catalogue "UI/UIPanelType" maps each UIPanelType to a template path below "UI/"; panels
// become children of the scene node "Canvas". A push of a type the catalogue does not list, or
// whose template cannot be made into a panel, is logged and ignored; so is each unusable entry
// of a malformed catalogue (bad JSON, an unknown type name, a type listed twice: the first wins).

#include <cassert>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "game/ui/base_panel.h"
#include "game/ui/ui_panel_information.h"
#include "game/ui/ui_panel_type.h"

namespace engine {
class Node;
}

class UIManager : public engine::Component {
 public:
  using UIPanelTypeJson = ::UIPanelTypeJson;

  /// The game path of the panel catalogue.
  static constexpr const char* kCatalogPath = "UI/UIPanelType";

  /// The one panel manager of the main scene, set in Awake.
  static UIManager* Instance;
  /// The UIManager of the main scene, which always holds one: asserts it is there.
  static UIManager& Get() {
    assert(Instance && "the main scene has no UIManager");
    return *Instance;
  }

  /// Template paths (below "UI/") from the catalogue.
  std::map<UIPanelType, std::string> mPanelPathDictionary;
  /// The panels made so far.
  std::map<UIPanelType, engine::Ref<BasePanel>> mPanelPool;
  /// The shown panels, bottom first; back() is the top. Read it, change it only through the
  /// operations below.
  std::vector<BasePanel*> mPanelStack;
  /// Sign-in rewards per day index, set on the scene object and read by the sign-in panels.
  std::vector<int> signCoin;
  std::vector<std::string> signSprites;
  /// The node named "Canvas": every panel made becomes its child.
  engine::Ref<engine::Node> mUIRootTransform;

  /// Called with the type of every push asked for, before the manager looks the type up (tests
  /// and the headless driver see pushes of panels that do not exist yet).
  std::function<void(UIPanelType)> onPushRequested;

  /// Publishes Instance, reads the catalogue, finds "Canvas".
  void Awake() override;
  /// The back key (Escape) gone down in this frame asks the host to quit (AdControl::Exit).
  void Update() override;
  void OnDestroy() override;

  /// Reads the catalogue into a new path map (see the file comment for what is left out).
  void ParseUIPanelTypeJson();

  /// The panel of a type, made on first use; null (logged) when it cannot be made.
  BasePanel* GetPanel(UIPanelType panelType);
  /// Pauses the top panel, then enters the type's panel, draws it above its siblings and puts
  /// it on top. While its OnEnter runs the panel is not on the stack yet. A panel that stands
  /// on the stack already is taken from its old place first (its timers stopped, OnExit).
  void PushPanel(UIPanelType panelType);
  /// PopCurrentPanel() (true) or PopAllPanel() (false), then PushPanel(panelType); a push that
  /// cannot be served is ignored before anything is taken off.
  void PushPanel(UIPanelType panelType, bool isPopCurrentPanel);
  /// Takes the top panel off (its timers stopped, then OnExit); the panel below is not resumed.
  void PopCurrentPanel();
  /// Takes every panel off, from the top down.
  void PopAllPanel();
  /// Takes the top panel off and resumes the one below; false (nothing changes) with fewer
  /// than two panels on the stack.
  bool BackToLastPanel();
  /// Takes this panel off wherever it stands: on top as BackToLastPanel; under a panel pushed
  /// over it meanwhile (a win over a page leaving by a slide or a fade), only it goes (its
  /// timers stopped, then OnExit) and the panels above stay. False when it is not on the stack,
  /// or is the last panel left.
  bool ClosePanel(BasePanel& panel);
  /// The back key: the top panel's own way back (BasePanel::OnBack). False when the stack is
  /// empty or the top panel had nothing to close (the home page alone).
  bool Back();
  /// Empties the path map and the stack without any lifecycle call.
  void RefreshDataOnSwitchScene();

  /// The top panel, or null when the stack is empty.
  BasePanel* TopPanel() const { return mPanelStack.empty() ? nullptr : mPanelStack.back(); }
  /// Whether the top panel is of class T.
  template <class T>
  bool IsTopPanel() const {
    return dynamic_cast<T*>(TopPanel()) != nullptr;
  }
  /// Whether the lot takes the player's presses: the top panel lets the lot play
  /// (BasePanel::letsLotPlay, the home page). Set at every change of the stack; false while the
  /// stack is empty.
  bool LotTakesInput() const { return lotTakesInput_; }

 private:
  /// The lifecycle of a panel leaving the stack (already out of mPanelStack): its timers
  /// stopped, then OnExit.
  void TakeOff(BasePanel& panel);
  /// Sets lotTakesInput_ from the top panel; every change of mPanelStack ends with it.
  void StackChanged();
  // Whether a push of the type can be served: a live panel, or a listed template that loads.
  bool CanMake(UIPanelType panelType);

  bool lotTakesInput_ = false;
};
