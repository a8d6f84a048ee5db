#include "game/ui/ui_manager.h"

#include <algorithm>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/platform/input.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/bridge/ad_control.h"

UIManager* UIManager::Instance = nullptr;

namespace {

// Name and number for the log, such as "HOME_PAGE (2)"; a value outside the enumeration gives
// "UNKNOWN (42)".
std::string TypeText(UIPanelType type) {
  return std::string(UIPanelTypeName(type)) + " (" + std::to_string(static_cast<int>(type)) + ")";
}

// A panel marked for destruction can still be reachable through its Ref, but must not be shown
// again, so it counts as gone.
bool Alive(const engine::Ref<BasePanel>& panel) { return panel && !panel->IsDestroyPending(); }

// Whether a template's root lists a component of a panel class. Known before anything is made,
// so a push that would fail changes nothing (a component made here is never attached).
bool DeclaresPanel(const nlohmann::json& tree) {
  if (!tree.is_object()) return false;
  const auto components = tree.find("components");
  if (components == tree.end() || !components->is_array()) return false;
  for (const nlohmann::json& component : *components) {
    if (!component.is_object() || !component.contains("type") || !component["type"].is_string()) continue;
    // Creating the component is how its class is learned from the type name. A null result simply
    // fails the cast, and the probe object is freed at the end of each round.
    const std::unique_ptr<engine::Component> made = engine::Components().Create(component["type"].get<std::string>());
    if (dynamic_cast<const BasePanel*>(made.get())) return true;
  }
  return false;
}

}  // namespace

void UIManager::Awake() {
  Instance = this;
  ParseUIPanelTypeJson();
  mUIRootTransform = GetNode().GetScene().Find("Canvas");
  if (!mUIRootTransform) engine::LogWarning("ui", "no node named 'Canvas': panels are made as scene roots");
}

void UIManager::Update() {
  if (GetEngine().GetInput().GetKeyDown(engine::Key::Escape)) AdControl::Instance()->Exit();
}

void UIManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void UIManager::ParseUIPanelTypeJson() {
  // Emptied before loading, so an unreadable catalogue leaves no old paths behind.
  mPanelPathDictionary = {};
  const auto document = GetEngine().Assets().LoadJson(kCatalogPath);
  if (!document) {
    engine::LogWarning("ui", std::string("panel catalogue '") + kCatalogPath + "' unreadable: no panel can be shown");
    return;
  }
  std::vector<std::string> problems;
  const UIPanelTypeJson catalogue = ReadUIPanelTypeJson(*document, problems);
  for (const std::string& problem : problems)
    engine::LogWarning("ui", std::string("panel catalogue '") + kCatalogPath + "': " + problem + "; left out");
  for (const UIPanelInformation& info : catalogue.infoList) {
    // emplace never overwrites: with HOME_PAGE listed as "HomePage" and again as "Other",
    // "HomePage" stays and the second entry is only logged.
    if (!mPanelPathDictionary.emplace(info.panelType, info.path).second)
      engine::LogWarning("ui", std::string("panel catalogue '") + kCatalogPath + "': " + info.panelTypeString +
                                   " listed twice; the first entry serves");
  }
}

BasePanel* UIManager::GetPanel(UIPanelType panelType) {
  if (const auto it = mPanelPool.find(panelType); it != mPanelPool.end()) {
    if (Alive(it->second)) return it->second.Get();
    mPanelPool.erase(it);
  }
  const auto path = mPanelPathDictionary.find(panelType);
  if (path == mPanelPathDictionary.end()) {
    engine::LogWarning("ui", "no catalogue entry for panel " + TypeText(panelType));
    return nullptr;
  }
  const std::string templatePath = "UI/" + path->second;
  engine::Node* clone = engine::Instantiate(GetEngine(), templatePath, mUIRootTransform.Get());
  BasePanel* panel = clone->GetComponent<BasePanel>();
  if (!panel) {
    engine::LogWarning("ui",
                       "template '" + templatePath + "' carries no panel; panel " + TypeText(panelType) + " not made");
    clone->GetScene().Destroy(clone);
    return nullptr;
  }
  const engine::Ref<UIManager> self(this);
  panel->backToLast = [self] {
    UIManager* ui = self.Get();
    return ui && ui->BackToLastPanel();
  };
  mPanelPool[panelType] = panel;
  return panel;
}

