#pragma once
// What happens around a level, in one place. The component sits on the main scene's root node
// "LevelFlow" (first in the scene file) and owns the board of level events (LevelEvents) that the
// cars, the road and the pedestrian raise. It builds the player's level (the first one a frame
// after the scene starts, then lets the UI root push the home page) and decides what the events
// lead to:
//   a car counted out: when it was the level's last, the level is won;
//   won: "Level_out", the confetti, the payout owed, a key and the next level in one save, then
//        the skin page every fifth level, the chest page with three keys, else the won page
//        after 2 s with the win sound (the skin and chest pages hand over to the won page);
//   the pedestrian hit: the lost page;
//   restarted (restart, play again, on to the next level after a win), revived and skipped: the
//        lot rebuilt, put back or passed over.
// The pages ask for those last steps; the lot takes presses only while the panel stack says so
// (UIManager::LotTakesInput).

#include <cassert>
#include <memory>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "game/play/level_events.h"

class Car;

namespace engine {
class Image;
}

class LevelFlow : public engine::Component {
 public:
  /// The one level flow of the main scene, set in Awake.
  static inline LevelFlow* Instance = nullptr;
  /// The LevelFlow of the main scene, which always holds one: asserts it is there.
  static LevelFlow& Get() {
    assert(Instance && "the main scene has no LevelFlow");
    return *Instance;
  }

  /// Level images "Level/1" .. "Level/105"; later levels repeat them.
  static constexpr int kLevelImageCount = 105;
  /// The image number of a level: levels 1..105 show images 1..105, then the images repeat in
  /// the same order (105 -> 105, 106 -> 1, 210 -> 105, 211 -> 1). Levels below 1 count as 1.
  static int LevelImageIndex(int level);
  /// A level image given from outside (the headless driver's --level-image): while set, every
  /// LoadLevel builds it instead of "Level/<n>".
  static inline std::shared_ptr<const engine::Image> fixedLevelImage;

  /// The events of the lot; published as LevelEvents::Instance while this component lives.
  LevelEvents events;

  /// Publishes Instance and the events, and listens to the counts and the pedestrian.
  void Awake() override;
  /// A frame later: the player's level built (LoadLevel), then the UI root's first page.
  void Start() override;
  void OnDestroy() override;

  /// Builds the player's level: loads "Level/<LevelImageIndex(level)>" (or fixedLevelImage) and
  /// hands it to the level builder. A missing image is logged and nothing is built.
  void LoadLevel();

  /// Whether the current level is won and its next page is on its way (LoadScene::IsLevelWon):
  /// the lot must then be neither rebuilt nor skipped, or the win would be lost or paid twice.
  bool IsLevelWon() const;
  /// Clears the lot and builds the current level from its image again: a restart, play again
  /// after a loss, or the next level once a win has advanced it.
  void Rebuild();
  /// After a revive: every car back where it last rested (cars on the road keep their place),
  /// upright, and each pedestrian moved off a car that now stands on her way.
  void Revive();
  /// Passes over the current level: the lot cleared, the level number one up (saved), hints off,
  /// and the next level built a frame later. False, with nothing done, once the level is won.
  bool Skip();

 private:
  /// A car counted out: the win when it was the last.
  void CarPassed();
  /// The win recorded and the page that follows (see the file comment).
  void Won();
  /// The won page after 2 s, with the win sound.
  engine::Routine ShowWinPage();
};
