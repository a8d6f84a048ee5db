/*
 * Routes each named answer of the host to the notification waiting for it in AndroidControl. Awake
 * connects the platform in both directions: the bridge can call out, and answers come in through
 * Receive, which picks the method by name. The advert answers run a slot once and empty it, while
 * the message advert and the string receivers stay registered. OnDestroy undoes the connection
 * only if it is still this engine's.
 */
#include "game/bridge/android_helper.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/platform/platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "game/bridge/android_control.h"

namespace {

AndroidControl& Control() { return *AndroidControl::Instance(); }

// Runs a slot's notification, then empties the slot. A copy runs, because the notification may
// overwrite the slot while it runs; the emptying afterwards wins, as for the completion path.
void RunAndEmpty(Callback& slot) {
  // The slot lives inside the AndroidControl instance and is written again after the notification
  // returns, so a notification must not call AndroidControl::Depose().
  if (!slot) return;
  const Callback run = slot;
  run();
  slot = nullptr;
}

void RunKept(const Callback& slot) {
  if (!slot) return;
  const Callback run = slot;
  run();
}

void Deliver(const IndulgenceTimeCallback& receiver, const std::string& value) {
  if (!receiver) return;
  const IndulgenceTimeCallback run = receiver;
  run(value);
}

}  // namespace

void AndroidHelper::Awake() {
  // Only a scene root survives a scene load.
  if (GetNode().Parent()) engine::LogWarning("bridge", "AndroidHelper is not on a scene root: a scene load ends it");
  GetNode().SetPersistent(true);
  engine::Platform& platform = GetEngine().GetPlatform();
  Control().Attach(platform);
  // The platform may hold this handler longer than the component lives. The weak reference turns
  // an answer that comes after the component's end into no action.
  engine::Ref<AndroidHelper> self(this);
  platform.SetHostAnswer([self](const std::string& method, const std::string& argument) {
    if (AndroidHelper* helper = self.Get()) helper->Receive(method, argument);
  });
}

void AndroidHelper::OnDestroy() {
  engine::Platform& platform = GetEngine().GetPlatform();
  // If another engine's platform has been attached since, or none is attached, the bridge is no
  // longer this helper's to disconnect, and both the link and the answer handler are left alone.
  if (Control().AttachedPlatform() != &platform) return;
  Control().Detach(platform);
  platform.SetHostAnswer({});
}

// Names must match exactly, including case: "ADMessageCallBack" takes no argument, while
// "CallBackAdMessage" passes it on. A known name returns true even when its slot is empty and
// nothing runs.
bool AndroidHelper::Receive(const std::string& method, const std::string& argument) {
  if (method == "AdCompleteCallback") {
    AdCompleteCallback();
  } else if (method == "AdCloseCallback") {
    AdCloseCallback();
  } else if (method == "AdErrorCallback") {
    AdErrorCallback();
  } else if (method == "AdSkipCallback") {
    AdSkipCallback();
  } else if (method == "AdReadyCallback") {
    AdReadyCallback();
  } else if (method == "ADMessageCallBack") {
    ADMessageCallBack();
  } else if (method == "CallBackAdMessage") {
    CallBackAdMessage(argument);
  } else if (method == "CallBackIndulgenceTime") {
    CallBackIndulgenceTime(argument);
  } else if (method == "CallBackMaxPayEveryTime") {
    CallBackMaxPayEveryTime(argument);
  } else if (method == "CallBackPayBalanceOfMonth") {
    CallBackPayBalanceOfMonth(argument);
  } else {
    engine::LogWarning("bridge", "the host sent an unknown answer '" + method + "'; ignored");
    return false;
  }
  return true;
}

void AndroidHelper::AdCompleteCallback() { Control().RunCompletePath(); }

void AndroidHelper::AdCloseCallback() {
  // The completion goes before the close notification runs, not after. If that notification
  // requests another advert, the completion it registers is therefore still there when this method
  // returns.
  Control().EndAdvertUnwatched();
  RunAndEmpty(Control().AdCloseCallback);
}

void AndroidHelper::AdErrorCallback() {
  engine::LogInfo("bridge", "AndroidControl call Fail");
  Control().EndAdvertUnwatched();
  RunAndEmpty(Control().AdErrorCallback);
}

void AndroidHelper::AdSkipCallback() {
  engine::LogInfo("bridge", "AndroidControl call Fail");
  Control().EndAdvertUnwatched();
  RunAndEmpty(Control().AdSkipCallback);
}

void AndroidHelper::AdReadyCallback() { RunAndEmpty(Control().AdReadyCallback); }

void AndroidHelper::ADMessageCallBack() { RunKept(Control().AdMessageCallBack); }

void AndroidHelper::CallBackAdMessage(const std::string& message) {
  AndroidControl& control = Control();
  // Logged before the slot is run, because RunAndEmpty clears it and the line would then report
  // "null" for a request that had a receiver.
  engine::LogInfo("bridge", message + "??????" + (control.AdSetServerMessageback ? "Callback" : "null"));
  // Only whether the message is empty decides the outcome; its text is logged but not handed to
  // the notification. The slot of the outcome that did not happen keeps its content.
  if (!message.empty()) {
    RunAndEmpty(control.AdSetServerMessageback);
  } else {
    engine::LogInfo("bridge", "没有取到数据 执行弹广告");
    RunAndEmpty(control.AdSetServerMessagebackError);
    engine::LogInfo("bridge", "没有取到数据 执行结束");
  }
  engine::LogInfo("bridge", "执行回调" + message);
}

void AndroidHelper::CallBackIndulgenceTime(const std::string& time) {
  Deliver(Control().OnIndulgenceTimeCallback, time);
}

void AndroidHelper::CallBackMaxPayEveryTime(const std::string& price) {
  Deliver(Control().OnMaxPayEveryTimeCallBack, price);
}

void AndroidHelper::CallBackPayBalanceOfMonth(const std::string& price) {
  Deliver(Control().OnPayBalanceOfMonthCallBack, price);
}
