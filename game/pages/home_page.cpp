#include "game/pages/home_page.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/world_to_canvas.h"
#include "game/bridge/ad_control.h"
#include "game/bridge/rewarded_advert.h"
#include "game/data/date_text.h"
#include "game/hint/tip_manager.h"
#include "game/hint/ui_tip.h"
#include "game/house/house_scene.h"
#include "game/level/level_flow.h"
#include "game/level/load_scene.h"
#include "game/manager/game_manager.h"
#include "game/pages/shop_page.h"
#include "game/play/car.h"
#include "game/play/road_manager.h"
#include "game/ui/button_binding.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_root.h"
#include "game/ui/widget_lookup.h"

namespace {

PlayData& Record() { return GameManager::Get().data; }

}  // namespace

std::string HomePage::DayKey(int month, int day) { return std::to_string(month) + "/" + std::to_string(day); }

void HomePage::Awake() {
  BasePanel::Awake();
  letsLotPlay = true;
  const engine::Node& root = GetNode();
  reStartBtn = BindButton(root, "reStartBtn", [this] { ReStartLevel(); });
  adTipBtn = BindButton(root, "adTipBtn", [this] { ADTipBtn(); });
  skipBtn = BindButton(root, "skipBtn", [this] { ADSkipBtn(); });
  signBtn = BindButton(root, "signBtn", [this] { SwitchToSignPage(); });
  shopBtn = BindButton(root, "shopBtn", [this] { SwitchToShopPage(); });
  houseBtn = BindButton(root, "houseBtn", [this] { SwitchToHousePage(); });
  imgTrans = FindLayoutNode(root, "imgTrans");
  titleLevelNum = FindWidget<engine::ui::Text>(root, "titleLevelNum");
  tip = FindLayoutNode(root, "tip");
  // Any other button of the layout sounds too; the six above keep their one sound.
  AddClickSounds(GetNode());
  ListenToTheLot();
}

void HomePage::ListenToTheLot() {
  // The page lives as long as the scene's flow, but is held weakly all the same.
  LevelEvents& events = LevelFlow::Get().events;
  const engine::Ref<HomePage> self(this);
  const auto face = [self](bool win) {
    return [self, win](Car& car) {
      if (HomePage* page = self.Get()) page->ShowExpressionImg(win, &car, engine::Vec3(0.0f));
    };
  };
  events.carHit.AddListener(face(false));
  events.carWaiting.AddListener(face(false));
  events.carReachedExit.AddListener(face(true));
}

void HomePage::Start() {
  engine::Node* houseScene = GetNode().GetScene().Find("HouseScene");
  cameraAndLight = houseScene ? houseScene->Find("SheXiangJi") : nullptr;
  CheckData();
}

void HomePage::CheckData() {
  PlayData& data = Record();
  const engine::LocalTime now = GetEngine().GetPlatform().Now();
  const std::string today = CalendarDateText(now);
  const std::string key = DayKey(now.month, now.day);
  std::vector<std::string>& days = data.DaysList();
  // The stored day is the latest one ever reset. A later day is new, and becomes the stored one.
  bool later = true;
  if (const std::optional<engine::LocalTime> last = ParseCalendarDate(data.LastDay())) {
    if (now.DayNumber() == last->DayNumber()) return;
    later = now.DayNumber() > last->DayNumber();
    // An earlier day: the clock was set back, or a start ran with it set ahead. A stored day in
    // the future must not hold today hostage, so an earlier day is new too, unless the days
    // counted in this cycle hold it: that reset was today's, and a second one would pay the tasks
    // twice in one day. The stored day stays, so a clock set ahead again resets nothing either.
    if (!later && std::find(days.begin(), days.end(), key) != days.end()) return;
  } else if (!days.empty() && days.back() == key) {
    // A record from before full dates were kept. Its newest key is trusted as today, since
    // resetting the tasks twice in one day would pay their rewards twice; an older key matching
    // today's can only be from an earlier year.
    data.SetLastDay(today);
    return;
  }

  for (Task& task : data.tasks) {
    task.progress = 0;
    task.isGet = false;
  }
  days.push_back(key);
  if (days.size() > static_cast<size_t>(PlayData::kDaysListMax))
    days.erase(days.begin(), days.end() - PlayData::kDaysListMax);
  // One write for the reset, the new day and its date: a start cut short in between can neither
  // reset the tasks twice nor lose the day.
  data.SetLastDay(later ? today : std::string(data.LastDay()));

  const auto claimed = data.Days();
  const size_t played = days.size();
  for (size_t i = 0; i < played && i < claimed.size(); ++i) {
    if (!claimed[i]) {
      UIManager::Get().PushPanel(UIPanelType::SIGN_PAGE);
      break;
    }
  }
}

void HomePage::OnEnter() {
  SetPanelActive(true);
  SetPanelInteractable(true);
  CheckShopBtn();
  if (IsHaveAllProp())
    if (engine::Node* marker = ShopMarker()) marker->SetActive(false);
  LogLifecycle("Enter");
  HideTip();
  UpdateHouseBtn();
  UpdateUI();
}

void HomePage::OnResume() {
  SetPanelInteractable(true);
  LogLifecycle("Enter");
  CheckShopBtn();
  HideTip();
  UpdateUI();
  LogLifecycle("Resume");
}

void HomePage::OnPause() {
  SetPanelInteractable(false);
  LogLifecycle("Pause");
}

void HomePage::OnExit() {
  SetPanelActive(false);
  SetPanelInteractable(false);
  LogLifecycle("Exit");
}

