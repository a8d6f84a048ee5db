// Storage: what the game writes stays for the next run. Each start is counted twice, in a file in
// the data directory and in the preferences; both counts are printed ("starts: file N,
// preferences M") and the background takes the count's colour.
//
// In the browser the data directory lives in IndexedDB and the preferences in localStorage, so the
// count goes up with every reload of the page. Natively it goes up with every start
// (try --data-dir DIR for a folder of your own).

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/app/app.h"
#include "engine/platform/platform.h"
#include "engine/platform/preferences.h"
#include "engine/runtime/camera.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

// One colour per start, repeating after six: a reload that did not keep the count shows the
// first colour again.
constexpr engine::Rgba kColours[] = {
    {0.90f, 0.30f, 0.25f, 1.0f}, {0.25f, 0.70f, 0.35f, 1.0f}, {0.25f, 0.45f, 0.90f, 1.0f},
    {0.95f, 0.80f, 0.20f, 1.0f}, {0.65f, 0.35f, 0.85f, 1.0f}, {0.20f, 0.80f, 0.80f, 1.0f},
};

int ReadCount(const std::string& path) {
  std::ifstream in(path);
  int count = 0;
  if (in >> count && count >= 0) return count;
  return 0;
}

bool WriteCount(const std::string& path, int count) {
  std::ofstream out(path, std::ios::trunc);
  out << count << "\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  engine::App app(argc, argv, "Unpark: storage");
  engine::Platform& platform = app.GetPlatform();

  int fileStarts = 0;
  if (platform.DataDirectory().empty()) {
    std::printf("no data directory: the file count is not kept\n");
  } else {
    const std::string path = platform.DataDirectory() + "/starts.txt";
    fileStarts = ReadCount(path) + 1;
    if (!WriteCount(path, fileStarts)) std::printf("cannot write %s\n", path.c_str());
    // Without this the browser would keep the file in memory only.
    platform.SyncDataDirectory();
  }
  engine::Preferences& prefs = platform.Prefs();
  const int prefStarts = prefs.GetInt("starts") + 1;
  prefs.SetInt("starts", prefStarts);
  std::printf("starts: file %d, preferences %d\n", fileStarts, prefStarts);

  engine::Node* cameraNode = app.GetEngine().GetScene().CreateNode("Camera");
  auto* camera = cameraNode->AddComponent<engine::Camera>();
  camera->backgroundColor = kColours[(fileStarts > 0 ? fileStarts - 1 : 0) % 6];
  return app.Run();
}
