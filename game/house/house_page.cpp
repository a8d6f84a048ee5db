/*
 * Runs the screen on which houses are built, upgraded and collected from. OnEnter fills the coin
 * box, tips and experience bar; a tap in the scene arrives through ShowDown at UpdateDown, which
 * points house and hData at the chosen house and redraws its slots. A purchase checks the record
 * again, changes it, then plays its effects and redraws from the record. The field level, set by
 * UpdatExperienceImg, decides which extras are open, so it has to be current before the slots are
 * drawn. LateUpdate moves the tips and redraws them when nextTipChange is due.
 */
#include "game/house/house_page.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/random.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/world_to_canvas.h"
#include "game/audio/audio_manager.h"
#include "game/bridge/ad_control.h"
#include "game/bridge/rewarded_advert.h"
#include "game/data/house_data.h"
#include "game/house/house_camra.h"
#include "game/house/house_clock.h"
#include "game/house/house_scene.h"
#include "game/manager/game_manager.h"
#include "game/ui/button_binding.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_root.h"
#include "game/ui/widget_lookup.h"

namespace {

constexpr const char* kTag = "house";
// Built levels are stored as 0..4 in houseLevelNum, with a negative number for a plot not built,
// so the next level to buy is entry houseLevelNum + 1 and the top is kHouseLevels - 1.
constexpr int kHouseLevels = 5;

PlayData& Record() { return GameManager::Get().data; }
HouseData& Houses() { return GameManager::Get().houseData; }

// Gives null for a null node as well as for an index out of range, so calls can be nested and a
// gap in the layout ends in a helper that does nothing.
engine::Node* Child(engine::Node* node, int index) {
  return node && index >= 0 && index < node->ChildCount() ? node->GetChild(index) : nullptr;
}

void Show(engine::Node* node, bool shown) {
  if (node && node->ActiveSelf() != shown) node->SetActive(shown);
}

engine::ui::RectTransform* RectOf(engine::Node* node) {
  return node ? node->GetComponent<engine::ui::RectTransform>() : nullptr;
}

// The Text on node, or the first one below it.
engine::ui::Text* LabelOf(engine::Node* node) {
  if (!node) return nullptr;
  if (auto* text = node->GetComponent<engine::ui::Text>()) return text;
  return node->GetComponentInChildren<engine::ui::Text>(true);
}

void SetLabel(engine::Node* node, const std::string& value) {
  if (engine::ui::Text* text = LabelOf(node)) text->SetText(value);
}

// A label from the string table, its placeholders filled.
void SetLabelKey(engine::Node* node, const std::string& key, std::vector<std::string> args = {}) {
  if (engine::ui::Text* text = LabelOf(node)) text->SetKey(key, std::move(args));
}

// The Image on node, or the first one below it.
engine::ui::Image* ImageOf(engine::Node* node) {
  if (!node) return nullptr;
  if (auto* image = node->GetComponent<engine::ui::Image>()) return image;
  return node->GetComponentInChildren<engine::ui::Image>(true);
}

void SetFill(engine::Node* node, float fill) {
  if (engine::ui::Image* image = ImageOf(node)) image->SetFillAmount(std::clamp(fill, 0.0f, 1.0f));
}

// Looks at the node alone, unlike SetFill, which falls back to an Image further down.
void SetPicture(engine::Node* node, const std::string& sprite) {
  if (engine::ui::Image* image = node ? node->GetComponent<engine::ui::Image>() : nullptr) image->SetSprite(sprite);
}

// Replaces the button's handlers by onClick alone (so a refresh never stacks a second purchase
// on one press) and sets whether it can be pressed.
void Arm(engine::Node* node, std::function<void()> onClick, bool interactable) {
  auto* button = node ? node->GetComponent<engine::ui::Button>() : nullptr;
  if (!button) return;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(onClick));
  button->SetInteractable(interactable);
}

std::string Fraction(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }

}  // namespace

