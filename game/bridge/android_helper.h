#pragma once
// The receiver of the host's answers: a component on a scene object that survives scene loads
// (the main scene's root "AndroidHelper"), so the host can answer during and after a scene
// change. At creation it attaches the bridge to this engine's platform and takes the platform's
// host answers, which the engine delivers on the main thread; each answer is one of the methods
// below, called by its name.

#include <string>

#include "engine/scene/component.h"

class AndroidHelper : public engine::Component {
 public:
  /// Marks its root to survive scene loads, attaches the bridge and takes the host's answers.
  void Awake() override;
  /// Detaches the bridge when it is still attached to this engine.
  void OnDestroy() override;

  /// Runs the answer named method with its argument (empty for the answers that take none).
  /// Returns false (logged) for a name that is not an answer.
  bool Receive(const std::string& method, const std::string& argument);

  /// "AdCompleteCallback": the completion path.
  void AdCompleteCallback();
  /// "AdCloseCallback": the advert ended unwatched (its completion is emptied); runs and empties
  /// the close slot.
  void AdCloseCallback();
  /// "AdErrorCallback": logs "AndroidControl call Fail"; the advert ended unwatched; runs and
  /// empties the failure slot.
  void AdErrorCallback();
  /// "AdSkipCallback": logs "AndroidControl call Fail"; the advert ended unwatched; runs and
  /// empties the skip slot.
  void AdSkipCallback();
  /// "AdReadyCallback": runs and empties the ready slot.
  void AdReadyCallback();
  /// "ADMessageCallBack": runs the message advert slot, which keeps its notification.
  void ADMessageCallBack();
  /// "CallBackAdMessage": the server-message answer; an empty message is the failure.
  void CallBackAdMessage(const std::string& message);
  /// "CallBackIndulgenceTime", "CallBackMaxPayEveryTime", "CallBackPayBalanceOfMonth": hand the
  /// string unchanged to their receivers, which stay registered.
  void CallBackIndulgenceTime(const std::string& time);
  void CallBackMaxPayEveryTime(const std::string& price);
  void CallBackPayBalanceOfMonth(const std::string& price);
};
