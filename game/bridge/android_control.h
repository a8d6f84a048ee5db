#pragma once
// The bridge's link to the host application: it holds the notifications waiting for the host's
// answers (one slot per kind) and performs the host calls.
//
// "A host is present" is the platform's HasHost() of the engine the bridge is attached to
// (AndroidHelper attaches it at creation). Without a host, or before any engine is attached,
// every operation takes its off-host form: it does nothing, or reports success at once.
//
// Slots: each request overwrites the slots it uses; an answer runs whatever its slot holds at
// that moment, so an answer is never tied to one request. Method names, arguments and answers
// are listed in docs/host-bridge.md.

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "game/bridge/callback.h"
#include "game/bridge/controls_base.h"

class AndroidControl : public ControlsBase<AndroidControl> {
 public:
  using Callback = ::Callback;
  using IndulgenceTimeCallback = ::IndulgenceTimeCallback;

  /// Message advert notification; an answer runs it and keeps it.
  Callback AdMessageCallBack;
  bool m_IsInit = false;
  /// Receivers of the anti-addiction play time and of the two payment limits.
  IndulgenceTimeCallback OnIndulgenceTimeCallback;
  IndulgenceTimeCallback OnMaxPayEveryTimeCallBack;
  IndulgenceTimeCallback OnPayBalanceOfMonthCallBack;
  /// Advert watched to the end, or interstitial shown.
  Callback AdCompleteCallback;
  /// An interstitial's completion waiting behind a rewarded advert still pending (see
  /// RegisterInterstitial); the completion path runs it once AdCompleteCallback is empty.
  Callback IntAdCompleteCallback;
  /// Advert skipped; no operation registers it.
  Callback AdSkipCallback;
  /// Advert closed by the player.
  Callback AdCloseCallback;
  /// Advert could not be shown.
  Callback AdErrorCallback;
  /// Host ready.
  Callback AdReadyCallback;
  /// Success and failure of the server-message request.
  Callback AdSetServerMessageback;
  Callback AdSetServerMessagebackError;

  /// Connects the bridge to the platform of a running engine (the host channel lives there).
  void Attach(engine::Platform& platform) { platform_ = &platform; }
  /// Disconnects it, when platform is still the attached one.
  void Detach(const engine::Platform& platform) {
    if (platform_ == &platform) platform_ = nullptr;
  }
  /// The attached platform, or null.
  engine::Platform* AttachedPlatform() const { return platform_; }
  /// Whether a host application surrounds the game.
  bool HasHost() const { return platform_ && platform_->HasHost(); }
  /// Sees every host call the game makes, sent or not (the headless driver's report).
  std::function<void(const std::string& method, const std::vector<engine::HostArg>& args, bool sent)> onCall;
  /// Calls a host method by name and returns without waiting. Without a host nothing is sent,
  /// but onCall still sees the call (marked not sent).
  void CallHost(const std::string& method, const std::vector<engine::HostArg>& args = {});

  /// A rewarded advert's notifications into their slots. With a host the reward is then pending
  /// until the host answers (complete, close, fail or skip).
  void RegisterRewarded(Callback complete, Callback close, Callback fail);
  /// An interstitial's completion. It replaces the completion slot like any request, except
  /// while a reward is pending: then it waits in IntAdCompleteCallback, so that the reward the
  /// player is watching for is still granted when the host answers.
  void RegisterInterstitial(Callback succ);
  /// Whether a rewarded advert went to the host and is not answered yet.
  bool RewardPending() const { return rewardPending_; }
  /// The host answered close, fail or skip: the advert on screen has ended.
  void EndPendingReward() { rewardPending_ = false; }

  /// The completion path: logs "AndroidControl call succ", ends a pending reward, then runs
  /// AdCompleteCallback (or, when that is empty, a waiting IntAdCompleteCallback) and empties
  /// that slot after the notification returns.
  void RunCompletePath();

  /// Asks the host for the server's extra parameters of a position (no answer is registered).
  void SetExcString(const std::string& positionName);
  /// Statistics: a level event ("levelStatistics") and a plain event ("eventStatistics").
  void CallAndroidLevelStatisticsFunc(const std::string& id, const std::string& lv);
  void CallAndroidEventStatisticsFunc(const std::string& id, const std::string& value);
  /// Mission statistics and tool use, sent to the host method funcName.
  void CallAndroidStartMissionFunc(const std::string& funcName, const std::string& para);
  void CallAndroidEndMissionFunc(const std::string& funcName, const std::string& para, bool isWin,
                                 const std::string& failPara);
  void CallAndroidUseToolsFunc(const std::string& funcName, const std::string& para);
  /// Opens the store page through the host method funcName.
  void CallAndroidSkipMarketFunc(const std::string& funcName);
  /// A general host call; ready answers "AdReadyCallback". Empties AdErrorCallback.
  void CallAndroidFunc(const std::string& funcName, const std::string& para, Callback ready);
  /// Asks the host whether a rewarded video is loaded. The host channel carries no return value,
  /// so isAD is left unchanged on every platform (see docs/host-bridge.md).
  void IsHasRewardVideo(bool& isAD);
  /// Asks the host to quit.
  void CallQuitFunc();

 private:
  engine::Platform* platform_ = nullptr;
  bool rewardPending_ = false;
};

/// The argument list of an advert request: an empty id is passed as no argument at all.
std::vector<engine::HostArg> AdIdArgs(const std::string& id);
