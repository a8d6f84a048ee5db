#pragma once
// The facade every page calls for adverts, statistics, vibration and quitting
// (AdControl::Instance()->ShowRwAd(...)). Each operation stores its notifications in the slots
// of AndroidControl first, on every platform, then calls the host method and returns without
// waiting; without a host the call is not sent (the driver's report still lists it) and the
// operation does nothing more or reports success at once (a rewarded advert then grants its
// reward before the call returns).
//
// Rewards belong in `complete` only: a host answers "AdCompleteCallback" for an advert watched
// to the end, "AdCloseCallback" when it was closed and "AdErrorCallback" when it failed.

#include <functional>
#include <string>

#include "game/bridge/android_control.h"
#include "game/bridge/callback.h"
#include "game/bridge/singleton.h"

/// Two flags about the advert state, read and written through AdControl.
class AdModels {
 public:
  bool IsLoad() const { return m_IsLoad; }
  void SetIsLoad(bool value) { m_IsLoad = value; }
  bool IsShow() const { return m_IsShow; }
  void SetIsShow(bool value) { m_IsShow = value; }

 private:
  bool m_IsLoad = false;
  bool m_IsShow = false;
};

class AdControl : public Singleton<AdControl> {
 public:
  /// Sets the advert state up once: the flags, then the in-process advert layer.
  void Init();

  /// A rewarded video (ids such as "point_video", "skip_video"): complete, close and fail go to
  /// their slots, replacing whatever an earlier advert request left there; without a host the
  /// completion path runs at once.
  void ShowRwAd(const std::string& id, Callback complete, Callback close, Callback fail);
  /// An interstitial ("restart_game", "level_win"): succ takes the completion slot (an empty
  /// succ empties it) and the close and failure slots are emptied, so a rewarded advert still
  /// unanswered can no longer pay; fail is not used. Logs "qweqwe1" afterwards on every platform.
  void ShowIntAd(const std::string& id, Callback succ, Callback fail);
  /// An interstitial through the host's second form: slots as ShowRwAd.
  void ShowInterstitial(const std::string& id, Callback complete, Callback close, Callback fail);
  /// A splash advert; slots as ShowIntAd, without its log line.
  void ShowSplashAd(const std::string& id, Callback succ, Callback fail);
  void ShowBanner();
  void ShowSplash();
  void HideMessageAd();
  /// The vibration feedback: the host's "setVibrator"; without a host nothing happens (the host
  /// owns the vibration pattern).
  void Vibrate();
  /// Asks the host to quit; without a host nothing happens.
  void Exit();
  /// Statistics events ("house", "Level_in" with the level number as decimal text).
  /// Sees every statistics event the game sends, host or not (the headless driver's report).
  std::function<void(const std::string& event, const std::string& value)> onStatistic;
  void SendUMengMsg(const std::string& msg);
  void SendUMengMsg(const std::string& msg, const std::string& num);
  void SendEvent(const std::string& id);
  void SendEvent(const std::string& id, const std::string& value);
  /// The server's extra parameters for a position; without a host succ runs at once.
  void GetServerMessage(const std::string& poisitonName, Callback succ, Callback fail);
  /// Registers the receiver of the anti-addiction play time and asks the host for it.
  void GetIndulgenceTime(IndulgenceTimeCallback callback);
  /// Registers the receivers of the two payment limits (no host call).
  void SetPayOfMonthCallBack(IndulgenceTimeCallback maxPayEveryTime, IndulgenceTimeCallback balanceOfMonth);
  /// A message advert at (x, y) in the host's density-independent pixels.
  void ShowMessageAdWithDP(const std::string& id, Callback callback, int x, int y);
  void SetMessageAdSize(int width, int higth);

  bool getAdIsLoad() const { return m_AdInfo.IsLoad(); }
  void setAdIsLoad(bool value) { m_AdInfo.SetIsLoad(value); }
  bool getAdIsShow() const { return m_AdInfo.IsShow(); }
  void setAdIsShow(bool value) { m_AdInfo.SetIsShow(value); }
  /// Whether Init() has run, and whether it set the in-process layer up.
  bool IsInit() const { return m_IsInit; }
  bool IsAdInit() const { return m_IsAdInit; }

 private:
  static AndroidControl& Control() { return *AndroidControl::Instance(); }

  AdModels m_AdInfo;
  bool m_IsInit = false;
  bool m_IsAdInit = false;
};
