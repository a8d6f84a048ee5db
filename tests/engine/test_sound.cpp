// Sound without a device: clip decoding (WAV, Ogg Vorbis), the silent backend's honest
// is-playing times, and AudioSource through the engine's frames. Runs natively and in wasm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/silent_audio_system.h"
#include "engine/core/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/scene_loading.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

// Small helpers build WAV files in memory, from single little-endian numbers up to a whole RIFF
// file, so a decoding case can change one header field and keep the rest valid. The Ogg tests read
// real sounds from kAssets instead. The silent backend is handed the time with its play and
// is-playing calls, so its tests check exact end times without waiting. The AudioSourceTest
// fixture joins that backend to an engine on a headless platform, where time moves only when a
// test runs frames; a sound is started, frames are run, and then both the source and the backend
// are asked what still plays.
const std::string kAssets = std::string(UNPARK_SOURCE_DIR) + "/assets";

using Bytes = std::vector<uint8_t>;

// RIFF numbers are little-endian, so the low byte goes first: 0xFFFE is stored as FE FF. Bits
// above the sixteenth are dropped.
void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// The low half goes first as well, so a rate of 8000 (0x1F40) becomes 40 1F 00 00.
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// The size field holds the body length without the padding. A body of 3 bytes is written with size
// 3 and one zero after it, so the next chunk begins at an even offset. Exactly four characters of
// the id are copied, so it must not be shorter than that.
void PutChunk(Bytes& b, const char* id, const Bytes& body, bool pad = true) {
  b.insert(b.end(), id, id + 4);
  Put32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (pad && body.size() % 2) b.push_back(0);
}

// The defaults describe plain 16-bit mono PCM at 8000 Hz. Cases use designated initialisers to
// name just the fields that differ.
struct WavLayout {
  unsigned tag = 1, channels = 1, rate = 8000, bits = 16;
  int blockAlign = -1;  // -1: the consistent value
  bool extensible = false;
};

Bytes FormatChunk(const WavLayout& s) {
  Bytes f;
  // Stereo 16-bit gives 2 * 16 / 8 = 4 bytes per frame. A forced value also feeds the byte rate
  // below, so blockAlign 7 at 8000 Hz writes 56000 there.
  const unsigned align = s.blockAlign >= 0 ? static_cast<unsigned>(s.blockAlign) : s.channels * s.bits / 8;
  // An extensible header carries 0xFFFE here, and the real tag moves into the sub-format further
  // down.
  Put16(f, s.extensible ? 0xFFFE : s.tag);
  Put16(f, s.channels);
  Put32(f, s.rate);
  Put32(f, s.rate * align);
  Put16(f, align);
  Put16(f, s.bits);
  if (s.extensible) {
    // Size of the extension that follows: 2 bytes of valid bits, 4 of channel mask and 16 of
    // sub-format GUID.
    Put16(f, 22);
    Put16(f, s.bits);
    Put32(f, 0);
    Put16(f, s.tag);  // the sub-format GUID starts with the format tag
    // Fills the GUID up to 16 bytes. The tail stays zero, so the extensible cases hold only if the
    // decoder goes by the tag in front.
    for (int i = 0; i < 14; ++i) f.push_back(0);
  }
  return f;
}

