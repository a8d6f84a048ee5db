/*
 * Forwards the game's advert, statistics, vibration and quit requests to the host through the one
 * AndroidControl. An operation with callbacks first moves them into that object's slots, then
 * makes its host call if it has one. The slots are shared, not kept per request, so a second
 * advert request replaces the callbacks of the first. ShowRwAd, the interstitials and the splash
 * advert ask HasHost after the call and run the completion path themselves when there is none.
 */
#include "game/bridge/ad_control.h"

#include "engine/core/log.h"
#include "game/bridge/ad_manager.h"

using engine::HostArg;

void AdControl::Init() {
  if (m_IsInit) return;
  m_IsInit = true;
  m_AdInfo = AdModels();
  m_AdInfo.SetIsLoad(true);
  // The result is unused: the call is made to bring up AdManager, whose OnCreated sets up the two
  // managers behind it.
  AdManager::Instance();
  m_IsAdInit = true;
}

void AdControl::ShowRwAd(const std::string& id, Callback complete, Callback close, Callback fail) {
  AndroidControl& control = Control();
  // Registered before the call, so that a host answering during CallHost finds this request's
  // callbacks and not the previous ones.
  control.RegisterAdvert(std::move(complete), std::move(close), std::move(fail));
  control.CallHost("showRwAd", AdIdArgs(id));
  if (!control.HasHost()) control.RunCompletePath();
}

void AdControl::ShowIntAd(const std::string& id, Callback succ, Callback fail) {
  (void)fail;
  AndroidControl& control = Control();
  control.RegisterAdvert(std::move(succ));
  control.CallHost("showIntAd", AdIdArgs(id));
  if (!control.HasHost()) control.RunCompletePath();
  engine::LogInfo("bridge", "qweqwe1");
}

void AdControl::ShowInterstitial(const std::string& id, Callback complete, Callback close, Callback fail) {
  AndroidControl& control = Control();
  control.RegisterAdvert(std::move(complete), std::move(close), std::move(fail));
  control.CallHost("showInterstitial", AdIdArgs(id));
  if (!control.HasHost()) control.RunCompletePath();
}

void AdControl::ShowSplashAd(const std::string& id, Callback succ, Callback fail) {
  (void)fail;
  AndroidControl& control = Control();
  control.RegisterAdvert(std::move(succ));
  control.CallHost("showSplashAd", AdIdArgs(id));
  if (!control.HasHost()) control.RunCompletePath();
}

void AdControl::ShowBanner() { Control().CallHost("showBanner"); }

void AdControl::ShowSplash() { Control().CallHost("showSplash"); }

void AdControl::HideMessageAd() { Control().CallHost("hideMessageAd"); }

void AdControl::Vibrate() { Control().CallHost("setVibrator"); }

void AdControl::Exit() { Control().CallQuitFunc(); }

void AdControl::SendUMengMsg(const std::string& msg) {
  // The listener gets an empty value here, while the host gets one argument instead of two.
  if (onStatistic) onStatistic(msg, "");
  Control().CallHost("umengOnEvent", {HostArg::Of(msg)});
}

void AdControl::SendUMengMsg(const std::string& msg, const std::string& num) {
  if (onStatistic) onStatistic(msg, num);
  Control().CallHost("umengOnEvent", {HostArg::Of(msg), HostArg::Of(num)});
}

void AdControl::SendEvent(const std::string& id) { SendUMengMsg(id); }

void AdControl::SendEvent(const std::string& id, const std::string& value) { SendUMengMsg(id, value); }

void AdControl::GetServerMessage(const std::string& poisitonName, Callback succ, Callback fail) {
  AndroidControl& control = Control();
  control.AdSetServerMessageback = std::move(succ);
  control.AdSetServerMessagebackError = std::move(fail);
  control.CallHost("GetExtraParams", {HostArg::Of(poisitonName)});
  // With a host, both callbacks stay in their slots for its answer.
  if (control.HasHost()) return;
  // Runs a copy, so the function being executed stays alive even if it makes a new request that
  // overwrites the slot.
  if (const Callback now = control.AdSetServerMessageback) now();
  control.AdSetServerMessageback = nullptr;
}

void AdControl::GetIndulgenceTime(IndulgenceTimeCallback callback) {
  AndroidControl& control = Control();
  // Without a host the callback just stays stored; nothing here runs it, so callers must not wait
  // for it.
  control.OnIndulgenceTimeCallback = std::move(callback);
  control.CallHost("GetIndulgenceTime");
}

void AdControl::SetPayOfMonthCallBack(IndulgenceTimeCallback maxPayEveryTime, IndulgenceTimeCallback balanceOfMonth) {
  AndroidControl& control = Control();
  control.OnMaxPayEveryTimeCallBack = std::move(maxPayEveryTime);
  control.OnPayBalanceOfMonthCallBack = std::move(balanceOfMonth);
}

void AdControl::ShowMessageAdWithDP(const std::string& id, Callback callback, int x, int y) {
  AndroidControl& control = Control();
  control.AdMessageCallBack = std::move(callback);
  control.CallHost("showMessageAdWithDP", {HostArg::Of(id), HostArg::Of(x), HostArg::Of(y)});
}

void AdControl::SetMessageAdSize(int width, int higth) {
  Control().CallHost("setMessageAdSize", {HostArg::Of(width), HostArg::Of(higth)});
}
