/*
 * Turns game requests into named host calls and keeps the notifications that the host's answers
 * run later. The request methods build an argument list for CallHost, which shows it to onCall and
 * sends it only when a host is present. No call waits for a result: AndroidHelper runs the slots
 * when an answer arrives.
 */
#include "game/bridge/android_control.h"

#include "engine/core/log.h"

using engine::HostArg;

std::vector<HostArg> AdIdArgs(const std::string& id) {
  if (id.empty()) return {};
  return {HostArg::Of(id)};
}

// The host's presence is read once, so onCall and the send agree on it. onCall runs first and must
// not detach the platform, because platform_ is then used without another check.
void AndroidControl::CallHost(const std::string& method, const std::vector<HostArg>& args) {
  const bool sent = HasHost();
  if (onCall) onCall(method, args, sent);
  if (sent) platform_->CallHost(method, args);
}

// An argument left out empties its slot, so an older close or failure cannot answer for this
// advert. AdSkipCallback is not touched.
void AndroidControl::RegisterAdvert(Callback complete, Callback close, Callback fail) {
  AdCompleteCallback = std::move(complete);
  AdCloseCallback = std::move(close);
  AdErrorCallback = std::move(fail);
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
  CallHost("GetExtraParams", {HostArg::Of(positionName)});
}

void AndroidControl::CallAndroidLevelStatisticsFunc(const std::string& id, const std::string& lv) {
  CallHost("levelStatistics", {HostArg::Of(id), HostArg::Of(lv)});
}

void AndroidControl::CallAndroidEventStatisticsFunc(const std::string& id, const std::string& value) {
  CallHost("eventStatistics", {HostArg::Of(id), HostArg::Of(value)});
}

void AndroidControl::CallAndroidStartMissionFunc(const std::string& funcName, const std::string& para) {
  CallHost(funcName, {HostArg::Of(para)});
}

void AndroidControl::CallAndroidEndMissionFunc(const std::string& funcName, const std::string& para, bool isWin,
                                               const std::string& failPara) {
  CallHost(funcName, {HostArg::Of(para), HostArg::Of(isWin), HostArg::Of(failPara)});
}

void AndroidControl::CallAndroidUseToolsFunc(const std::string& funcName, const std::string& para) {
  CallHost(funcName, {HostArg::Of(para)});
}

void AndroidControl::CallAndroidSkipMarketFunc(const std::string& funcName) { CallHost(funcName); }

// Both slots change before the call goes out, so an answer finds them set. The completion and
// close slots keep what they hold.
void AndroidControl::CallAndroidFunc(const std::string& funcName, const std::string& para, Callback ready) {
  AdReadyCallback = std::move(ready);
  AdErrorCallback = nullptr;
  CallHost(funcName, AdIdArgs(para));
}

void AndroidControl::IsHasRewardVideo(bool& isAD) {
  (void)isAD;
  CallHost("hasRewardVideo");
}

void AndroidControl::CallQuitFunc() { CallHost("quit"); }
