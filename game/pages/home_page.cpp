#include "game/pages/home_page.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/routine/routine.h"
#include "engine/routine/routine_manager.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/bridge/ad_control.h"
#include "game/core/game_manager.h"
#include "game/level/load_scene.h"
#include "game/play/car.h"
#include "game/play/road_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_root.h"
#include "game/ui/widget_lookup.h"

// The hint search and the house view come with their own subsystems; until they are part of the
// build the page keeps its pointer and buttons and leaves those steps out.
#if __has_include("game/hint/tip_manager.h") && __has_include("game/hint/ui_tip.h")
#include "game/hint/tip_manager.h"
#include "game/hint/ui_tip.h"
#define UNPARK_HAS_TIP_MANAGER 1
#endif
#if __has_include("game/house/house_scene.h")
#include "game/house/house_scene.h"
#define UNPARK_HAS_HOUSE_SCENE 1
#endif

namespace {

PlayData* Record() { return GameManager::Instance ? &GameManager::Instance->data : nullptr; }

void SetHintsOn(bool on) {
#ifdef UNPARK_HAS_TIP_MANAGER
  if (TipManager::Instance) TipManager::Instance->SetIsTip(on);
#else
  (void)on;
#endif
}

void Wire(engine::ui::Button* button, std::function<void()> handler) {
  if (button) button->onClick.AddListener(std::move(handler));
}

}  // namespace

std::string HomePage::DayKey(int month, int day) { return std::to_string(month) + "/" + std::to_string(day); }

void HomePage::Awake() {
  BasePanel::Awake();
  const engine::Node& root = GetNode();
  reStartBtn = FindWidget<engine::ui::Button>(root, "reStartBtn");
  signBtn = FindWidget<engine::ui::Button>(root, "signBtn");
  shopBtn = FindWidget<engine::ui::Button>(root, "shopBtn");
  houseBtn = FindWidget<engine::ui::Button>(root, "houseBtn");
  adTipBtn = FindWidget<engine::ui::Button>(root, "adTipBtn");
  skipBtn = FindWidget<engine::ui::Button>(root, "skipBtn");
  imgTrans = FindLayoutNode(root, "imgTrans");
  titleLevelNum = FindWidget<engine::ui::Text>(root, "titleLevelNum");
  tip = FindLayoutNode(root, "tip");

  Wire(reStartBtn, [this] { ReStartLevel(); });
  Wire(adTipBtn, [this] { ADTipBtn(); });
  Wire(skipBtn, [this] { ADSkipBtn(); });
  Wire(signBtn, [this] { SwitchToSignPage(); });
  Wire(shopBtn, [this] { SwitchToShopPage(); });
  Wire(houseBtn, [this] { SwitchToHousePage(); });
  if (GameManager::Instance) GameManager::Instance->ButtonAddSound(&GetNode());
}

void HomePage::Start() {
  engine::Node* houseScene = GetNode().GetScene().Find("HouseScene");
  cameraAndLight = houseScene ? houseScene->Find("SheXiangJi") : nullptr;
  CheckData();
}