bool UIManager::CanMake(UIPanelType panelType) {
  // A live panel needs neither its catalogue entry nor its template any more.
  if (const auto it = mPanelPool.find(panelType); it != mPanelPool.end() && Alive(it->second)) return true;
  const auto path = mPanelPathDictionary.find(panelType);
  if (path == mPanelPathDictionary.end()) {
    engine::LogWarning("ui", "push of panel " + TypeText(panelType) + " ignored: the catalogue does not list it");
    return false;
  }
  const std::string templatePath = "UI/" + path->second;
  const auto tree = GetEngine().Assets().LoadTemplate(templatePath);
  if (!tree) {
    engine::LogWarning("ui", "push of panel " + TypeText(panelType) + " ignored: its template '" + templatePath +
                                 "' cannot be loaded");
    return false;
  }
  if (!DeclaresPanel(*tree)) {
    engine::LogWarning(
        "ui", "push of panel " + TypeText(panelType) + " ignored: template '" + templatePath + "' carries no panel");
    return false;
  }
  return true;
}

void UIManager::PushPanel(UIPanelType panelType) {
  if (onPushRequested) onPushRequested(panelType);
  // Checked before the top is paused, so an ignored push leaves the stack as it was.
  if (!CanMake(panelType)) return;
  BasePanel* below = TopPanel();
  if (below) below->OnPause();
  BasePanel* panel = GetPanel(panelType);
  if (!panel) {
    // The template loaded but holds no panel: undo the pause, so the push changes nothing.
    if (below) below->OnResume();
    return;
  }
  // A panel the stack holds already (the skin page of day seven's prize, pushed again by a win)
  // leaves its old place and comes to the top: one panel stands once on the stack.
  if (const auto it = std::find(mPanelStack.begin(), mPanelStack.end(), panel); it != mPanelStack.end()) {
    mPanelStack.erase(it);
    TakeOff(*panel);
    // It was the top, paused above: the panel now below it is paused instead.
    if (panel == below && (below = TopPanel())) below->OnPause();
  }
  panel->OnEnter();
  panel->GetNode().SetAsLastSibling();
  mPanelStack.push_back(panel);
  StackChanged();
}

void UIManager::PushPanel(UIPanelType panelType, bool isPopCurrentPanel) {
  // A push that cannot be served is ignored whole: the panels stay on the stack rather than
  // leaving the player with none.
  if (!CanMake(panelType)) {
    // The inner PushPanel, which normally reports the request, is not reached here. Reporting it
    // on this path keeps it to one call per request.
    if (onPushRequested) onPushRequested(panelType);
    return;
  }
  // With A below B, true exits B and leaves A paused under the new panel; false exits B, then A,
  // and the new panel stands alone.
  if (isPopCurrentPanel)
    PopCurrentPanel();
  else
    PopAllPanel();
  PushPanel(panelType);
}

void UIManager::PopCurrentPanel() {
  if (mPanelStack.empty()) return;
  BasePanel* top = mPanelStack.back();
  mPanelStack.pop_back();
  StackChanged();
  TakeOff(*top);
}

void UIManager::TakeOff(BasePanel& panel) {
  // A closed page acts no more: a fade or delay it left running would otherwise ask for an
  // advert or change the records after the player has moved on.
  panel.StopTimers();
  panel.OnExit();
}

void UIManager::StackChanged() {
  const BasePanel* top = TopPanel();
  lotTakesInput_ = top && top->letsLotPlay;
}

void UIManager::PopAllPanel() {
  while (!mPanelStack.empty()) PopCurrentPanel();
}

bool UIManager::BackToLastPanel() {
  // With A below B, B exits and A resumes. With A alone nothing happens, so the last panel cannot
  // be closed this way.
  if (mPanelStack.size() < 2) return false;
  PopCurrentPanel();
  mPanelStack.back()->OnResume();
  return true;
}

bool UIManager::ClosePanel(BasePanel& panel) {
  if (TopPanel() == &panel) return BackToLastPanel();
  const auto it = std::find(mPanelStack.begin(), mPanelStack.end(), &panel);
  if (it == mPanelStack.end()) return false;
  mPanelStack.erase(it);
  StackChanged();
  TakeOff(panel);
  return true;
}

bool UIManager::Back() {
  BasePanel* top = TopPanel();
  return top && top->OnBack();
}

void UIManager::RefreshDataOnSwitchScene() {
  mPanelPathDictionary.clear();
  mPanelStack.clear();
  StackChanged();
}
