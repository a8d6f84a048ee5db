// The camera's projection: the space convention seen through a top-down camera, and the round
// trip world -> screen -> ray through the point, for a table of cameras and points.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

struct CameraFixture : ::testing::Test {
  HeadlessConfig Config() {
    HeadlessConfig c;
    // Fixes the numbers the tests expect: the screen centre is (540, 960) and the top edge is y =
    // 1920.
    c.screenSize = {1080.0f, 1920.0f};
    return c;
  }
  // Declared before engine because members are built in this order and destroyed in reverse: the
  // engine is constructed from the platform.
  HeadlessPlatform platform{Config()};
  Engine engine{platform, "assets"};
  // Angles and field of view are in degrees. Each call adds another node to the same scene, so a
  // test that makes several cameras has them side by side.
  Camera* MakeCamera(Vec3 position, Vec3 euler, float fov = 60.0f) {
    Node* node = engine.GetScene().CreateNode("Camera");
    node->GetTransform().SetPosition(position);
    node->GetTransform().SetEulerAngles(euler);
    auto* camera = node->AddComponent<Camera>();
    camera->fieldOfView = fov;
    return camera;
  }
};

// Subtracts the part of the offset that runs along the ray, which needs a direction of length 1.
// With origin 0, direction (0,0,1) and p (3,0,5), that part is (0,0,5) and the distance is 3. It
// measures to the whole line, so a point behind the origin also counts as near.
float DistanceToRay(const Ray& ray, Vec3 p) {
  const Vec3 along = ray.direction * glm::dot(p - ray.origin, ray.direction);
  return glm::length(p - ray.origin - along);
}

}  // namespace

TEST_F(CameraFixture, TopDownCameraShowsPlusXRightAndPlusZUp) {
  Camera* camera = MakeCamera({0.0f, 20.0f, 0.0f}, {90.0f, 0.0f, 0.0f});
  const Vec3 centre = camera->WorldToScreenPoint({0.0f, 0.0f, 0.0f});
  EXPECT_NEAR(centre.x, 540.0f, 0.01f);
  EXPECT_NEAR(centre.y, 960.0f, 0.01f);
  EXPECT_NEAR(centre.z, 20.0f, 1e-3f) << "z is the distance in front of the camera";

  const Vec3 right = camera->WorldToScreenPoint({1.0f, 0.0f, 0.0f});
  const Vec3 up = camera->WorldToScreenPoint({0.0f, 0.0f, 1.0f});
  EXPECT_GT(right.x, centre.x + 10.0f);
  EXPECT_NEAR(right.y, centre.y, 0.01f);
  // Screen y grows upwards: the point further along +Z must have the larger y.
  EXPECT_GT(up.y, centre.y + 10.0f);
  EXPECT_NEAR(up.x, centre.x, 0.01f);

  // Vertical field of view: a point at the top edge of the view lies tan(fov/2) * distance away.
  const Vec3 top = camera->WorldToScreenPoint({0.0f, 0.0f, 20.0f * std::tan(glm::radians(30.0f))});
  // The point lies 20 * tan(30°), about 11.55 units, from the centre, and that must map to half
  // the screen height: 960 + 960 = 1920.
  EXPECT_NEAR(top.y, 1920.0f, 0.05f);
  const Ray ray = camera->ScreenPointToRay({540.0f, 960.0f});
  EXPECT_NEAR(ray.direction.y, -1.0f, 1e-5f);
  EXPECT_NEAR(ray.origin.y, 20.0f - camera->nearClip, 1e-4f) << "rays start on the near plane";
}

TEST_F(CameraFixture, ScreenPointToRayPassesBackThroughTheWorldPoint) {
  struct Case {
    Vec3 position, euler;
    float fov;
  };
  const Case cameras[] = {
      {{0.0f, 20.0f, 0.0f}, {90.0f, 0.0f, 0.0f}, 60.0f},     // the lot camera, straight down
      {{3.0f, 12.0f, -14.0f}, {40.0f, 0.0f, 0.0f}, 45.0f},   // tilted
      {{-5.0f, 4.0f, 2.0f}, {15.0f, 135.0f, 10.0f}, 70.0f},  // yawed and rolled
  };
  const Vec3 points[] = {
      {0.0f, 0.0f, 0.0f}, {2.5f, 0.0f, -3.0f}, {-4.0f, 1.0f, 6.0f}, {1.0f, 0.5f, 1.0f}, {-1.5f, -0.5f, -2.0f}};
  for (const Case& c : cameras) {
    Camera* camera = MakeCamera(c.position, c.euler, c.fov);
    int ahead = 0;
    for (const Vec3& world : points) {
      const Vec3 screen = camera->WorldToScreenPoint(world);
      if (screen.z <= camera->nearClip) continue;  // behind the camera: no screen point
      ++ahead;
      const Ray ray = camera->ScreenPointToRay(Vec2(screen));
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      // The tolerance grows with the distance, since a small error in screen position spreads with
      // depth: 0.02 units are allowed at 20 units away.
      EXPECT_LT(DistanceToRay(ray, world), 1e-3f * screen.z)
          << "camera at " << c.position.x << "," << c.position.y << "," << c.position.z << " point " << world.x << ","
          << world.y << "," << world.z;
      // Needed beside the distance check, which a ray pointing the opposite way would pass too.
      EXPECT_GT(glm::dot(world - ray.origin, ray.direction), 0.0f) << "the point lies ahead on the ray";
    }
    // Without this, a camera with the points behind it would skip them all and pass untested.
    EXPECT_GE(ahead, 3) << "the table should keep most points in front of each camera";
    camera->GetNode().SetActive(false);
  }
}

TEST_F(CameraFixture, TheFirstEnabledCameraIsMain) {
  Camera* first = MakeCamera({0.0f, 10.0f, 0.0f}, {90.0f, 0.0f, 0.0f});
  Camera* second = MakeCamera({0.0f, 5.0f, 0.0f}, {90.0f, 0.0f, 0.0f});
  EXPECT_EQ(engine.MainCamera(), first);
  // Deactivating the node is enough, although the camera component itself is not touched.
  first->GetNode().SetActive(false);
  EXPECT_EQ(engine.MainCamera(), second);
}