void HomePage::CheckData() {
  PlayData* data = Record();
  if (!data) {
    engine::LogWarning("ui", "HomePage: no game manager, the daily check is skipped");
    return;
  }
  const engine::LocalTime now = GetEngine().GetPlatform().Now();
  const std::string key = DayKey(now.month, now.day);
  std::vector<std::string> days = data->DaysList();
  for (const std::string& known : days)
    if (known == key) return;

  for (Task& task : data->tasks) {
    task.progress = 0;
    task.isGet = false;
  }
  GameManager::Instance->SaveData();
  days.push_back(key);
  data->SetDaysList(days);

  const auto claimed = data->Days();
  const size_t played = days.size();
  for (size_t i = 0; i < played && i < claimed.size(); ++i) {
    if (!claimed[i]) {
      if (UIManager::Instance) UIManager::Instance->PushPanel(UIPanelType::SIGN_PAGE);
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
  const PlayData* data = Record();
  if (titleLevelNum && data) titleLevelNum->SetText("关卡 " + std::to_string(data->Level()));
}

engine::Node* HomePage::ShopMarker() const {
  if (!shopBtn || shopBtn->GetNode().ChildCount() == 0) return nullptr;
  return shopBtn->GetNode().GetChild(0);
}

void HomePage::CheckShopBtn() {
  const PlayData* data = Record();
  engine::Node* marker = ShopMarker();
  if (!data || !marker) return;
  marker->SetActive(data->Coin() >= GameManager::Instance->GetShopMoney());
}

bool HomePage::IsHaveAllProp() const {
  const PlayData* data = Record();
  if (!data) return false;
  for (const bool owned : data->Cars())
    if (!owned) return false;
  for (const bool owned : data->House())
    if (!owned) return false;
  return true;
}

void HomePage::HideTip() {
  if (tip) tip->SetActive(false);
  SetHintsOn(false);
}

void HomePage::UpdateHouseBtn() {
  const PlayData* data = Record();
  if (houseBtn && data) houseBtn->GetNode().SetActive(data->Level() > 4);
}

void HomePage::ReStartLevel() {
  if (LoadScene::Instance) LoadScene::Instance->ClaenLevel();
  AdControl::Instance()->ShowIntAd("restart_game", nullptr, nullptr);
  if (GameManager::Instance) GameManager::Instance->LoadLevel();
}

void HomePage::ADTipBtn() {
  const engine::Ref<HomePage> self(this);
  AdControl::Instance()->ShowRwAd(
      "point_video",
      [self] {
        if (HomePage* page = self.Get()) page->HintSuccess();
      },
      nullptr, nullptr);
  if (const PlayData* data = Record()) AdControl::Instance()->SendUMengMsg("point", std::to_string(data->Level()));
}

void HomePage::HintSuccess() {
  if (tip) tip->SetActive(true);
#ifdef UNPARK_HAS_TIP_MANAGER
  if (TipManager::Instance) {
    TipManager::Instance->uiTip = tip ? tip->GetComponent<UITip>() : nullptr;
    TipManager::Instance->SetIsTip(true);
  }
#endif
}

void HomePage::ADSkipBtn() {
  const engine::Ref<HomePage> self(this);
  AdControl::Instance()->ShowRwAd(
      "skip_video",
      [self] {
        if (HomePage* page = self.Get()) page->SkipSuccess();
      },
      nullptr, nullptr);
  if (const PlayData* data = Record()) AdControl::Instance()->SendUMengMsg("skip", std::to_string(data->Level()));
}

void HomePage::SkipSuccess() {
  PlayData* data = Record();
  if (!data) return;
  if (LoadScene::Instance) LoadScene::Instance->ClaenLevel();
  data->SetLevel(data->Level() + 1);
  SetHintsOn(false);
  UpdateHouseBtn();
  UpdateUI();
  engine::StartRoutine(*this, engine::Routine().WaitFrame().Then([] {
    if (GameManager::Instance) GameManager::Instance->LoadLevel();
  }));
}

bool HomePage::CanSwitchPage() const {
  if (RoadManager::Instance)
    for (const engine::Ref<Car>& car : RoadManager::Instance->cars)
      if (car && !car->isPass) return false;
  if (!LoadScene::Instance) return false;
  for (const engine::Ref<Car>& car : LoadScene::Instance->cars)
    if (car && !car->isPass) return true;
  return false;
}

void HomePage::SwitchToSignPage() {
  if (CanSwitchPage() && UIManager::Instance) UIManager::Instance->PushPanel(UIPanelType::SIGN_PAGE);
}

void HomePage::SwitchToShopPage() {
  if (CanSwitchPage() && UIManager::Instance) UIManager::Instance->PushPanel(UIPanelType::SHOP_PAGE);
}

void HomePage::SwitchToHousePage() {
  if (!CanSwitchPage() || !UIManager::Instance) return;
  UIManager::Instance->PushPanel(UIPanelType::HOUSE_PAGE, false);
#ifdef UNPARK_HAS_HOUSE_SCENE
  if (HouseScene::Instance) HouseScene::Instance->UpdateHouse();
#endif
  // Without a house view in the scene the lot camera stays on.
  engine::Node* houseView = cameraAndLight.Get();
  if (!houseView) return;
  houseView->SetActive(true);
  if (GameManager::Instance && GameManager::Instance->mainCamera)
    GameManager::Instance->mainCamera->GetNode().SetActive(false);
  if (engine::Node* parent = houseView->Parent()) parent->GetTransform().SetLocalScale(engine::Vec3(1.0f));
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
  if (camera && rect && UIRoot::Instance) {
    const engine::Vec3 screen = camera->WorldToScreenPoint(car->GetTransform().Position());
    const engine::Vec2 pixels = engine.GetPlatform().ScreenSize();
    const int w = static_cast<int>(pixels.x);
    const int h = static_cast<int>(pixels.y);
    const engine::Vec2 canvas = UIRoot::Instance->Size();
    if (w > 0 && h > 0)
      rect->SetAnchoredPosition({(screen.x - static_cast<float>(w / 2)) * canvas.x / static_cast<float>(w),
                                 (screen.y - static_cast<float>(h / 2)) * canvas.y / static_cast<float>(h)});
  }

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
