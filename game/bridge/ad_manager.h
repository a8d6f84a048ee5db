#pragma once
// The in-process advert layer. This build links no advert network into the game: the host
// application serves every advert (AdControl), so these managers report nothing ready and do
// nothing. They exist so that AdControl::Init() sets up the same objects on every platform, and
// so that an in-process network can be linked in behind them later.

#include "game/bridge/singleton.h"

/// The first in-process network; nothing is ever ready.
class AdmManager : public Singleton<AdmManager> {
 public:
  /// One advert's description as such a network would report it; nothing fills it here.
  struct AdmAdInfo {
    int m_adVal = 0;
    int m_adTp = 0;
    int m_adPara = 0;
  };

  /// Whether a rewarded video is loaded: always false, no network is linked.
  bool isReadyRwAd() const { return false; }
  /// Whether an interstitial is loaded: always false.
  bool isReadyIntAd() const { return false; }
};

/// The second in-process network; nothing is ever ready.
class FbManager : public Singleton<FbManager> {
 public:
  /// The same record as the first network's.
  using AdmAdInfo = AdmManager::AdmAdInfo;

  bool isReadyRwAd() const { return false; }
  bool isReadyIntAd() const { return false; }
};

/// The front of the in-process layer: setting it up makes both network managers.
class AdManager : public Singleton<AdManager> {
 public:
  /// Makes the AdmManager and FbManager instances.
  void OnCreated() override;

  /// Whether any in-process network has a rewarded video ready.
  bool isReadyRwAd() const;
  /// Whether any in-process network has an interstitial ready.
  bool isReadyIntAd() const;
};
