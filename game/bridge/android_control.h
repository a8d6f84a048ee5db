#pragma once
// The bridge's link to the host application: it holds the notifications waiting for the host's
// answers (one slot per kind) and performs the host calls.
//
// "A host is present" is the platform's HasHost() of the engine the bridge is attached to
// (AndroidHelper attaches it at creation). Without a host, or before any engine is attached,
// every operation takes its off-host form: it does nothing, or reports success at once.
//
// Slots: each request overwrites the slots it uses. An advert request takes the completion,
// close and failure slots whole, so an answer runs only what the latest advert request left
// there: whatever an earlier, unanswered request registered is dropped, never run. A close,
// failure or skip ends its advert unwatched and empties the completion slot, so nothing is
// ever paid for it. Method names, arguments and answers are listed in docs/host-bridge.md.

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "game/bridge/callback.h"
#include "game/bridge/singleton.h"

class AndroidControl : public Singleton<AndroidControl> {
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

  /// A new advert request (rewarded or interstitial) takes the completion, close and failure
  /// slots whole; an interstitial passes no close or failure. A request still unanswered is
  /// superseded: its notifications are dropped, so a reward the host never answered cannot be
  /// paid by the answer to a later advert.
  void RegisterAdvert(Callback complete, Callback close = nullptr, Callback fail = nullptr);
  /// The host answered close, failure or skip: the advert ended unwatched, and no later
  /// "AdCompleteCallback" may pay for it, so its completion is emptied.
  void EndAdvertUnwatched() { AdCompleteCallback = nullptr; }

  /// The completion path: logs "AndroidControl call succ", then runs AdCompleteCallback and
  /// empties it after the notification returns.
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
};

/// The argument list of an advert request: an empty id is passed as no argument at all.
std::vector<engine::HostArg> AdIdArgs(const std::string& id);
