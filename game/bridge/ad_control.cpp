#include "game/bridge/ad_control.h"

#include "engine/core/log.h"
#include "game/bridge/ad_manager.h"

using engine::HostArg;

void AdControl::Init() {
  if (m_IsInit) return;
  m_IsInit = true;
  m_AdInfo = AdModels();
  m_AdInfo.SetIsLoad(true);
  AdManager::Instance();
  m_IsAdInit = true;
}

void AdControl::ShowRwAd(const std::string& id, Callback complete, Callback close, Callback fail) {
  AndroidControl& control = Control();
  control.AdCompleteCallback = std::move(complete);
  control.AdCloseCallback = std::move(close);
  control.AdErrorCallback = std::move(fail);
  if (control.HasHost())
    control.CallHost("showRwAd", AdIdArgs(id));
  else
    control.RunCompletePath();
}

void AdControl::ShowIntAd(const std::string& id, Callback succ, Callback fail) {
  (void)fail;
  AndroidControl& control = Control();
  control.AdCompleteCallback = std::move(succ);
  if (control.HasHost())
    control.CallHost("showIntAd", AdIdArgs(id));
  else
    control.RunCompletePath();
  engine::LogInfo("bridge", "qweqwe1");
}

void AdControl::ShowInterstitial(const std::string& id, Callback complete, Callback close, Callback fail) {
  AndroidControl& control = Control();
  control.AdCompleteCallback = std::move(complete);
  control.AdCloseCallback = std::move(close);
  control.AdErrorCallback = std::move(fail);
  if (control.HasHost())
    control.CallHost("showInterstitial", AdIdArgs(id));
  else
    control.RunCompletePath();
}

void AdControl::ShowSplashAd(const std::string& id, Callback succ, Callback fail) {
  (void)fail;
  AndroidControl& control = Control();
  control.AdCompleteCallback = std::move(succ);
  if (control.HasHost())
    control.CallHost("showSplashAd", AdIdArgs(id));
  else
    control.RunCompletePath();
}

void AdControl::ShowBanner() {
  if (Control().HasHost()) Control().CallHost("showBanner");
}

void AdControl::ShowSplash() {
  if (Control().HasHost()) Control().CallHost("showSplash");
}

void AdControl::HideMessageAd() {
  if (Control().HasHost()) Control().CallHost("hideMessageAd");
}

void AdControl::Vibrate() {
  AndroidControl& control = Control();
  if (control.HasHost()) control.CallHost("setVibrator");
}

void AdControl::Exit() { Control().CallQuitFunc(); }

void AdControl::SendUMengMsg(const std::string& msg) {
  if (onStatistic) onStatistic(msg, "");
  if (Control().HasHost()) Control().CallHost("umengOnEvent", {HostArg::Of(msg)});
}

void AdControl::SendUMengMsg(const std::string& msg, const std::string& num) {
  if (onStatistic) onStatistic(msg, num);
  if (Control().HasHost()) Control().CallHost("umengOnEvent", {HostArg::Of(msg), HostArg::Of(num)});
}

void AdControl::SendEvent(const std::string& id) { SendUMengMsg(id); }

void AdControl::SendEvent(const std::string& id, const std::string& value) { SendUMengMsg(id, value); }

void AdControl::GetServerMessage(const std::string& poisitonName, Callback succ, Callback fail) {
  AndroidControl& control = Control();
  control.AdSetServerMessageback = std::move(succ);
  control.AdSetServerMessagebackError = std::move(fail);
  if (control.HasHost()) {
    control.CallHost("GetExtraParams", {HostArg::Of(poisitonName)});
    return;
  }
  if (const Callback now = control.AdSetServerMessageback) now();
  control.AdSetServerMessageback = nullptr;
}

void AdControl::GetIndulgenceTime(IndulgenceTimeCallback callback) {
  AndroidControl& control = Control();
  control.OnIndulgenceTimeCallback = std::move(callback);
  if (control.HasHost()) control.CallHost("GetIndulgenceTime");
}

void AdControl::SetPayOfMonthCallBack(IndulgenceTimeCallback maxPayEveryTime, IndulgenceTimeCallback balanceOfMonth) {
  AndroidControl& control = Control();
  control.OnMaxPayEveryTimeCallBack = std::move(maxPayEveryTime);
  control.OnPayBalanceOfMonthCallBack = std::move(balanceOfMonth);
}

void AdControl::ShowMessageAdWithDP(const std::string& id, Callback callback, int x, int y) {
  AndroidControl& control = Control();
  control.AdMessageCallBack = std::move(callback);
  if (control.HasHost()) control.CallHost("showMessageAdWithDP", {HostArg::Of(id), HostArg::Of(x), HostArg::Of(y)});
}

void AdControl::SetMessageAdSize(int width, int higth) {
  if (Control().HasHost()) Control().CallHost("setMessageAdSize", {HostArg::Of(width), HostArg::Of(higth)});
}
