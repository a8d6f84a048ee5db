/*
 * Sets up AdmManager and FbManager together, and reports an advert ready when either of them has
 * one.
 */
#include "game/bridge/ad_manager.h"

void AdManager::OnCreated() {
  AdmManager::Instance();
  FbManager::Instance();
}

bool AdManager::isReadyRwAd() const {
  return AdmManager::Instance()->isReadyRwAd() || FbManager::Instance()->isReadyRwAd();
}

bool AdManager::isReadyIntAd() const {
  return AdmManager::Instance()->isReadyIntAd() || FbManager::Instance()->isReadyIntAd();
}