void HousePage::Awake() {
  BasePanel::Awake();
  const engine::Node& root = GetNode();
  star = FindLayoutNode(root, "star");
  coin = FindLayoutNode(root, "coin");
  backBtn = BindButton(root, "backBtn", [this] { BackToHomePage(); });
  coinText = FindWidget<engine::ui::Text>(root, "coinText");
  levelText = FindWidget<engine::ui::Text>(root, "levelText");
  experienceText = FindWidget<engine::ui::Text>(root, "experienceText");
  experienceImg = FindWidget<engine::ui::Image>(root, "experienceImg");
  downTrans = FindLayoutNode(root, "downTrans");
  prefabsTrans = FindLayoutNode(root, "prefabsTrans");
  tipTrans = FindLayoutNode(root, "tipTrans");
  // A wrong slot count is only logged: Slot gives null for a missing slot, and the code that fills
  // it then returns early.
  if (prefabsTrans && prefabsTrans->ChildCount() != kSlotCount)
    engine::LogWarning(kTag, "HousePage: layout '" + root.Name() + "' has " +
                                 std::to_string(prefabsTrans->ChildCount()) + " build slots, not 7");
  // The tips get their handlers once, here, and InitTip only changes how they look. Whether a
  // press pays is settled in OnCoinBtnClick, so a tip can stay pressable while it cools.
  for (int i = 0; i < HouseData::kHouseCount; ++i) {
    engine::Node* tip = Tip(i);
    auto* button = tip ? tip->GetComponent<engine::ui::Button>() : nullptr;
    if (!button) {
      engine::LogWarning(kTag, "HousePage: house tip " + std::to_string(i) + " has no button");
      continue;
    }
    button->onClick.AddListener([this, i] { OnCoinBtnClick(i); });
  }
  AddClickSounds(GetNode());
}

void HousePage::OnEnter() {
  BasePanel::OnEnter();
  LogLifecycle("Enter");
  AudioManager::Get().PlaySourceLoop(SoundType::Sea);
  AdControl::Instance()->SendUMengMsg("house");
  // The down panel waits below the screen until a house is tapped.
  if (engine::ui::RectTransform* rect = RectOf(downTrans)) {
    // The slide that OnExit starts may still be running when the page is entered again; left
    // alive, it would go on moving the panel after the position is set.
    GetEngine().Tweens().KillAll(downTrans);
    rect->SetAnchoredPosition({0.0f, kDownY});
  }
  HouseCamra::isOn = false;
  UpdateCoinText();
  InitTip();
  // Also sets level, which UpdateOther compares with each extra's level, so it has to run before a
  // tap can open the down panel.
  UpdatExperienceImg();
}

void HousePage::OnPause() {
  BasePanel::OnPause();
  LogLifecycle("Pause");
}

void HousePage::OnResume() {
  BasePanel::OnResume();
  LogLifecycle("Resume");
}

void HousePage::OnExit() {
  BasePanel::OnExit();
  LogLifecycle("Exit");
  AudioManager::Get().StopSourceLoop();
  ChangeHouseDown(false);
  // The house view goes with its page however the page was taken off: a level won under it
  // (a car still driving out when the page opened) leads home through the won page, which must
  // come back to the lot, not to the houses with the lot camera off.
  HouseScene::Get().Hide();
}

void HousePage::LateUpdate() {
  UpdateTip();
  // The countdowns run while the page is open, and a house turns ready when its time is up.
  if (nextTipChange >= 0 && GetEngine().GetPlatform().Now().Seconds() >= nextTipChange) InitTip();
}

engine::Node* HousePage::Slot(int n) const { return Child(prefabsTrans, n); }
engine::Node* HousePage::Tip(int n) const { return Child(tipTrans, n); }

void HousePage::ShowDown(int num) {
  // The cast gives null both when the stack has no such panel and when the panel is of another
  // class.
  auto* page = dynamic_cast<HousePage*>(UIManager::Get().GetPanel(UIPanelType::HOUSE_PAGE));
  if (!page) {
    engine::LogWarning("ui", "ShowDown(" + std::to_string(num) + "): there is no house page to show it");
    return;
  }
  page->UpdateDown(num);
}

