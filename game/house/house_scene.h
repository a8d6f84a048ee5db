#pragma once
// The house game's 3D scene: an island with four houses, each with its five level models, its
// second-building models and its decorations. It lives in the main scene for good, hidden (root
// scaled to 0, camera-and-light object "SheXiangJi" inactive) until the house page shows it.
//
// Layout of house node trans[i] (children by index):
//   0  the five level models, child k for house level k;
//   1  the decorations, child k for flag k of HData::otherNum, then a child "max" whose children
//      are the second-building models in purchase order;
//   2  the marker shown while the house is not built.
//
// While the scene is hidden its models hold no renderer or collider work: the node "Houses"
// (the island and the four house nodes, made from the template `content`) is inactive whenever
// the house camera is off, so the lot's frames do not pay for the house scene. Showing the camera activates it again,
// and every model shown pops in (HouseShow).

#include <array>
#include <cassert>
#include <string>

#include "engine/core/object.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
}
class HouseData;

class HouseScene : public engine::Component {
 public:
  /// The house scene of the main scene, set in Awake.
  static HouseScene* Instance;
  /// The HouseScene of the main scene, which always holds one: asserts it is there.
  static HouseScene& Get() {
    assert(Instance && "the main scene has no HouseScene");
    return *Instance;
  }

  /// Names of the four house nodes below the "Houses" holder, by house number.
  static constexpr std::array<const char*, 4> kHouseNames = {"House1", "House2", "House3", "House4"};

  /// Template of the island and the houses, made under the root in Awake as its child "Houses"
  /// (tools/content/houses.py writes it).
  std::string content = "Scene/House/Houses";
  /// The four house nodes, by house number (found by name in Awake).
  std::array<engine::Ref<engine::Node>, 4> trans;

  /// Shows the models that match GameManager's house record: the not-built marker while a
  /// house has no level, only the level model of its level, the second-building models up to
  /// houseTwoNum, and the decorations whose flags are set.
  void UpdateHouse();
  /// The same from a given record (the page and the tests use the game manager's).
  void UpdateHouse(const HouseData& data);

  /// Whether the scene is on screen: root scale not 0 and the house camera on.
  bool IsShown() const;
  /// Opens the house view the way the home page and the calendar do: UpdateHouse, the
  /// camera-and-light object shown, the main camera's object hidden, the root scaled to 1.
  void Show();
  /// Closes it the way the house page does: root scaled to 0, camera-and-light object hidden,
  /// the main camera's object shown.
  void Hide();

  /// The camera-and-light object "SheXiangJi".
  engine::Node* CameraAndLight() const { return cameraAndLight_.Get(); }
  /// The holder of the island and the houses; inactive while the house camera is off.
  engine::Node* Houses() const { return houses_.Get(); }

  /// Called by the house camera as it is switched on and off: the holder follows it.
  void SetContentActive(bool active);

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Node> cameraAndLight_;
  engine::Ref<engine::Node> houses_;
};
