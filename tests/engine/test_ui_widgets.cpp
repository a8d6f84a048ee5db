// The interactive widgets driven through the real input path: the scroll view's drags, springs
// and flicks, typing into the input field, and the toggle.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

using namespace engine;
using namespace engine::ui;

namespace {

/// Remembers every request to turn text entry (the phone's keyboard) on or off.
class KeyboardPlatform : public HeadlessPlatform {
 public:
  std::vector<bool> textInput;
  int textLimit = -1;  // the limit the last request named
  void SetTextInput(bool on, int maxCharacters) override {
    textInput.push_back(on);
    textLimit = maxCharacters;
  }
};

const Vec2 kCentre{540.0f, 960.0f};

class UiWidgets : public ::testing::Test {
 protected:
  UiWidgets() { canvas->AddComponent<Canvas>(); }

  Node* AddRect(Node* parent, const std::string& name, Vec2 size, Vec2 position = Vec2(0.0f)) {
    Node* n = scene.CreateNode(name, parent);
    auto* rt = n->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return n;
  }
  void Drag(std::vector<Vec2> path) {
    platform.QueuePointerDown(path.front());
    engine.Frame();
    for (size_t i = 1; i < path.size(); ++i) {
      platform.QueuePointerMove(path[i]);
      engine.Frame();
    }
    platform.QueuePointerUp(path.back());
    engine.Frame();
  }

  KeyboardPlatform platform;
  Engine engine{platform, UNPARK_SOURCE_DIR "/assets"};
  Scene& scene = engine.GetScene();
  Node* canvas = scene.CreateNode("Canvas");
};

class UiScroll : public UiWidgets {
 protected:
  UiScroll() {
    // A 1000-wide view on two 1000-wide pages; a button on the first page, under the finger.
    Node* view = AddRect(canvas, "ScrollView", {1000, 500});
    view->AddComponent<ui::Image>();
    view->AddComponent<RectMask>();
    scroll = view->AddComponent<ScrollRect>();
    scroll->content = "Content";
    scroll->inertia = false;
    Node* content = AddRect(view, "Content", {2000, 0});
    auto* rt = content->GetComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 1});
    rt->SetPivot({0, 0.5f});
    rt->SetAnchoredPosition({0, 0});
    Node* card = AddRect(content, "Card", {300, 300}, {500, 0});
    card->GetComponent<RectTransform>()->SetAnchorMin({0, 0.5f});
    card->GetComponent<RectTransform>()->SetAnchorMax({0, 0.5f});
    card->AddComponent<ui::Image>();
    card->AddComponent<Button>()->onClick.AddListener([this] { ++cardClicks; });
    scroll->onBeginDrag.AddListener([this] { log.push_back("begin " + Position()); });
    scroll->onEndDrag.AddListener([this] { log.push_back("end " + Position()); });
  }
  std::string Position() const {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", scroll->HorizontalNormalizedPosition());
    return text;
  }

  ScrollRect* scroll = nullptr;
  std::vector<std::string> log;
  int cardClicks = 0;
};

}  // namespace

TEST_F(UiScroll, DragsBeginAndEndWithTheNormalizedPosition) {
  EXPECT_FLOAT_EQ(scroll->HorizontalNormalizedPosition(), 0.0f);
  // 6 pixels is below the drag threshold; 300 to the left shows 30% of the hidden page.
  Drag({kCentre, kCentre + Vec2(-6, 0), kCentre + Vec2(-300, 0)});
  EXPECT_EQ(log, (std::vector<std::string>{"begin 0.00", "end 0.30"}));
  EXPECT_EQ(cardClicks, 0);  // the press began on the card, but a drag is not a click

  log.clear();
  scroll->SetHorizontalNormalizedPosition(1.0f);
  Drag({kCentre, kCentre + Vec2(400, 0)});
  EXPECT_EQ(log, (std::vector<std::string>{"begin 1.00", "end 0.60"}));

  // Without a drag the card takes the press as a click.
  scroll->SetHorizontalNormalizedPosition(0.0f);
  Drag({kCentre});
  EXPECT_EQ(cardClicks, 1);
}

TEST_F(UiScroll, PastTheEndsTheContentStretchesAndSpringsBack) {
  platform.QueuePointerDown(kCentre);
  engine.Frame();
  platform.QueuePointerMove(kCentre + Vec2(200, 0));
  engine.Frame();
  // Pulled 200 beyond the start, the content follows only part of the way: less and less.
  const float at200 = scroll->HorizontalNormalizedPosition();
  EXPECT_LT(at200, -0.05f);
  EXPECT_GT(at200, -0.2f);
  platform.QueuePointerMove(kCentre + Vec2(400, 0));
  engine.Frame();
  const float at400 = scroll->HorizontalNormalizedPosition();
  EXPECT_LT(at400, at200);
  EXPECT_GT(at400 - at200, at200);  // the second 200 pixels moved it less than the first

  platform.QueuePointerUp(kCentre + Vec2(400, 0));
  engine.RunFrames(60);  // a second at 60 frames per second
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.0f, 1e-3f);

  // Clamped content stops at the end instead.
  scroll->movementType = MovementType::Clamped;
  Drag({kCentre, kCentre + Vec2(-1500, 0)});
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 1.0f, 1e-4f);
}