void HousePage::UpdateDown(int num) {
  if (num < 0 || num >= HouseData::kHouseCount) {
    engine::LogWarning(kTag, "HousePage: there is no house " + std::to_string(num));
    return;
  }
  ChangeHouseDown(true);
  // Worked out before nowHouse is overwritten. nowHouse starts at 0, so without the test on house
  // the first opening of house 0 would count as the same house. A redraw after a purchase gives
  // false and keeps the scroll position.
  const bool otherHouse = num != nowHouse || !house;
  nowHouse = num;
  house = &GameManager::HouseManager.dataArray[static_cast<size_t>(num)];
  // Points at the record inside GameManager's data and not at a copy, so what the purchases write
  // through hData is what gets saved.
  hData = &Houses().hDatas[static_cast<size_t>(num)];
  const int slots = std::min(house->GetNum(), kSlotCount);
  // Visibility has to be settled before FitSlots, which measures only the slots that are active.
  for (int n = 0; n < kSlotCount; ++n) Show(Slot(n), n < slots);
  FitSlots(otherHouse);
  UpdateHouse();
  UpdateTwo();
  for (int n = 2; n < slots; ++n) UpdateOther(n);
}

void HousePage::FitSlots(bool toStart) {
  engine::ui::RectTransform* content = RectOf(prefabsTrans);
  if (!content) return;
  // The slots' row ends with the last one shown, so a house with fewer slots scrolls no further.
  float left = 0.0f, right = 0.0f;
  bool any = false;
  for (int n = 0; n < prefabsTrans->ChildCount(); ++n) {
    engine::Node* slot = Slot(n);
    const engine::ui::RectTransform* rect = RectOf(slot);
    if (!rect || !slot->ActiveSelf()) continue;
    const float half = rect->Size().x * 0.5f, x = rect->AnchoredPosition().x;
    // The first slot shown sets left outright; taking the minimum with the initial 0 would lose a
    // margin greater than zero.
    left = any ? std::min(left, x - half) : x - half;
    right = std::max(right, x + half);
    any = true;
  }
  // The left margin is added again on the right. With slots 200 wide, the first centred at 120 and
  // the last at 1320, left is 20 and right is 1420, so the row becomes 1440 wide. With no slot
  // shown the old size stays.
  if (any) content->SetSizeWithCurrentAnchors(0, right + std::max(left, 0.0f));
  if (toStart) content->SetAnchoredPosition({0.0f, content->AnchoredPosition().y});
}

void HousePage::ChangeHouseDown(bool isOn) {
  // Set before the panel is looked up, so the camera gets the flag even in a layout without a down
  // panel.
  HouseCamra::isOn = isOn;
  engine::ui::RectTransform* rect = RectOf(downTrans);
  if (!rect) return;
  engine::TweenManager& tweens = GetEngine().Tweens();
  // Only one slide may drive the panel at a time. The new one reads its start from the current
  // position, so a panel turned round halfway goes on from where it is.
  tweens.KillAll(downTrans);
  tweens.To<engine::Vec2>(
      downTrans, [rect] { return rect->AnchoredPosition(); },
      [rect](engine::Vec2 at) { rect->SetAnchoredPosition(at); }, engine::Vec2(0.0f, isOn ? kUpY : kDownY),
      kDownSeconds);
}

void HousePage::UpdateHouse() {
  engine::Node* slot = Slot(0);
  if (!slot || !house || !hData) return;
  const std::array<Bulid, 5> entries = house->GetHouse();
  const int built = hData->houseLevelNum;
  engine::Node* progress = Child(slot, 4);
  engine::Node* buy = Child(slot, 5);
  // At the top level there is no entry after this one to offer: the slot keeps the last picture
  // and the finished mark, and the labels, progress and buy button go.
  if (built >= kHouseLevels - 1) {
    SetPicture(Child(slot, 1), entries[kHouseLevels - 1].sprite);
    Show(Child(slot, 0), true);
    for (int k : {2, 3, 4, 5}) Show(Child(slot, k), false);
    return;
  }
  // An unbuilt plot, at -1, offers entry 0 and shows "0/5". A house at level 1 offers entry 2,
  // with the bar at 2 / 5 = 0.4 and the text "2/5".
  const Bulid& next = entries[static_cast<size_t>(built + 1)];
  SetPicture(Child(slot, 1), next.sprite);
  Show(Child(slot, 0), false);
  for (int k : {2, 3, 4}) Show(Child(slot, k), true);
  SetLabel(Child(slot, 2), std::to_string(next.experience));
  SetLabel(Child(slot, 3), std::to_string(next.profit));
  SetFill(Child(progress, 0), static_cast<float>(built + 1) / kHouseLevels);
  SetLabel(Child(progress, 1), Fraction(built + 1, kHouseLevels));
  SetLabelKey(Child(progress, 2), "house.levelN", {std::to_string(next.level)});
  const PlayData& data = Record();
  // This is the level in PlayData, not the page's own field level, which comes from house
  // experience and opens the extras.
  const bool reached = data.Level() >= next.condition;
  Show(buy, reached);
  if (!reached) return;
  SetLabel(buy, std::to_string(next.coin));
  // Two separate conditions: too low a level hides the button altogether, while too few coins
  // leave it visible with its price but not pressable.
  Arm(
      buy, [this] { BuyHouse(); }, data.Coin() >= next.coin);
}

