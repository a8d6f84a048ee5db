/*
 * Runs the start-up screen as a timed chain that ends by loading the main scene, with one optional
 * network request beside it. Start sends the request, clears both widgets and schedules FadeIn;
 * the end of the logo's fade then schedules the load. The request and the chain share no state, so
 * no network result delays or cancels the load. OnAnswer writes to the preferences only once the
 * response and its body have passed their checks.
 */
#include "game/splash/splash.h"

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/preferences.h"
#include "engine/routine/routine_manager.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/graphic.h"
#include "game/app/main_scene.h"
#include "game/data/settings.h"
#include "game/splash/splash_info.h"

namespace {

constexpr const char* kTag = "splash";

// Null stands for a missing node as well as for a node without a Graphic, so callers must handle
// it.
engine::ui::Graphic* FindGraphic(const engine::Scene& scene, const std::string& name) {
  engine::Node* node = scene.Find(name);
  auto* graphic = node ? node->GetComponent<engine::ui::Graphic>() : nullptr;
  if (!graphic) engine::LogWarning(kTag, "the splash scene has no picture or text named '" + name + "'");
  return graphic;
}

// Fades a widget's colour to end over seconds; the tween dies with the splash.
engine::TweenHandle Fade(engine::Component* owner, engine::ui::Graphic* graphic, engine::Rgba end, float seconds) {
  // With a null or destroyed widget both lambdas do nothing while the tween keeps its time, so a
  // splash without a logo still reaches the main scene.
  const engine::Ref<engine::ui::Graphic> target(graphic);
  return owner->GetEngine().Tweens().To<engine::Rgba>(
      owner, [target] { return target ? target->color : engine::Rgba{}; },
      [target](engine::Rgba c) {
        if (target) target->color = c;
      },
      end, seconds);
}

}  // namespace

void Splash::Awake() {
  logo_ = FindGraphic(GetNode().GetScene(), image);
  line_ = FindGraphic(GetNode().GetScene(), text);
}

void Splash::Start() {
  SendRequest();
  // The red, green and blue here equal the end colours in FadeIn, so the fades change opacity
  // alone.
  if (logo_) logo_->color = {1.0f, 1.0f, 1.0f, 0.0f};
  if (line_) line_->color = {0.0f, 0.0f, 0.0f, 0.0f};
  engine::StartRoutine(*this, engine::Routine().WaitSeconds(kFadeDelay).Then([this] { FadeIn(); }));
}

void Splash::FadeIn() {
  // The scene change hangs on the logo's fade; the line's fade has no follow-up.
  Fade(this, logo_, {1.0f, 1.0f, 1.0f, 1.0f}, time).OnComplete([this] {
    engine::StartRoutine(*this,
                         engine::Routine().WaitSeconds(kHold).Then([this] { GetEngine().LoadScene(kMainScenePath); }));
  });
  Fade(this, line_, {0.0f, 0.0f, 0.0f, 1.0f}, time);
  if (line_ && isShowText) line_->GetNode().SetActive(true);
}

void Splash::SendRequest() {
  const Settings settings = Settings::Load(GetEngine().Assets());
  if (settings.splashParameterUrl.empty()) {
    engine::LogInfo(kTag, "no start-up parameter address is set: nothing is asked, nothing stored");
    return;
  }
  engine::HttpRequest request;
  request.url = settings.splashParameterUrl;
  request.connectTimeout = kTimeout;
  request.totalTimeout = kTimeout;
  request.maxBytes = kMaxAnswerBytes;
  request.maxRedirects = kMaxRedirects;
  // The answer may come after the main scene has replaced this one; it must not reach a splash
  // that no longer exists, nor store anything then.
  const engine::Ref<Splash> self(this);
  GetEngine().GetPlatform().HttpGet(request, [self](const engine::HttpResponse& response) {
    if (Splash* splash = self.Get())
      splash->OnAnswer(response);
    else
      engine::LogInfo(kTag, "the start-up parameter came after the splash ended: not stored");
  });
}

void Splash::OnAnswer(const engine::HttpResponse& response) {
  // An error text takes precedence over the status: status 404 with an empty error logs "HTTP
  // 404".
  if (!response.Ok()) {
    engine::LogWarning(kTag, "no start-up parameter: " +
                                 (response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error));
    return;
  }
  SplashInfo info;
  std::string error;
  if (!SplashInfo::Parse(response.body, info, error)) {
    engine::LogWarning(kTag, "the start-up parameter is ignored: " + error);
    return;
  }
  // Both early returns come before this, so a refused answer leaves an earlier stored value
  // untouched.
  GetEngine().GetPlatform().Prefs().SetString(kSplashKey, info.paramValue);
  engine::LogInfo(kTag, "start-up parameter stored");
}