// Chunks are written in the order given and none is added, which lets a case leave one out or put
// the data before the format.
Bytes Riff(const std::vector<std::pair<const char*, Bytes>>& chunks) {
  Bytes body{'W', 'A', 'V', 'E'};
  for (const auto& [id, data] : chunks) PutChunk(body, id, data);
  Bytes file{'R', 'I', 'F', 'F'};
  // Counts "WAVE" and the chunks with their padding, but not the 8 bytes of "RIFF" and this field.
  // One 16-bit mono sample gives 4 + 24 + 10 = 38.
  Put32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// The data is not checked against the layout, so a case can pass half a frame or a length that
// doesn't fit.
Bytes Wav(const WavLayout& layout, const Bytes& data) { return Riff({{"fmt ", FormatChunk(layout)}, {"data", data}}); }

// A file that can't be opened gives an empty vector rather than an error, so callers check the
// size before they use the bytes. Binary mode keeps line-end translation away from the audio.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// Expected samples are signed 16-bit and interleaved by channel. For 8-bit input the middle value
// 128 is silence and each step is worth 256, so 0 becomes -32768 and 255 becomes 127 * 256 =
// 32512. In the partial frame case, stereo needs 4 bytes per frame, so the fifth byte is dropped.
TEST(WavDecoding, ReadsPcmLayouts) {
  struct Case {
    const char* name;
    Bytes file;
    int channels, rate;
    std::vector<int16_t> samples;
  };
  const Case cases[] = {
      {"mono 16-bit", Wav({}, {0x00, 0x80, 0xFF, 0x7F, 0x01, 0x00}), 1, 8000, {-32768, 32767, 1}},
      {"mono 8-bit is unsigned", Wav({.bits = 8}, {0, 128, 255}), 1, 8000, {-32768, 0, 32512}},
      {"stereo 16-bit", Wav({.channels = 2, .rate = 44100}, {1, 0, 2, 0, 3, 0, 4, 0}), 2, 44100, {1, 2, 3, 4}},
      {"extensible header", Wav({.rate = 22050, .extensible = true}, {5, 0}), 1, 22050, {5}},
      {"partial last frame dropped", Wav({.channels = 2}, {1, 0, 2, 0, 3}), 2, 8000, {1, 2}},
      {"odd chunk padded, then data",
       Riff({{"LIST", {'a', 'b', 'c'}}, {"fmt ", FormatChunk({})}, {"data", {7, 0}}}),
       1,
       8000,
       {7}},
      {"data before format", Riff({{"data", {9, 0}}, {"fmt ", FormatChunk({})}}), 1, 8000, {9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto clip = AudioClip::Decode(c.file, "t", error);
    // Must be an ASSERT: the lines below dereference the clip.
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->SampleRate(), c.rate);
    EXPECT_EQ(clip->Samples(), c.samples);
  }
}

// Each file has one thing wrong, and the case names a piece of the message it must cause. A
// refusal for another reason therefore fails the test too.
TEST(WavDecoding, RefusesWhatItCannotPlay) {
  Bytes truncated = Wav({}, Bytes(100, 0));
  // The data chunk still claims 100 bytes while only 90 are left.
  truncated.resize(truncated.size() - 10);
  Bytes longFile = Wav({}, Bytes(8000 * 2 * 3, 0));  // 3 s
  struct Case {
    const char* name;
    Bytes file;
    const char* error;
  };
  const Case cases[] = {
      {"empty", {}, "not an Ogg Vorbis or WAV"},
      {"not WAVE", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF/WAVE"},
      {"chunk past the end", truncated, "runs past the end"},
      {"no data", Riff({{"fmt ", FormatChunk({})}}), "no data chunk"},
      {"no format", Riff({{"data", {0, 0}}}), "no format chunk"},
      {"short format", Riff({{"fmt ", {1, 0, 1, 0}}, {"data", {0, 0}}}), "too short"},
      {"float samples", Wav({.tag = 3, .bits = 32}, Bytes(8, 0)), "unsupported WAV encoding 3"},
      {"extensible float", Wav({.tag = 3, .bits = 32, .extensible = true}, Bytes(8, 0)), "encoding 3"},
      {"24-bit", Wav({.bits = 24}, Bytes(6, 0)), "24 bits"},
      {"three channels", Wav({.channels = 3}, Bytes(6, 0)), "channel count 3"},
      {"no channels", Wav({.channels = 0, .blockAlign = 2}, Bytes(2, 0)), "channel count 0"},
      {"rate too low", Wav({.rate = 1000}, Bytes(2, 0)), "sample rate 1000"},
      {"block size lies", Wav({.blockAlign = 7}, Bytes(14, 0)), "block size 7"},
      {"longer than the limit", longFile, "longer than 2 s"},
  };
  AudioClipLimits limits;
  // Applies to every case, but just longFile reaches it: the other files hold a few milliseconds
  // of sound at most.
  limits.maxSeconds = 2.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(AudioClip::Decode(c.file, "t", error, limits));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(OggDecoding, DecodesTheSampleSounds) {
  struct Case {
    const char* file;
    int channels;
    double seconds;
  };
  for (const Case& c : {Case{"Samples/Click.ogg", 1, 0.05}, Case{"Samples/Chime.ogg", 2, 0.6}}) {
    SCOPED_TRACE(c.file);
    const Bytes bytes = ReadFile(kAssets + "/" + c.file);
    ASSERT_FALSE(bytes.empty());
    std::string error;
    const auto clip = AudioClip::Decode(bytes, c.file, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->SampleRate(), 22050);
    // 2 ms is about 44 frames at 22050 Hz.
    EXPECT_NEAR(clip->Length(), c.seconds, 0.002);
    const auto [lo, hi] = std::minmax_element(clip->Samples().begin(), clip->Samples().end());
    // At 90 % the peak is near 29490 on either side of zero, so a range above 30000 needs real
    // swings both ways. A decoder that returned silence would fail here.
    EXPECT_GT(*hi - *lo, 30000) << "the tool normalises to 90 % of full scale";
  }
}

TEST(OggDecoding, RefusesDamagedAndOverlongStreams) {
  const Bytes chime = ReadFile(kAssets + "/Samples/Chime.ogg");
  // Guards the slice of 120 bytes below, which would run past the end if the file could not be
  // read.
  ASSERT_GT(chime.size(), 1000u);
  Bytes headOnly(chime.begin(), chime.begin() + 120);
  // The right magic gets the bytes past the check for the file type, so the refusal has to come
  // from the Ogg decoder itself.
  Bytes garbage{'O', 'g', 'g', 'S'};
  garbage.resize(600, 0x5A);
  AudioClipLimits shortLimit;
  shortLimit.maxSeconds = 0.3;
  struct Case {
    const char* name;
    Bytes file;
    AudioClipLimits limits;
    const char* error;
  };
  const Case cases[] = {
      {"cut after the first page", headOnly, {}, ""},
      {"magic then garbage", garbage, {}, ""},
      {"longer than the limit", chime, shortLimit, "longer than 0.3 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(AudioClip::Decode(c.file, "t", error, c.limits));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // Damage in the middle of the audio must not crash the decoder, whatever it makes of it.
  Bytes flipped = chime;
  // XOR with a non-zero value changes each of the 64 bytes. The size check above keeps the range
  // inside the file.
  for (size_t i = flipped.size() / 2; i < flipped.size() / 2 + 64; ++i) flipped[i] ^= 0xA5;
  std::string error;
  // Both outcomes are accepted, a refusal or a clip. A clip may not be much longer than the
  // undamaged 0.6 s.
  if (const auto clip = AudioClip::Decode(flipped, "t", error)) {
    EXPECT_LE(clip->Length(), 0.7);
  }
}

// The silent backend: what plays when, in engine seconds.
TEST(SilentAudio, IsPlayingFollowsClipLengthLoopsAndStops) {
  // A negative stopAt or loopOffAt means the action is not used. Probes must be listed in rising
  // time, because an action is carried out just before the first probe at or after its time.
  struct Case {
    const char* name;
    double length;
    bool loop;
    double start;
    double stopAt = -1.0;                         // Stop() at this time
    double loopOffAt = -1.0;                      // SetLoop(false) at this time
    std::vector<std::pair<double, bool>> probes;  // time -> playing
  };
  // The end of a sound is exclusive: started at 1.0 with 0.5 s, it plays at 1.49 and is over at
  // 1.5.
  const Case cases[] = {
      {"half second", 0.5, false, 1.0, -1, -1, {{1.0, true}, {1.49, true}, {1.5, false}, {3.0, false}}},
      {"quarter second", 0.25, false, 0.0, -1, -1, {{0.24, true}, {0.25, false}}},
      {"loop keeps playing", 0.5, true, 0.0, -1, -1, {{0.5, true}, {1.75, true}, {600.0, true}}},
      {"stopped early", 2.0, false, 0.0, 0.5, -1, {{0.4, true}, {0.5, false}, {1.0, false}}},
      {"stopped loop", 0.5, true, 0.0, 1.2, -1, {{1.1, true}, {1.2, false}}},
      {"loop off finishes its pass", 0.5, true, 0.0, -1, 1.2, {{1.2, true}, {1.49, true}, {1.5, false}}},
      {"zero length never plays", 0.0, false, 0.0, -1, -1, {{0.0, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLogQuiet(true);
    SilentAudioSystem audio;
    const Voice v = audio.Play(AudioClip::Silence(c.length, 8000), PlayOptions{1.0f, c.loop}, c.start);
    SetLogQuiet(false);
    // A clip of no length yields an invalid handle. The probes still run with it and must find
    // nothing playing.
    EXPECT_EQ(v.Valid(), c.length > 0.0);
    for (const auto& [t, playing] : c.probes) {
      // Stop takes no time, so it is called when the probes reach stopAt, and again on each later
      // probe, which must change nothing.
      if (c.stopAt >= 0.0 && t >= c.stopAt) audio.Stop(v);
      // The time decides which pass is the last. With 0.5 s passes from 0, turning the loop off at
      // 1.2 falls in the pass from 1.0 to 1.5, so the sound ends at 1.5. Repeated calls pass the
      // same loopOffAt and must not move that end.
      if (c.loopOffAt >= 0.0 && t >= c.loopOffAt) audio.SetLoop(v, false, c.loopOffAt);
      EXPECT_EQ(audio.IsPlaying(v, t), playing) << "at " << t;
      EXPECT_EQ(audio.PlayingCount(t), playing ? 1 : 0) << "at " << t;
    }
  }
}

// The first sound covers 0 to 0.5, so the one at 0.25 needs another slot, while at 1.0 the first
// slot can be taken again. From then on first and second share a slot, and the handle must hold
// something more to tell them apart.
TEST(SilentAudio, HandlesOfReusedVoicesGoStale) {
  SilentAudioSystem audio;
  const auto clip = AudioClip::Silence(0.5, 8000);
  const Voice first = audio.Play(clip, {}, 0.0);
  const Voice other = audio.Play(clip, {}, 0.25);
  EXPECT_NE(first.slot, other.slot) << "a sounding voice is never taken";
  const Voice second = audio.Play(clip, {0.5f, false}, 1.0);  // the first's voice is free again
  EXPECT_EQ(second.slot, first.slot);
  EXPECT_FALSE(audio.IsPlaying(first, 1.0));
  // If either stale call got through, the new sound would be stopped or its volume would read 0.1.
  audio.Stop(first);
  audio.SetVolume(first, 0.1f);
  EXPECT_TRUE(audio.IsPlaying(second, 1.0)) << "a stale handle must not touch the new sound";
  EXPECT_FLOAT_EQ(audio.VoiceVolume(second), 0.5f);
  EXPECT_FALSE(audio.IsPlaying(Voice{}, 0.0));
  audio.StopAll();
  EXPECT_EQ(audio.PlayingCount(1.0), 0);
}

TEST(SilentAudio, MuteAndSuspendSilenceOutputButKeepTime) {
  SilentAudioSystem audio;
  const Voice v = audio.Play(AudioClip::Silence(1.0, 8000), {}, 0.0);
  audio.SetMasterVolume(0.8f);
  EXPECT_FLOAT_EQ(audio.OutputGain(), 0.8f);
  audio.SetMuted(true);
  EXPECT_FLOAT_EQ(audio.OutputGain(), 0.0f);
  // Mute is lifted before suspending, so that the zero gain below can come from the suspension
  // alone.
  audio.SetMuted(false);
  audio.SetSuspended(true);
  EXPECT_FLOAT_EQ(audio.OutputGain(), 0.0f);
  audio.SetSuspended(false);
  // Volumes above 1 are clamped, so 3.0 gives full gain and no amplification.
  audio.SetMasterVolume(3.0f);
  EXPECT_FLOAT_EQ(audio.OutputGain(), 1.0f);
  // The voice began at 0 and lasts 1 s. Muting and suspending changed the gain and left its end
  // where it was.
  EXPECT_TRUE(audio.IsPlaying(v, 0.9));
}

TEST(SilentAudio, LoadClipDecodesOnceAndReportsBadFiles) {
  const auto root = std::filesystem::temp_directory_path() / ("unpark_sound_" + std::to_string(std::rand()));
  std::filesystem::create_directories(root / "Sfx");
  std::filesystem::copy_file(kAssets + "/Samples/Click.ogg", root / "Sfx/Click.ogg");
  // The RIFF and WAVE marks are in place, but plain text follows where chunks should be.
  std::ofstream(root / "Sfx/Broken.wav") << "RIFF....WAVEnothing here";
  AssetDatabase assets(root.string());
  SilentAudioSystem audio;
  SetLogQuiet(true);
  const auto click = audio.LoadClip(assets, "Sfx/Click");
  ASSERT_TRUE(click);
  EXPECT_EQ(click->Name(), "Sfx/Click");
  // Compares pointers: the second load must hand back the same clip, and the read count below
  // shows that the file was not opened again.
  EXPECT_EQ(audio.LoadClip(assets, "Sfx/Click"), click);
  EXPECT_EQ(assets.FileReads(), 1);

  EXPECT_FALSE(audio.LoadClip(assets, "Sfx/Broken"));
  EXPECT_NE(assets.LastError().find("[audio] bad Sound 'Sfx/Broken'"), std::string::npos) << assets.LastError();
  EXPECT_FALSE(audio.LoadClip(assets, "Sfx/Missing"));
  // Taken after Broken and Missing have each failed once, so the one further error can come from
  // the "../outside" path alone.
  const int errors = assets.ErrorCount();
  EXPECT_FALSE(audio.LoadClip(assets, "Sfx/Broken"));
  EXPECT_FALSE(audio.LoadClip(assets, "../outside"));
  EXPECT_EQ(assets.ErrorCount(), errors + 1) << "a known failure is reported once; the refused path once";
  SetLogQuiet(false);
  std::filesystem::remove_all(root);
}

// AudioSource in the frame loop: 1/16 s frames keep the engine's time exact.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.SetFrameTime(0.0625f);
    engine.SetAudio(&audio);
    node = engine.GetScene().CreateNode("Speaker");
    source = node->AddComponent<AudioSource>();
  }
  HeadlessPlatform platform;
  SilentAudioSystem audio;  // outlives the engine: sources stop their voices as the scene dies
  // Must stay below platform and audio: members are destroyed in reverse order, so the engine goes
  // first while both are still alive.
  Engine engine{platform, kAssets};
  Node* node = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthInEngineTime) {
  source->SetClip(AudioClip::Silence(0.5, 8000));
  engine.Frame();  // t = 1/16
  // The sound starts at the engine's current time, 1/16 s, and not at the next frame.
  source->Play();
  std::vector<bool> playing;
  for (int i = 0; i < 9; ++i) {
    engine.Frame();
    playing.push_back(source->IsPlaying());
  }
  // Started at 1/16 s: sounding at 2/16 .. 8/16, over at 9/16 = 1/16 + 0.5.
  EXPECT_EQ(playing, (std::vector<bool>{true, true, true, true, true, true, true, false, false}));

  source->SetLoop(true);
  source->Play();
  // 40 frames are 2.5 s, exactly five passes of the 0.5 s clip, which puts the next line on a pass
  // boundary.
  engine.RunFrames(40);
  EXPECT_TRUE(source->IsPlaying());
  source->SetLoop(false);  // at a pass boundary: one more full pass of 8 frames
  engine.RunFrames(7);
  EXPECT_TRUE(source->IsPlaying());
  engine.Frame();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsLayerAndStopStopsEverything) {
  const auto shortClip = AudioClip::Silence(0.25, 8000);
  source->SetClip(AudioClip::Silence(2.0, 8000));
  source->SetVolume(0.5f);
  source->PlayOneShot(shortClip, 0.5f);
  source->PlayOneShot(shortClip);
  EXPECT_FALSE(source->IsPlaying()) << "one-shots are not the main clip";
  EXPECT_EQ(source->OneShotsPlaying(), 2);
  EXPECT_EQ(audio.PlayingCount(engine.GetTime().time), 2);
  // Three frames make 0.1875 s, still short of the 0.25 s clip; the fourth lands exactly on its
  // end.
  engine.RunFrames(3);
  EXPECT_EQ(source->OneShotsPlaying(), 2);
  engine.Frame();  // 0.25 s after they started
  EXPECT_EQ(source->OneShotsPlaying(), 0);

  source->Play();
  source->PlayOneShot(shortClip);
  EXPECT_TRUE(source->IsPlaying());
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  // Asks the backend as well, since the source could forget a voice that goes on sounding.
  EXPECT_EQ(audio.PlayingCount(engine.GetTime().time), 0);
}

TEST_F(AudioSourceTest, DeactivationStopsAndPlayOnAwakeRestarts) {
  source->SetClip(AudioClip::Silence(5.0, 8000));
  source->playOnAwake = true;
  // The flag was set after the component was added, so the first sound is started by hand.
  // playOnAwake matters at the reactivation below.
  source->Play();
  node->SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(audio.PlayingCount(engine.GetTime().time), 0);
  node->SetActive(true);
  EXPECT_TRUE(source->IsPlaying());
  // After this node and source must not be used any more; the backend outlives them and can still
  // be asked.
  engine.GetScene().Destroy(node);
  engine.Frame();
  EXPECT_EQ(audio.PlayingCount(engine.GetTime().time), 0) << "a destroyed source leaves nothing sounding";
}

TEST_F(AudioSourceTest, TemplateFieldsLoadTheClipByPath) {
  const auto tree = nlohmann::json::parse(R"({"name": "Music", "components": [{"type": "AudioSource",
      "clip": "Samples/Chime", "loop": true, "volume": 0.25, "playOnAwake": true}]})");
  Node* music = Instantiate(engine, tree);
  ASSERT_TRUE(music);
  auto* s = music->GetComponent<AudioSource>();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->ClipPath(), "Samples/Chime");
  ASSERT_TRUE(s->Clip());
  EXPECT_EQ(s->Clip()->Channels(), 2);
  // No frame has run yet: playOnAwake starts the music within Instantiate.
  EXPECT_TRUE(s->IsPlaying());
  // 20 frames are 1.25 s, more than twice the length of the chime, so without the loop it would be
  // over.
  engine.RunFrames(20);
  EXPECT_TRUE(s->IsPlaying()) << "it loops";
  EXPECT_EQ(engine.Assets().ErrorCount(), 0) << engine.Assets().LastError();
}

// SetAudio is never called here. Starting the main clip and a one-shot by path must then do
// nothing, and the queries must answer as if nothing plays.
TEST(AudioSourceWithoutBackend, StaysQuiet) {
  HeadlessPlatform platform;
  Engine engine(platform, kAssets);
  auto* source = engine.GetScene().CreateNode("Speaker")->AddComponent<AudioSource>();
  source->SetClip(AudioClip::Silence(1.0, 8000));
  SetLogQuiet(true);
  source->Play();
  source->PlayOneShot("Samples/Click");
  SetLogQuiet(false);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->OneShotsPlaying(), 0);
}
