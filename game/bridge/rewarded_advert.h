#pragma once
// "Watch an advert for a reward": asks the host for a rewarded advert and, when it is watched to
// the end, calls a member of the object that asked, with the arguments given at the request.
//
//   ShowRewardedThen("gold_video", this, &WinPage::CoinGrant, entry_);
//
// The answer may come much later (after the page was left, or destroyed): the object is held
// weakly, so an answer for one that has gone runs nothing, and the arguments are the ones the
// request was made with. The advert rules are AdControl::ShowRwAd's: an answer runs only what the
// latest advert request registered, once; a close or a failure pays nothing (no notification is
// registered for them). Without a host the member runs before the call returns.

#include <string>
#include <tuple>
#include <utility>

#include "engine/core/object.h"
#include "game/bridge/ad_control.h"

/// Asks for the rewarded advert id ("point_video", "skip_video", ...) and, on completion, calls
/// (target->*member)(args...) if target still lives. args are copied now.
template <class T, class... Params, class... Args>
void ShowRewardedThen(const std::string& id, T* target, void (T::*member)(Params...), Args... args) {
  AdControl::Instance()->ShowRwAd(
      id,
      [self = engine::Ref<T>(target), member, bound = std::make_tuple(std::move(args)...)] {
        if (T* object = self.Get()) std::apply([&](const auto&... a) { (object->*member)(a...); }, bound);
      },
      nullptr, nullptr);
}
