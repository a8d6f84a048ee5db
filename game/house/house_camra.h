#pragma once
// The house camera: one finger (or the mouse) drags it sideways between two bounds, two fingers
// pinch and the mouse wheel zoom it, and its view narrows from 40 to 30 degrees while the house
// page's down panel is up. Every time it is switched on (each time the house view opens) it goes
// back to where it started with a 40 degree view.
//
// A drag moves the camera's local x by the pointer's movement in pixels times panSpeed, clamped
// to [panMin, panMax]; a drag that began over the page's widgets does not pan. The first frame of a
// pan with the down panel up sends the panel down (HousePage::ChangeHouseDown(false) through the
// panel manager). The field of view eases towards (isOn ? 30 : 40) times the zoom, zoom held in
// [zoomMin, zoomMax]: a pinch scales it by the ratio of the fingers' distances, the wheel by
// wheelStep per notch.

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
}

class HouseCamra : public engine::Component {
 public:
  /// The house camera, set in Awake; the house page projects its tips with it.
  static engine::Camera* houseCamera;
  /// True while the house page's down panel is up (set by HousePage::ChangeHouseDown).
  static bool isOn;

  /// Field of view with the down panel down and up, degrees.
  float wideFov = 40.0f;
  float narrowFov = 30.0f;
  /// Local x the camera pans between, world units (the scene's houses sit inside it).
  float panMin = 30.0f;
  float panMax = 70.0f;
  /// World units of pan per pixel of drag.
  float panSpeed = 0.05f;
  /// Bounds of the zoom factor on the field of view: below 1 zooms in.
  float zoomMin = 0.6f;
  float zoomMax = 1.2f;
  /// Zoom factor per wheel notch towards the user (zooming in), typical 0.9.
  float wheelStep = 0.9f;

  /// The target field of view, degrees.
  float Fov() const { return fov; }
  /// The zoom factor on the target field of view, 1 when the view opens.
  float Zoom() const { return zoom_; }
  /// The local position the camera returns to when switched on.
  engine::Vec3 OrignPos() const { return orignPos; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Pan();
  void ZoomByInput();

  engine::Camera* camera_ = nullptr;
  engine::Vec3 orignPos{0.0f};
  engine::Vec3 lastPos{0.0f};
  float fov = 40.0f;
  float zoom_ = 1.0f;
  // Whether the pointer went down over the page's widgets: that drag does not pan.
  bool dragFromUi_ = false;
  // Finger distance of the last frame of a pinch, pixels; 0 when no pinch runs.
  float pinchDistance_ = 0.0f;
};