void HousePage::UpdateTwo() {
  engine::Node* slot = Slot(1);
  if (!slot || !house || !hData) return;
  const std::vector<Bulid> two = house->GetTwo();
  const int count = static_cast<int>(two.size());
  const int bought = hData->houseTwoNum;
  engine::Node* progress = Child(slot, 4);
  engine::Node* buy = Child(slot, 5);
  // houseTwoNum is the index of the last building bought, -1 for none. An empty list also counts
  // as finished, since -1 + 1 >= 0, and this return keeps it from being indexed below.
  if (bought + 1 >= count) {
    // Finished: the last building bought stays in the picture.
    if (count > 0) SetPicture(Child(slot, 1), two.back().sprite);
    Show(Child(slot, 1), count > 0);
    Show(Child(slot, 0), true);
    for (int k : {2, 4, 5}) Show(Child(slot, k), false);
    return;
  }
  // With four buildings and houseTwoNum at 1, this is the third one, and the bar stands at 2 / 4 =
  // 0.5 with the text "2/4".
  const Bulid& next = two[static_cast<size_t>(bought + 1)];
  SetPicture(Child(slot, 1), next.sprite);
  Show(Child(slot, 1), true);
  Show(Child(slot, 0), false);
  for (int k : {2, 4}) Show(Child(slot, k), true);
  SetLabel(Child(slot, 2), std::to_string(next.experience));
  SetFill(Child(progress, 0), static_cast<float>(bought + 1) / static_cast<float>(count));
  SetLabel(Child(progress, 1), Fraction(bought + 1, count));
  const PlayData& data = Record();
  engine::Node* requirement = Child(progress, 2);
  // A condition of 0 is drawn as met, which also avoids dividing by zero. At level 3 with a
  // condition of 6 the bar is half full; SetFill caps it once the level goes beyond the condition.
  SetFill(Child(requirement, 0),
          next.condition > 0 ? static_cast<float>(data.Level()) / static_cast<float>(next.condition) : 1.0f);
  // The level counts up to the condition and no further: "10/6" would read as a count gone wrong.
  SetLabel(Child(requirement, 1), Fraction(std::min(data.Level(), next.condition), next.condition));
  const bool reached = data.Level() >= next.condition;
  Show(buy, reached);
  if (!reached) return;
  SetLabel(buy, std::to_string(next.coin));
  Arm(
      buy, [this] { BuyTwo(); }, data.Coin() >= next.coin);
}

// Draws an extra in one of three states: locked while the house-experience level is too low,
// unlocked once its flag is set, and otherwise on offer for an advert. Children 1 to 4 are
// switched back on after the lock test because an earlier draw, perhaps for another house, may
// have hidden them.
void HousePage::UpdateOther(int n) {
  engine::Node* slot = Slot(n);
  if (!slot || !house || !hData || n < 2) return;
  const Bulid e = house->GetOther(n);
  SetPicture(Child(slot, 1), e.sprite);
  Show(Child(slot, 0), false);
  if (level < e.level) {
    for (int k : {1, 2, 3, 4}) Show(Child(slot, k), false);
    Show(Child(slot, 5), true);
    SetLabelKey(Child(slot, 5), "house.lv", {std::to_string(e.level)});
    return;
  }
  for (int k : {1, 2, 3, 4}) Show(Child(slot, k), true);
  Show(Child(slot, 5), false);
  // The first two slots are the house and the second building, so the flags start at slot 2: slot
  // 2 has flag 0 and slot 6 has flag 4.
  const size_t flag = static_cast<size_t>(n - 2);
  if (flag < hData->otherNum.size() && hData->otherNum[flag]) {
    Show(Child(slot, 0), true);
    for (int k : {2, 3, 4}) Show(Child(slot, k), false);
    return;
  }
  SetFill(Child(Child(slot, 3), 0), 0.0f);
  SetLabel(Child(slot, 3), "0/1");
  Arm(
      Child(slot, 4), [this, n] { BuyADOther(n); }, true);
}