TEST_F(UiScroll, AFlickKeepsMovingAndSlowsDown) {
  scroll->inertia = true;
  Drag({kCentre, kCentre + Vec2(-40, 0), kCentre + Vec2(-80, 0), kCentre + Vec2(-120, 0)});
  const float released = scroll->HorizontalNormalizedPosition();
  const float speed = -scroll->Velocity().x;
  EXPECT_GT(speed, 500.0f);  // about 40 pixels a frame
  engine.Frame();
  EXPECT_GT(scroll->HorizontalNormalizedPosition(), released);
  EXPECT_LT(-scroll->Velocity().x, speed);
  engine.RunFrames(300);
  EXPECT_EQ(scroll->Velocity(), Vec2(0.0f));
  EXPECT_GE(scroll->HorizontalNormalizedPosition(), released);
  EXPECT_LE(scroll->HorizontalNormalizedPosition(), 1.0f + 1e-3f);
}

class UiInput : public UiWidgets {
 protected:
  UiInput() {
    Node* node = AddRect(canvas, "Code", {600, 100});
    node->AddComponent<ui::Image>();
    AddRect(node, "Text", {560, 100})->AddComponent<Text>();
    field = node->AddComponent<InputField>();
    field->characterLimit = 5;
    field->onEndEdit.AddListener([this](const std::string& text) { ended.push_back(text); });
    engine.Frame();
  }
  void Type(const std::string& utf8) {
    platform.QueueText(utf8);
    engine.Frame();
  }
  void Press(Key key) {
    platform.QueueKeyTap(key);
    engine.Frame();
    engine.Frame();
  }
  void Tap(Vec2 at) {
    platform.QueuePointerDown(at);
    platform.QueuePointerUp(at);
    engine.Frame();
  }
  std::string Shown() const { return field->GetNode().Find("Text")->GetComponent<Text>()->text; }

  InputField* field = nullptr;
  std::vector<std::string> ended;
};

TEST_F(UiInput, TypesAsciiAndChineseUpToTheLimit) {
  Type("ab");
  EXPECT_EQ(field->GetText(), "");  // nothing goes in before the field has the focus
  Tap(kCentre);
  EXPECT_TRUE(field->IsFocused());
  EXPECT_EQ(platform.textInput, std::vector<bool>{true});  // the phone's keyboard opens
  EXPECT_EQ(platform.textLimit, 5) << "the platform cuts a paste to the field's limit before it is copied in";

  Type("ab");
  Type("中文");
  EXPECT_EQ(field->GetText(), "ab中文");
  Type("xyz\n");
  EXPECT_EQ(field->GetText(), "ab中文x");  // five characters, not five bytes
  EXPECT_EQ(Shown(), "ab中文x");

  Press(Key::Backspace);
  EXPECT_EQ(field->GetText(), "ab中文");
  Press(Key::Backspace);
  EXPECT_EQ(field->GetText(), "ab中");  // one character: all three bytes of 文
  Press(Key::Left);
  Type("Z");
  EXPECT_EQ(field->GetText(), "abZ中");
  EXPECT_EQ(field->CaretPosition(), 3);

  Press(Key::Return);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"abZ中"});
  EXPECT_EQ(platform.textInput, (std::vector<bool>{true, false}));
}

TEST_F(UiInput, APressElsewhereEndsTheEdit) {
  Tap(kCentre);
  Type("12");
  Tap({50.0f, 50.0f});
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"12"});
  EXPECT_EQ(platform.textInput, (std::vector<bool>{true, false}));
  Type("3");
  EXPECT_EQ(field->GetText(), "12");

  // A value set in code is cut to the limit by characters too.
  field->SetText("一二三四五六");
  EXPECT_EQ(field->GetText(), "一二三四五");
}

TEST_F(UiWidgets, ToggleFlipsAndShowsItsGraphicWhileOn) {
  Node* node = AddRect(canvas, "Sound", {200, 200});
  node->AddComponent<ui::Image>();
  Node* check = AddRect(node, "Check", {100, 100});
  auto* checkImage = check->AddComponent<ui::Image>();
  checkImage->raycastTarget = false;
  auto* toggle = node->AddComponent<Toggle>();
  toggle->graphic = "Check";
  toggle->SetOnGraphic(checkImage);
  std::vector<bool> heard;
  toggle->onValueChanged.AddListener([&heard](bool on) { heard.push_back(on); });

  auto tap = [&] {
    platform.QueuePointerDown(kCentre);
    platform.QueuePointerUp(kCentre);
    engine.Frame();
  };
  tap();
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_FALSE(checkImage->Enabled());
  tap();
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_TRUE(checkImage->Enabled());
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(checkImage->Enabled());
  toggle->interactable = false;
  tap();
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}
