// The sound manager: the pool of sources, the loop on source 0, the sound and vibration switches
// of the player's record, the clip table, and the shipped clips.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/silent_audio_system.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/audio/audio_manager.h"
#include "tests/support/main_scene.h"

namespace {

// The main scene's sound manager, its six pool sources (one on its node, five below it), and a
// clip of `seconds` per sound type.
class Sound : public ::testing::Test {
 protected:
  void Start(bool hasHost = false, float seconds = 1.0f) {
    game.reset();
    MainSceneOptions options;
    options.hasHost = hasHost;
    game = std::make_unique<MainScene>(options);
    manager = &game->Sound();
    for (int i = 0; i < kSoundTypeCount; ++i)
      manager->allClip[static_cast<size_t>(i)] =
          engine::AudioClip::Silence(seconds, 22050, std::string(SoundTypeName(static_cast<SoundType>(i))));
  }
  void TearDown() override { game.reset(); }

  PlayData& Data() { return game->Data(); }
  engine::AudioSource& Source(int i) { return *manager->audioSources[static_cast<size_t>(i)]; }
  // The clip each pool source plays now, by sound type name ("-" when it plays nothing).
  std::vector<std::string> Playing() {
    std::vector<std::string> out;
    for (size_t i = 0; i < manager->audioSources.size(); ++i) {
      engine::AudioSource& s = Source(static_cast<int>(i));
      out.push_back(s.IsPlaying() && s.Clip() ? s.Clip()->Name() : "-");
    }
    return out;
  }
  void Wait(float seconds) { game->RunFrames(static_cast<int>(seconds * 60.0f) + 1); }

  std::unique_ptr<MainScene> game;
  AudioManager* manager = nullptr;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(Sound, ThePoolIsTheActiveSourcesInHierarchyOrder) {
  Start();
  ASSERT_EQ(manager->audioSources.size(), 6u);
  EXPECT_EQ(&Source(0).GetNode(), &manager->GetNode());
  EXPECT_EQ(Source(2).GetNode().Name(), "Effect2");
  EXPECT_EQ(AudioManager::Instance, manager);

  // Taken again at creation, an inactive source stays out and a new one joins in order.
  engine::Scene& scene = game->Engine().GetScene();
  engine::Node* off = scene.CreateNode("Off", &manager->GetNode());
  off->SetActive(false);
  off->AddComponent<engine::AudioSource>();
  scene.CreateNode("Extra", &manager->GetNode())->AddComponent<engine::AudioSource>();
  manager->Awake();
  ASSERT_EQ(manager->audioSources.size(), 7u);
  EXPECT_EQ(Source(6).GetNode().Name(), "Extra");
}

TEST_F(Sound, NoPoolSourceLoopsAnEffect) {
  // The shipped scene's sources: an effect ends, on source 0 too.
  Start(false, 0.5f);
  for (size_t i = 0; i < manager->audioSources.size(); ++i) EXPECT_FALSE(Source(static_cast<int>(i)).Loop()) << i;
  manager->PlaySourceEffect(SoundType::CarHit);
  EXPECT_EQ(Playing(), (Names{"CarHit", "-", "-", "-", "-", "-"}));
  Wait(1.0f);
  EXPECT_EQ(Playing(), (Names{"-", "-", "-", "-", "-", "-"})) << "the first effect does not play for ever";

  // A source a scene set to loop is made an effect source at creation.
  Source(3).SetLoop(true);
  manager->Awake();
  EXPECT_FALSE(Source(3).Loop());
  // An effect given to a source that loops (set by hand, not by PlaySourceLoop) plays once.
  Source(0).SetLoop(true);
  manager->PlaySource(manager->allClip[static_cast<size_t>(SoundType::Win)]);
  EXPECT_FALSE(Source(0).Loop());
  Wait(1.0f);
  EXPECT_EQ(Playing(), (Names{"-", "-", "-", "-", "-", "-"}));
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
      {"sound on, vibration off", true, false, false, {"CarHit", "OnButtonClick", "-", "-", "-", "-"}, 0, 0},
      {"sound off, vibration on", false, true, false, {"-", "-", "-", "-", "-", "-"}, 0, 0},
      {"both on", true, true, false, {"CarHit", "OnButtonClick", "-", "-", "-", "-"}, 0, 0},
      {"both off", false, false, false, {"-", "-", "-", "-", "-", "-"}, 0, 0},
      {"vibration through the host", false, true, true, {"-", "-", "-", "-", "-", "-"}, 0, 2},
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
    EXPECT_EQ(game->Platform().Vibrations().size(), c.vibrations);
    size_t hostVibrations = 0;
    for (const auto& call : game->Platform().HostCalls()) hostVibrations += call.method == "setVibrator";
    EXPECT_EQ(hostVibrations, c.hostVibrations);
  }
}

TEST_F(Sound, WithEverySourceBusyANewEffectIsDropped) {
  Start(false, 1.0f);
  for (const SoundType t : {SoundType::CarDrift, SoundType::CarHit, SoundType::CarHorn, SoundType::Confetti,
                            SoundType::CarOver, SoundType::Woman, SoundType::Win})
    manager->PlaySourceEffect(t);
  EXPECT_EQ(Playing(), (Names{"CarDrift", "CarHit", "CarHorn", "Confetti", "CarOver", "Woman"}));
  // A finished source takes the next effect.
  Wait(1.1f);
  manager->PlaySourceEffect(SoundType::Win);
  EXPECT_EQ(Playing(), (Names{"Win", "-", "-", "-", "-", "-"}));
}

TEST_F(Sound, TheLoopRunsOnSourceZero) {
  Start(false, 0.5f);
  manager->PlaySourceEffect(SoundType::CarHit);
  manager->PlaySourceLoop(SoundType::Sea);
  // Whatever source 0 played stops; effects go to the others while the loop runs.
  EXPECT_EQ(Playing(), (Names{"Sea", "-", "-", "-", "-", "-"}));
  EXPECT_TRUE(Source(0).Loop());
  EXPECT_FALSE(Source(0).playOnAwake);
  manager->PlaySourceEffect(SoundType::CollectCoin);
  EXPECT_EQ(Playing(), (Names{"Sea", "CollectCoin", "-", "-", "-", "-"}));
  // Sound off does not stop the loop; closing the house page does.
  Data().SetIsSound(false);
  Wait(2.0f);
  EXPECT_EQ(Playing(), (Names{"Sea", "-", "-", "-", "-", "-"}));
  manager->StopSourceLoop();
  EXPECT_EQ(Playing(), (Names{"-", "-", "-", "-", "-", "-"}));
  EXPECT_FALSE(Source(0).Loop());
}

TEST_F(Sound, WithSoundOffTheLoopDoesNotStart) {
  Start();
  Data().SetIsSound(false);
  manager->PlaySourceLoop(SoundType::Sea);
  EXPECT_EQ(Playing(), (Names{"-", "-", "-", "-", "-", "-"}));
  EXPECT_FALSE(Source(0).Loop());
  manager->StopSourceLoop();
  Data().SetIsSound(true);
  manager->PlaySourceEffect(SoundType::Win);
  EXPECT_EQ(Playing(), (Names{"Win", "-", "-", "-", "-", "-"}));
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