void HousePage::BuyHouse() {
  if (!house || !hData || hData->houseLevelNum >= kHouseLevels - 1) return;
  const Bulid next = house->GetHouse()[static_cast<size_t>(hData->houseLevelNum + 1)];
  PlayData& data = Record();
  // A press that arrives after the state changed (a second finger, the same frame) is stale.
  if (data.Level() < next.condition || data.Coin() < next.coin) {
    engine::LogWarning(kTag, "HousePage: the next level of house " + std::to_string(nowHouse) + " cannot be bought");
    return;
  }
  AudioManager::Get().PlaySourceEffect(SoundType::BuildHouse);
  ++hData->houseLevelNum;
  // Only the first build starts the clock. A later upgrade leaves the running period alone, and
  // since OnCoinBtnClick reads the level at the press, the next collection already pays the higher
  // profit.
  if (hData->houseLevelNum == 0) HouseClock::Stamp(*hData, GetEngine().GetPlatform().Now());
  // Each write saves both files: the new level reaches them with the first.
  data.AddCoin(-static_cast<std::int64_t>(next.coin));
  data.AddHouseExperience(next.experience);
  // Comes before UpdateDown because it refreshes level: the experience just gained may open an
  // extra, and UpdateOther has to see the new value.
  OnBuyBtnClik();
  UpdateDown(nowHouse);
  // The tip has to follow too: a first build swaps the build message for a countdown, and an
  // upgrade changes the profit shown.
  InitTip();
}

// Buys the building after the last one bought, checking everything again at the press. The cooling
// stamp is not touched and the tips are not redrawn, because neither depends on the second
// building.
void HousePage::BuyTwo() {
  if (!house || !hData) return;
  const std::vector<Bulid> two = house->GetTwo();
  const int index = hData->houseTwoNum + 1;
  if (index < 0 || index >= static_cast<int>(two.size())) return;
  const Bulid& next = two[static_cast<size_t>(index)];
  PlayData& data = Record();
  if (data.Level() < next.condition || data.Coin() < next.coin) {
    engine::LogWarning(kTag, "HousePage: the next building of house " + std::to_string(nowHouse) + " cannot be bought");
    return;
  }
  // Changed before the coins and experience, because those calls save and would otherwise write
  // the files without the new building.
  hData->houseTwoNum = index;
  AudioManager::Get().PlaySourceEffect(SoundType::BuildHouse);
  data.AddCoin(-static_cast<std::int64_t>(next.coin));
  data.AddHouseExperience(next.experience);
  OnBuyBtnClik();
  UpdateDown(nowHouse);
}

void HousePage::BuyADOther(int n) {
  if (!house || !hData || n < 2 || n >= std::min(house->GetNum(), kSlotCount)) return;
  const size_t flag = static_cast<size_t>(n - 2);
  // The same tests as when the slot was drawn, made again so that a press on an outdated slot does
  // not start an advert that could give nothing.
  if (flag >= hData->otherNum.size() || hData->otherNum[flag] || level < house->GetOther(n).level) return;
  // The answer comes later, perhaps after another house was opened: it keeps the house it was
  // asked for.
  ShowRewardedThen(kAdvertId, this, &HousePage::UnlockOther, nowHouse, n);
}