void HomePage::UpdateUI() {
  if (titleLevelNum) titleLevelNum->SetKey("home.level", {std::to_string(Record().Level())});
}

engine::Node* HomePage::ShopMarker() const {
  if (!shopBtn || shopBtn->GetNode().ChildCount() == 0) return nullptr;
  return shopBtn->GetNode().GetChild(0);
}

void HomePage::CheckShopBtn() {
  engine::Node* marker = ShopMarker();
  if (!marker) return;
  // The buy button of the shop follows the same rule: the marker never promises a car the
  // shop will not sell.
  marker->SetActive(ShopPage::CanAfford(Record()));
}

bool HomePage::IsHaveAllProp() const {
  const PlayData& data = Record();
  for (const bool owned : data.Cars())
    if (!owned) return false;
  for (const bool owned : data.House())
    if (!owned) return false;
  return true;
}

void HomePage::HideTip() {
  if (tip) tip->SetActive(false);
  TipManager::Get().SetIsTip(false);
}

void HomePage::UpdateHouseBtn() {
  if (houseBtn) houseBtn->GetNode().SetActive(Record().Level() > 4);
}

void HomePage::ReStartLevel() {
  // Between the last car out and the won page the win's page is on its way; a rebuilt lot would
  // be won again.
  LevelFlow& flow = LevelFlow::Get();
  if (flow.IsLevelWon()) return;
  AdControl::Instance()->ShowIntAd("restart_game", nullptr, nullptr);
  flow.Rebuild();
}

void HomePage::ADTipBtn() {
  ShowRewardedThen("point_video", this, &HomePage::HintSuccess);
  AdControl::Instance()->SendUMengMsg("point", std::to_string(Record().Level()));
}

void HomePage::HintSuccess() {
  TipManager& tips = TipManager::Get();
  if (tip) {
    tip->SetActive(true);
    tips.uiTip = tip->GetComponent<UITip>();
  }
  tips.SetIsTip(true);
}

void HomePage::ADSkipBtn() {
  // A won level goes on to the next one by itself; skipping now would pass over a level unpaid.
  if (LevelFlow::Get().IsLevelWon()) return;
  // Read before the advert: without a host it completes, and the level goes up, before the call returns.
  const std::string skipped = std::to_string(Record().Level());
  ShowRewardedThen("skip_video", this, &HomePage::SkipSuccess);
  AdControl::Instance()->SendUMengMsg("skip", skipped);
}

void HomePage::SkipSuccess() {
  if (!LevelFlow::Get().Skip()) return;
  UpdateHouseBtn();
  UpdateUI();
}

bool HomePage::CanSwitchPage() const {
  for (const engine::Ref<Car>& car : RoadManager::Get().cars)
    if (car && !car->isPass) return false;
  for (const engine::Ref<Car>& car : LoadScene::Get().cars)
    if (car && !car->isPass) return true;
  return false;
}

void HomePage::SwitchToSignPage() {
  if (CanSwitchPage()) UIManager::Get().PushPanel(UIPanelType::SIGN_PAGE);
}

void HomePage::SwitchToShopPage() {
  if (CanSwitchPage()) UIManager::Get().PushPanel(UIPanelType::SHOP_PAGE);
}

void HomePage::SwitchToHousePage() {
  if (!CanSwitchPage()) return;
  UIManager& ui = UIManager::Get();
  ui.PushPanel(UIPanelType::HOUSE_PAGE, false);
  // A push that could not be served leaves this page on top: the lot view stays as it is.
  if (ui.TopPanel() == this) return;
  // The houses redrawn, the house camera on, the lot camera off, the scene scaled in.
  HouseScene::Get().Show();
}

void HomePage::ShowExpressionImg(bool win, Car* car, engine::Vec3 direction) {
  (void)direction;
  if (!imgTrans || !car) return;
  engine::ui::Image* face = nullptr;
  for (engine::ui::Image* image : imgTrans->GetComponentsInChildren<engine::ui::Image>(true)) {
    if (!image->GetNode().ActiveSelf()) {
      face = image;
      break;
    }
  }
  if (!face) return;

  engine::Engine& engine = GetEngine();
  const engine::Camera* camera = engine.MainCamera();
  engine::ui::RectTransform* rect = face->Rect();
  // With no camera on (the house view) there is no place to take: the face keeps its last one.
  if (camera && rect)
    if (const auto at = engine::ui::WorldToCanvas(*camera, car->GetTransform().Position(), UIRoot::Get().Size()))
      rect->SetAnchoredPosition(*at);

  const int n = win ? engine.GetPlatform().Rng().Range(1, 6) : engine.GetPlatform().Rng().Range(1, 9);
  face->SetSprite(std::string("Img/") + (win ? "Good/" : "Bad/") + std::to_string(n));
  face->SetNativeSize();
  engine::Node* node = &face->GetNode();
  // The shrink below ends at 0.3; a reused picture starts again from its full size.
  node->GetTransform().SetLocalScale(engine::Vec3(1.0f));
  node->SetActive(true);
  engine.Tweens().Rotate(node, engine::Vec3(0.0f, 0.0f, 10.0f), 0.2f).SetRelative().SetLoops(2, engine::LoopType::Yoyo);
  const engine::Ref<engine::Node> faceRef(node);
  engine.Tweens().Scale(node, 0.3f, 0.5f).OnComplete([faceRef] {
    if (engine::Node* n = faceRef.Get()) n->SetActive(false);
  });
}
