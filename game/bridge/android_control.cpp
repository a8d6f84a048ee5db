#include "game/bridge/android_control.h"

#include "engine/core/log.h"

using engine::HostArg;

std::vector<HostArg> AdIdArgs(const std::string& id) {
  if (id.empty()) return {};
  return {HostArg::Of(id)};
}

void AndroidControl::CallHost(const std::string& method, const std::vector<HostArg>& args) {
  if (onCall) onCall(method, args, HasHost());
  if (!HasHost()) {
    engine::LogInfo("bridge", "no host: " + method + " not sent");
    return;
  }
  platform_->CallHost(method, args);
}

void AndroidControl::RunCompletePath() {
  engine::LogInfo("bridge", "AndroidControl call succ");
  if (!AdCompleteCallback) return;
  // Run a copy: the notification may overwrite the slot while it runs. The slot is emptied only
  // afterwards, so a notification that requests another advert loses that request's completion.
  const Callback complete = AdCompleteCallback;
  complete();
  AdCompleteCallback = nullptr;
}

void AndroidControl::SetExcString(const std::string& positionName) {
  if (HasHost()) CallHost("GetExtraParams", {HostArg::Of(positionName)});
}

void AndroidControl::CallAndroidLevelStatisticsFunc(const std::string& id, const std::string& lv) {
  if (HasHost()) CallHost("levelStatistics", {HostArg::Of(id), HostArg::Of(lv)});
}

void AndroidControl::CallAndroidEventStatisticsFunc(const std::string& id, const std::string& value) {
  if (HasHost()) CallHost("eventStatistics", {HostArg::Of(id), HostArg::Of(value)});
}

void AndroidControl::CallAndroidStartMissionFunc(const std::string& funcName, const std::string& para) {
  if (HasHost()) CallHost(funcName, {HostArg::Of(para)});
}

void AndroidControl::CallAndroidEndMissionFunc(const std::string& funcName, const std::string& para, bool isWin,
                                               const std::string& failPara) {
  if (HasHost()) CallHost(funcName, {HostArg::Of(para), HostArg::Of(isWin), HostArg::Of(failPara)});
}

void AndroidControl::CallAndroidUseToolsFunc(const std::string& funcName, const std::string& para) {
  if (HasHost()) CallHost(funcName, {HostArg::Of(para)});
}

void AndroidControl::CallAndroidSkipMarketFunc(const std::string& funcName) {
  if (HasHost()) CallHost(funcName);
}

void AndroidControl::CallAndroidFunc(const std::string& funcName, const std::string& para, Callback ready) {
  AdReadyCallback = std::move(ready);
  AdErrorCallback = nullptr;
  if (HasHost()) CallHost(funcName, AdIdArgs(para));
}

void AndroidControl::IsHasRewardVideo(bool& isAD) {
  (void)isAD;
  if (HasHost()) CallHost("hasRewardVideo");
}

void AndroidControl::CallQuitFunc() {
  if (HasHost()) CallHost("quit");
}
