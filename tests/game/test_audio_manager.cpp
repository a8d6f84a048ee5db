// The sound manager: the pool of sources, the loop on source 0, the sound and vibration switches
// of the player's record, the clip table, and the shipped clips.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/silent_audio_system.h"
#include "engine/core/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/engine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/audio/audio_components.h"
#include "game/audio/audio_manager.h"
#include "game/bridge/android_control.h"
#include "game/bridge/android_helper.h"
#include "game/core/game_manager.h"

namespace fs = std::filesystem;

namespace {

class Sound : public ::testing::Test {
 protected:
  // The manager with `sources` active sources below it (one more, inactive, is not in the
  // pool), the records in a fresh data directory, and a clip of `seconds` per sound type.
  void Start(bool hasHost = false, int sources = 3, float seconds = 1.0f) {
    eng.reset();
    AndroidControl::Depose();
    RegisterAudioComponents();
    dataDir = fs::temp_directory_path() / ("unpark_sound_" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    engine::HeadlessConfig config;
    config.dataDirectory = dataDir.string();
    config.hasHost = hasHost;
    platform = std::make_unique<engine::HeadlessPlatform>(config);
    eng = std::make_unique<engine::Engine>(*platform, "assets");
    eng->SetAudio(&audio);
    engine::SetLogQuiet(true);
    engine::Scene& scene = eng->GetScene();
    scene.CreateNode("AndroidHelper")->AddComponent<AndroidHelper>();
    game = scene.CreateNode("GameManager")->AddComponent<GameManager>();

    engine::Node* holder = scene.CreateNode("AudioManager");
    holder->SetActive(false);
    holder->AddComponent<engine::AudioSource>();
    for (int i = 1; i < sources; ++i)
      scene.CreateNode("Source" + std::to_string(i), holder)->AddComponent<engine::AudioSource>();
    engine::Node* off = scene.CreateNode("Off", holder);
    off->SetActive(false);
    off->AddComponent<engine::AudioSource>();
    manager = holder->AddComponent<AudioManager>();
    holder->SetActive(true);
    eng->Frame();  // Start: the clip table

    for (int i = 0; i < kSoundTypeCount; ++i)
      manager->allClip[static_cast<size_t>(i)] =
          engine::AudioClip::Silence(seconds, 22050, std::string(SoundTypeName(static_cast<SoundType>(i))));
  }
  void TearDown() override {
    eng.reset();
    engine::SetLogQuiet(false);
    AndroidControl::Depose();
    fs::remove_all(dataDir);
  }

  PlayData& Data() { return game->data; }
  engine::AudioSource& Source(int i) { return *manager->audioSources[static_cast<size_t>(i)]; }
  const engine::AudioClip* Clip(SoundType t) { return manager->allClip[static_cast<size_t>(t)].get(); }
  // The clip each pool source plays now, by sound type name ("-" when it plays nothing).
  std::vector<std::string> Playing() {
    std::vector<std::string> out;
    for (size_t i = 0; i < manager->audioSources.size(); ++i) {
      engine::AudioSource& s = Source(static_cast<int>(i));
      out.push_back(s.IsPlaying() && s.Clip() ? s.Clip()->Name() : "-");
    }
    return out;
  }
  void Wait(float seconds) { eng->RunFrames(static_cast<int>(seconds * 60.0f) + 1); }

  fs::path dataDir;
  engine::SilentAudioSystem audio;
  std::unique_ptr<engine::HeadlessPlatform> platform;
  std::unique_ptr<engine::Engine> eng;
  GameManager* game = nullptr;
  AudioManager* manager = nullptr;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(Sound, ThePoolIsTheActiveSourcesInHierarchyOrder) {
  Start();
  ASSERT_EQ(manager->audioSources.size(), 3u);
  EXPECT_EQ(&Source(0).GetNode(), &manager->GetNode());
  EXPECT_EQ(Source(2).GetNode().Name(), "Source2");
  EXPECT_EQ(AudioManager::Instance, manager);
}

TEST_F(Sound, SwitchesDecideSoundAndVibration) {
  struct Case {
    const char* name;
    bool sound, shock, hasHost;
    Names playing;
    size_t vibrations;  // through the platform, without a host
    size_t hostVibrations;
  };
  const Case cases[] = {
      {"sound on, vibration off", true, false, false, {"CarHit", "OnButtonClick", "-"}, 0, 0},
      {"sound off, vibration on", false, true, false, {"-", "-", "-"}, 0, 0},
      {"both on", true, true, false, {"CarHit", "OnButtonClick", "-"}, 0, 0},
      {"both off", false, false, false, {"-", "-", "-"}, 0, 0},
      {"vibration through the host", false, true, true, {"-", "-", "-"}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.hasHost);
    Data().SetIsSound(c.sound);
    Data().SetIsShock(c.shock);
    std::vector<SoundType> asked;
    manager->onEffectRequest = [&](SoundType t) { asked.push_back(t); };
    manager->PlaySourceEffect(SoundType::CarHit);
    manager->PlaySourceEffect(SoundType::OnButtonClick);
    EXPECT_EQ(Playing(), c.playing);
    EXPECT_EQ(asked, (std::vector<SoundType>{SoundType::CarHit, SoundType::OnButtonClick}));
    EXPECT_EQ(platform->Vibrations().size(), c.vibrations);
    size_t hostVibrations = 0;
    for (const auto& call : platform->HostCalls()) hostVibrations += call.method == "setVibrator";
    EXPECT_EQ(hostVibrations, c.hostVibrations);
  }
}

TEST_F(Sound, WithEverySourceBusyANewEffectIsDropped) {
  Start(false, 2, 1.0f);
  manager->PlaySourceEffect(SoundType::CarDrift);
  manager->PlaySourceEffect(SoundType::CarHit);
  manager->PlaySourceEffect(SoundType::Win);
  EXPECT_EQ(Playing(), (Names{"CarDrift", "CarHit"}));
  // A finished source takes the next effect.
  Wait(1.1f);
  manager->PlaySourceEffect(SoundType::Win);
  EXPECT_EQ(Playing(), (Names{"Win", "-"}));
}

TEST_F(Sound, TheLoopRunsOnSourceZero) {
  Start(false, 3, 0.5f);
  manager->PlaySourceEffect(SoundType::CarHit);
  manager->PlaySourceLoop(SoundType::Sea);
  // Whatever source 0 played stops; effects go to the others while the loop runs.
  EXPECT_EQ(Playing(), (Names{"Sea", "-", "-"}));
  EXPECT_TRUE(Source(0).Loop());
  EXPECT_FALSE(Source(0).playOnAwake);
  manager->PlaySourceEffect(SoundType::CollectCoin);
  EXPECT_EQ(Playing(), (Names{"Sea", "CollectCoin", "-"}));
  // Sound off does not stop the loop; closing the house page does.
  Data().SetIsSound(false);
  Wait(2.0f);
  EXPECT_EQ(Playing(), (Names{"Sea", "-", "-"}));
  manager->StopSourceLoop();
  EXPECT_EQ(Playing(), (Names{"-", "-", "-"}));
  EXPECT_FALSE(Source(0).Loop());
}

TEST_F(Sound, WithSoundOffTheLoopDoesNotStart) {
  Start();
  Data().SetIsSound(false);
  manager->PlaySourceLoop(SoundType::Sea);
  EXPECT_EQ(Playing(), (Names{"-", "-", "-"}));
  EXPECT_FALSE(Source(0).Loop());
  manager->StopSourceLoop();
  Data().SetIsSound(true);
  manager->PlaySourceEffect(SoundType::Win);
  EXPECT_EQ(Playing(), (Names{"Win", "-", "-"}));
}

TEST_F(Sound, SoundTypesAndTheirClips) {
  Start();
  const AudioManager fresh;
  const std::vector<std::string> paths = fresh.ClipPaths();
  ASSERT_EQ(paths.size(), static_cast<size_t>(kSoundTypeCount));
  for (int i = 0; i < kSoundTypeCount; ++i) {
    const auto type = static_cast<SoundType>(i);
    SCOPED_TRACE(std::string(SoundTypeName(type)));
    EXPECT_EQ(SoundTypeFromName(SoundTypeName(type)), type);
    // Each field defaults to the clip named after its type.
    EXPECT_EQ(paths[static_cast<size_t>(i)], "Sound/" + std::string(SoundTypeName(type)));
  }
  EXPECT_EQ(static_cast<int>(SoundType::CollectCoin), 13);
  EXPECT_EQ(SoundTypeName(SoundType::CarEnginel), "CarEnginel");
}

TEST(ShippedSound, EverySoundTypeHasAClipThatDecodes) {
  engine::AssetDatabase assets("assets");
  engine::SilentAudioSystem audio;
  for (const std::string& path : AudioManager().ClipPaths()) {
    SCOPED_TRACE(path);
    const auto clip = audio.LoadClip(assets, path);
    ASSERT_TRUE(clip) << assets.LastError();
    EXPECT_GT(clip->Length(), 0.05);
  }
  // The sea is the house page's background loop; the effects are short.
  EXPECT_GT(audio.LoadClip(assets, "Sound/Sea")->Length(), 2.0);
}