void HousePage::UnlockOther(int houseNum, int n) {
  if (houseNum < 0 || houseNum >= HouseData::kHouseCount) return;
  // Looked up from the house number passed in and not through hData, which may point at another
  // house by the time the advert ends.
  HData& h = Houses().hDatas[static_cast<size_t>(houseNum)];
  const House& catalogue = GameManager::HouseManager.dataArray[static_cast<size_t>(houseNum)];
  // For n below 2 the subtraction wraps to a huge index; the test on n comes first in the check
  // below, so that index is not used.
  const size_t flag = static_cast<size_t>(n - 2);
  // A second answer for the same extra (two presses before the first advert came back) gives
  // nothing more.
  if (n < 2 || flag >= h.otherNum.size() || h.otherNum[flag]) return;
  h.otherNum[flag] = true;
  AudioManager::Get().PlaySourceEffect(SoundType::BuildHouse);
  PlayData& data = Record();
  data.AddHouseExperience(catalogue.GetOther(n).experience);
  if (!GetNode().ActiveInHierarchy()) {
    // Left meanwhile: saved above; the scene shows it when the house view opens again.
    UpdatExperienceImg();
    return;
  }
  StarFlyEffects(houseNum);
  UpdatExperienceImg();
  UpdateCoinText();
  HouseScene::Get().UpdateHouse();
  // The slots follow when they show that house; another house opened meanwhile stays open.
  if (nowHouse == houseNum) UpdateDown(houseNum);
}

void HousePage::OnBuyBtnClik() {
  // The stars go first because they read the bar's fill to choose where to land, so they aim at
  // the bar as it stood before this purchase.
  StarFlyEffects(nowHouse);
  UpdatExperienceImg();
  UpdateCoinText();
  HouseScene::Get().UpdateHouse();
}

void HousePage::OnCoinBtnClick(int n) {
  if (n < 0 || n >= HouseData::kHouseCount) return;
  HData& h = Houses().hDatas[static_cast<size_t>(n)];
  if (h.houseLevelNum < 0) return;
  const engine::LocalTime now = GetEngine().GetPlatform().Now();
  // Reckoned at the press, not from the tip, which may be a moment behind the clock.
  HouseClock::Reading reading = HouseClock::Read(h, now);
  // After the new stamp the second Read finds no time gone, so this press pays nothing and the
  // period starts afresh.
  if (reading.restamp) {
    HouseClock::Stamp(h, now);
    GameManager::Get().SaveData();
    reading = HouseClock::Read(h, now);
    InitTip();
  }
  if (reading.ready) {
    CoinFlyEffects(n);
    // The new period starts at the press and surplus time is not carried over: a house left for
    // 600 minutes pays once and then cools for the full 240.
    HouseClock::Stamp(h, now);
    const int built = std::clamp(h.houseLevelNum, 0, kHouseLevels - 1);
    const int profit =
        GameManager::HouseManager.dataArray[static_cast<size_t>(n)].GetHouse()[static_cast<size_t>(built)].profit;
    // The coins and the new stamp reach the files together.
    PlayData& data = Record();
    data.AddCoin(profit);
    UpdateCoinText();
    GameManager::Get().SaveData();
    InitTip();
    return;
  }
  // Not yet: the tip shows the time left already; the press brings it up to the minute.
  InitTip();
}

// Redraws the tips from the records and one reading of the clock, so they all agree on the time.
// It also works out nextTipChange afresh, which is how LateUpdate knows when to call it again.
void HousePage::InitTip() {
  const engine::LocalTime now = GetEngine().GetPlatform().Now();
  bool restamped = false;
  nextTipChange = -1;
  for (int i = 0; i < HouseData::kHouseCount; ++i) {
    engine::Node* tip = Tip(i);
    if (!tip) continue;
    HData& h = Houses().hDatas[static_cast<size_t>(i)];
    Show(tip, true);
    auto* background = tip->GetComponent<engine::ui::Image>();
    if (background) background->SetEnabled(true);
    engine::Node* bubble = Child(tip, 3);
    if (bubble) GetEngine().Tweens().KillAll(bubble);
    if (h.houseLevelNum < 0) {
      if (background) background->SetEnabled(false);
      for (int k : {0, 1, 2, 4}) Show(Child(tip, k), false);
      Show(bubble, true);
      if (auto* group = bubble ? bubble->GetComponent<engine::ui::CanvasGroup>() : nullptr) group->alpha = 1.0f;
      SetLabelKey(bubble, "house.build");
      continue;
    }
    Show(Child(tip, 0), true);
    const int built = std::min(h.houseLevelNum, kHouseLevels - 1);
    SetLabel(
        Child(tip, 1),
        std::to_string(
            GameManager::HouseManager.dataArray[static_cast<size_t>(i)].GetHouse()[static_cast<size_t>(built)].profit));
    HouseClock::Reading reading = HouseClock::Read(h, now);
    if (reading.restamp) {
      // A clock set back (or a stamp that does not read): a fresh period from now, rather than
      // a house that waits for the clock to catch up with its stamp.
      HouseClock::Stamp(h, now);
      restamped = true;
      reading = HouseClock::Read(h, now);
    }
    // One or the other: the coins to collect when ready, the time left while cooling.
    SetFill(Child(tip, 0), reading.ready ? 1.0f : reading.Fill());
    Show(Child(Child(tip, 0), 0), reading.ready);
    Show(Child(tip, 1), reading.ready);
    Show(Child(tip, 2), reading.ready);
    engine::Node* countdown = Child(tip, 4);
    Show(countdown, !reading.ready);
    if (!reading.ready) {
      SetLabel(countdown, HouseClock::Countdown(reading.RemainingMinutes()));
      // The next whole minute of this house's own period, not of the clock. At 125 seconds gone,
      // 125 % 60 is 5, so the change is due in 55 seconds, when 180 have passed and the minute
      // count goes from 2 to 3.
      const int64_t change = now.Seconds() + 60 - reading.elapsedSeconds % 60;
      // The houses were stamped at different moments, so the earliest change among them decides
      // when to redraw.
      nextTipChange = nextTipChange < 0 ? change : std::min(nextTipChange, change);
    }
    Show(bubble, false);
  }
  // One save after the loop covers however many stamps were renewed.
  if (restamped) GameManager::Get().SaveData();
}

