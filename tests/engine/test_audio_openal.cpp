// The OpenAL backend on OpenAL Soft's wave driver: the mix goes to a WAV file instead of a sound
// card, so the tests hear what the device would have played.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/openal/openal_audio_system.h"
#include "engine/audio/silent_audio_system.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

const std::filesystem::path kDir =
    std::filesystem::temp_directory_path() / ("unpark_openal_test_" + std::to_string(getpid()));
const std::filesystem::path kMix = kDir / "mix.wav";

/// Points OpenAL Soft at its wave driver, 16-bit stereo at 22050 Hz; before the first device only.
void UseWaveDriver() {
  static const bool done = [] {
    std::filesystem::create_directories(kDir);
    const auto conf = kDir / "alsoft.conf";
    std::ofstream(conf)
        << "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\nfrequency=22050\ndither=false\n"
        << "[wave]\nfile=" << kMix.string() << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(kDir, ec);
    });
    return true;
  }();
  (void)done;
}

std::shared_ptr<const AudioClip> LoadSample(const char* file) {
  std::ifstream in(std::string(UNPARK_SOURCE_DIR) + "/assets/" + file, std::ios::binary);
  const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  std::string error;
  auto clip = AudioClip::Decode(bytes, file, error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

/// Waits (bounded) for a voice to end on the device's own clock.
bool WaitUntilDone(const AudioSystem& audio, Voice v) {
  for (int i = 0; i < 300 && audio.IsPlaying(v, 0.0); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return !audio.IsPlaying(v, 0.0);
}

std::unique_ptr<OpenAlAudioSystem> Open(int voices = 32) {
  UseWaveDriver();
  SetLogQuiet(true);
  auto audio = OpenAlAudioSystem::Create(voices);
  SetLogQuiet(false);
  return audio;
}

}  // namespace

TEST(OpenAlAudio, PlaysStopsAndFinishesOnTheDevice) {
  auto audio = Open();
  ASSERT_TRUE(audio);
  EXPECT_STREQ(audio->BackendName(), "openal");
  const auto chime = LoadSample("Samples/Chime.ogg");
  const Voice v = audio->Play(chime, {}, 0.0);
  ASSERT_TRUE(v.Valid());
  EXPECT_TRUE(audio->IsPlaying(v, 0.0));
  EXPECT_EQ(audio->PlayingCount(0.0), 1);
  audio->Stop(v);
  EXPECT_FALSE(audio->IsPlaying(v, 0.0));

  const Voice click = audio->Play(LoadSample("Samples/Click.ogg"), {}, 0.0);
  EXPECT_TRUE(WaitUntilDone(*audio, click)) << "a 50 ms click must end by itself";

  const Voice loop = audio->Play(LoadSample("Samples/Click.ogg"), {1.0f, true}, 0.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_TRUE(audio->IsPlaying(loop, 0.0)) << "a loop outlives its clip";
  audio->SetLoop(loop, false, 0.0);
  EXPECT_TRUE(WaitUntilDone(*audio, loop)) << "looping off lets the pass end";

  SetLogQuiet(true);
  EXPECT_FALSE(audio->Play(AudioClip::Silence(0.0), {}, 0.0).Valid());
  EXPECT_FALSE(audio->Play(nullptr, {}, 0.0).Valid());
  SetLogQuiet(false);
}

// The context (in the browser, the page's AudioContext) is made after the first frame, not while
// the program starts: by the app's Warm, or by a sound that comes first.
TEST(OpenAlAudio, TheContextComesWithWarmOrTheFirstSound) {
  const auto chime = LoadSample("Samples/Chime.ogg");
  for (const bool warmFirst : {true, false}) {
    SCOPED_TRACE(warmFirst ? "warmed by the app" : "warmed by the first sound");
    auto audio = Open(4);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->VoiceCount(), 0) << "no sources before the context";
    // Everything but Play is safe without a context, and finds nothing playing.
    audio->SetMasterVolume(0.5f);
    audio->StopAll();
    audio->Stop(Voice{0, 1});
    EXPECT_FALSE(audio->IsPlaying(Voice{0, 1}, 0.0));
    EXPECT_EQ(audio->PlayingCount(0.0), 0);
    if (warmFirst) {
      audio->Warm();
      EXPECT_EQ(audio->VoiceCount(), 4);
    }
    const Voice v = audio->Play(chime, {}, 0.0);
    ASSERT_TRUE(v.Valid());
    EXPECT_TRUE(audio->IsPlaying(v, 0.0));
    EXPECT_EQ(audio->VoiceCount(), 4);
    audio->Warm();
    EXPECT_EQ(audio->VoiceCount(), 4) << "one context, one pool";
    EXPECT_TRUE(audio->IsPlaying(v, 0.0));
  }
}

TEST(OpenAlAudio, BusyPoolCutsTheOldestSoundButNeverALoop) {
  auto audio = Open(2);
  ASSERT_TRUE(audio);
  audio->Warm();
  ASSERT_EQ(audio->VoiceCount(), 2);
  const auto chime = LoadSample("Samples/Chime.ogg");
  const Voice a = audio->Play(chime, {}, 0.0);
  const Voice b = audio->Play(chime, {}, 0.0);
  const Voice c = audio->Play(chime, {}, 0.0);
  EXPECT_EQ(c.slot, a.slot);
  EXPECT_FALSE(audio->IsPlaying(a, 0.0)) << "the oldest was cut off, and its handle went stale";
  EXPECT_TRUE(audio->IsPlaying(b, 0.0));
  EXPECT_TRUE(audio->IsPlaying(c, 0.0));

  audio->StopAll();
  EXPECT_EQ(audio->PlayingCount(0.0), 0);
  const Voice l1 = audio->Play(chime, {1.0f, true}, 0.0);
  const Voice l2 = audio->Play(chime, {1.0f, true}, 0.0);
  SetLogQuiet(true);
  EXPECT_FALSE(audio->Play(chime, {}, 0.0).Valid()) << "loops are never cut off";
  SetLogQuiet(false);
  EXPECT_TRUE(audio->IsPlaying(l1, 0.0));
  EXPECT_TRUE(audio->IsPlaying(l2, 0.0));
}

TEST(OpenAlAudio, BuffersOfClipsNobodyHoldsAreReleased) {
  auto audio = Open(1);
  ASSERT_TRUE(audio);
  auto first = AudioClip::Silence(0.2);
  const auto second = AudioClip::Silence(0.2);
  audio->Play(first, {}, 0.0);
  audio->Play(first, {}, 0.0);
  EXPECT_EQ(audio->BufferCount(), 1) << "one buffer per clip";
  first.reset();
  audio->Play(second, {}, 0.0);  // the voice lets go of the first clip
  audio->Play(second, {}, 0.0);  // and now its buffer goes
  EXPECT_EQ(audio->BufferCount(), 1);
}

// What the wave driver wrote while one click played under each gain setting.
TEST(OpenAlAudio, MuteSuspendAndMasterVolumeReachTheSpeakers) {
  struct Case {
    const char* name;
    bool muted, suspended;
    float master;
    bool audible;
  };
  const Case cases[] = {
      {"audible", false, false, 1.0f, true},
      {"muted", true, false, 1.0f, false},
      {"suspended while hidden", false, true, 1.0f, false},
      {"master volume 0", false, false, 0.0f, false},
  };
  const auto chime = LoadSample("Samples/Chime.ogg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto audio = Open();
      ASSERT_TRUE(audio);
      audio->SetMuted(c.muted);
      audio->SetSuspended(c.suspended);
      audio->SetMasterVolume(c.master);
      const Voice v = audio->Play(chime, {0.8f, false}, 0.0);
      ASSERT_TRUE(WaitUntilDone(*audio, v));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }  // closing the device finishes the file
    std::ifstream in(kMix, std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    std::string error;
    const auto mix = DecodeWav(bytes, "mix", error);
    ASSERT_TRUE(mix) << error;
    EXPECT_GT(mix->Length(), 0.5);
    int peak = 0;
    for (int16_t s : mix->Samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    if (c.audible)
      EXPECT_GT(peak, 5000);
    else
      EXPECT_EQ(peak, 0);
  }
}

TEST(OpenAlAudio, WithoutADeviceTheGameRunsSilently) {
  EXPECT_STREQ(CreateAudioSystem(true)->BackendName(), "silent");
  // A fresh process, so OpenAL Soft reads a driver list that names no real driver.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        const auto audio = CreateAudioSystem(false);
        std::exit(std::string(audio->BackendName()) == "silent" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "no sound device");
}