void HousePage::UpdateTip() {
  const engine::Camera* camera = HouseCamra::houseCamera;
  const HouseScene& scene = HouseScene::Get();
  if (!camera || !tipTrans) return;
  const engine::Vec2 canvas = UIRoot::Get().Size();
  // The tip rises with the house: one 25th of the canvas height per level.
  const float rise = static_cast<float>(static_cast<int>(canvas.y) / 25);
  for (int i = 0; i < HouseData::kHouseCount; ++i) {
    engine::ui::RectTransform* rect = RectOf(Tip(i));
    engine::Node* model = Child(Child(scene.trans[static_cast<size_t>(i)].Get(), 0), 0);
    if (!rect || !model) continue;
    const std::optional<engine::Vec2> at = engine::ui::WorldToCanvas(*camera, model->GetTransform().Position(), canvas);
    // With no canvas point for the house, the tip stays where it was last put.
    if (!at) continue;
    const int built = Houses().hDatas[static_cast<size_t>(i)].houseLevelNum;
    rect->SetAnchoredPosition({at->x, at->y + rise * static_cast<float>(built + 1)});
  }
}

// Expects thresholds in rising order. With 10, 30 and 60, an experience of 5 gives level 0,
// exactly 10 gives 1 because a threshold reached counts as passed, and 60 or more stays at 2.
int HousePage::ExperienceLevel(const std::vector<int>& thresholds, int experience) {
  for (size_t k = 0; k < thresholds.size(); ++k)
    if (thresholds[k] > experience) return static_cast<int>(k);
  // Past every threshold the top level stays.
  return thresholds.empty() ? 0 : static_cast<int>(thresholds.size()) - 1;
}

void HousePage::UpdatExperienceImg() {
  const std::vector<int>& thresholds = GameManager::HouseManager.levelNum;
  const int experience = Record().HouseExperience();
  level = ExperienceLevel(thresholds, experience);
  // The level is also the index of the threshold being worked towards. With thresholds 10, 30 and
  // 60, an experience of 15 is level 1 and shows "15/30" with the bar at half: the bar measures
  // from 0, not from the last threshold passed.
  const int next = static_cast<size_t>(level) < thresholds.size() ? thresholds[static_cast<size_t>(level)] : 0;
  if (levelText) levelText->SetText(std::to_string(level));
  if (experienceText) experienceText->SetText(Fraction(experience, next));
  if (experienceImg)
    experienceImg->SetFillAmount(next > 0 ? std::clamp(static_cast<float>(experience) / next, 0.0f, 1.0f) : 1.0f);
}

void HousePage::UpdateCoinText() {
  if (coinText) coinText->SetText(std::to_string(Record().Coin()));
}

engine::Vec2 HousePage::TipPosition(int n) const {
  engine::ui::RectTransform* rect = RectOf(Tip(n));
  return rect ? rect->AnchoredPosition() : engine::Vec2(0.0f);
}

// Goes through screen coordinates because the node may sit under a parent with a space of its own,
// where its anchored position would mean nothing to the page. Gives the zero point when either
// rect is absent or the conversion fails.
engine::Vec2 HousePage::PagePoint(const engine::Node& node) const {
  const auto* page = GetNode().GetComponent<engine::ui::RectTransform>();
  const auto* rect = node.GetComponent<engine::ui::RectTransform>();
  if (!page || !rect) return engine::Vec2(0.0f);
  return page->ScreenToLocal(rect->ScreenBounds().Center()).value_or(engine::Vec2(0.0f));
}

void HousePage::StarFlyEffects(int n) {
  if (!star || !experienceImg || !experienceImg->GetNode().Parent()) return;
  engine::Random& rng = GetEngine().GetPlatform().Rng();
  const engine::Vec2 tip = TipPosition(n);
  const engine::Vec2 bar = PagePoint(*experienceImg->GetNode().Parent());
  const float f = experienceImg->FillAmount();
  // The template is serialized once and each of the copies is built from that one tree.
  const nlohmann::json tree = engine::Serialize(*star);
  for (int k = 0; k < kFlyCount; ++k) {
    const engine::Vec2 from(tip.x + rng.Range(-50.0f, 50.0f), tip.y + rng.Range(-300.0f, -200.0f));
    // Spreads the landing points along the bar according to its fill: at 0.8 they fall from -150
    // to 120 around the centre, at 0.2 from -150 to -30.
    const float r = f >= 0.5f ? rng.Range(-150.0f, f * 150.0f) : rng.Range(-150.0f, f * -150.0f);
    Fly(tree, from, bar + engine::Vec2(r, 0.0f));
  }
}

void HousePage::CoinFlyEffects(int n) {
  // Played before the checks, so a collection is heard even when the widgets for the flying coins
  // are missing.
  AudioManager::Get().PlaySourceEffect(SoundType::CollectCoin);
  if (!coin || !coinText || !coinText->GetNode().Parent()) return;
  engine::Random& rng = GetEngine().GetPlatform().Rng();
  const engine::Vec2 tip = TipPosition(n);
  const engine::ui::RectTransform* tipRect = RectOf(Tip(n));
  const engine::Vec2 half = tipRect ? tipRect->Size() * 0.5f : engine::Vec2(0.0f);
  const engine::Vec2 box = PagePoint(*coinText->GetNode().Parent()) + engine::Vec2(-30.0f, 0.0f);
  const nlohmann::json tree = engine::Serialize(*coin);
  for (int k = 0; k < kFlyCount; ++k)
    Fly(tree, {tip.x + rng.Range(-half.x, half.x), tip.y + rng.Range(-half.y, half.y)}, box);
}

void HousePage::Fly(const nlohmann::json& tree, engine::Vec2 from, engine::Vec2 to) {
  engine::Scene& scene = GetNode().GetScene();
  engine::Node* copy = engine::Instantiate(scene, tree, &GetNode());
  // The star and coin templates are inactive, and the copy has to be switched on to be seen.
  copy->SetActive(true);
  engine::ui::RectTransform* rect = RectOf(copy);
  if (!rect) {
    scene.Destroy(copy);
    return;
  }
  rect->SetAnchoredPosition(from);
  // The page or scene may destroy the copy before it lands. The callback asks this reference for
  // the node and does nothing if it is gone, where a raw pointer would dangle.
  const engine::Ref<engine::Node> held(copy);
  GetEngine()
      .Tweens()
      .To<engine::Vec2>(
          copy, [rect] { return rect->AnchoredPosition(); }, [rect](engine::Vec2 at) { rect->SetAnchoredPosition(at); },
          to, kFlySeconds)
      .OnComplete([held, &scene] {
        if (engine::Node* node = held.Get()) scene.Destroy(node);
      });
}

bool HousePage::OnBack() {
  BackToHomePage();
  return true;
}

void HousePage::BackToHomePage() {
  UIManager::Get().PushPanel(UIPanelType::HOME_PAGE, false);
  HouseScene::Get().Hide();
}
