// The asset database: game paths to files, refusal of paths that leave the root, JSON and PNG
// decoding within limits, the cache, and the errors the asset checker reads.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/assets/json_parse.h"
#include "engine/assets/png_codec.h"
#include "engine/assets/raw_picture.h"
#include "engine/core/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

/// A fresh asset root in the temp directory, removed afterwards.
class AssetsTest : public ::testing::Test {
 protected:
  // The log is quiet because these tests provoke errors on purpose; they read them back through
  // LastError and ErrorCount instead.
  void SetUp() override {
    SetLogQuiet(true);
    std::string pattern = (fs::temp_directory_path() / "unpark_assets_XXXXXX").string();
    // mkdtemp writes the unique name over the six X's in the string's own buffer, so root may take
    // its value only after the call. A failed ASSERT here also keeps the test body from running.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  // Runs after a failed test as well, so neither the folder nor the quiet log carries over to the
  // next test.
  void TearDown() override {
    fs::remove_all(root);
    SetLogQuiet(false);
  }
  std::string Write(const std::string& file, const std::string& bytes) {
    const fs::path path = fs::path(root) / file;
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before a
    // test loads the file. Binary mode keeps zero bytes and line ends as given.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  /// Writes a PNG with stb's own encoder; rgba is the file's top row first.
  void WritePng(const std::string& file, int width, int height, const std::vector<unsigned char>& rgba) {
    const fs::path path = fs::path(root) / file;
    fs::create_directories(path.parent_path());
    // stb gets no buffer size: rgba must hold width * height * 4 bytes, 16388 for a 4097x1
    // picture. A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4));
  }
  // A file that cannot be opened reads as an empty string, not as an error.
  std::string Read(const std::string& file) {
    std::ifstream in(fs::path(root) / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Has no trailing slash; the expected paths and messages add "/" themselves.
  std::string root;
};

}  // namespace

TEST_F(AssetsTest, GamePathsResolveByKind) {
  Write("Car/2x2.json", "{}");
  Write("UI/UIPanelType.txt", "Alert");
  Write("Level/7.png", "png");
  Write("Car/Body.glb", "glb");
  // Both sound files exist under one name, so the table below can show that .ogg wins over .wav.
  Write("Sfx/Both.ogg", "ogg");
  Write("Sfx/Both.wav", "wav");
  Write("Sfx/Click.wav", "wav");
  Write("Folder.json/inside.json", "{}");
  AssetDatabase assets(root + "/");  // a trailing slash on the root is fine
  struct Case {
    const char* path;
    AssetKind kind;
    const char* file;  // null: missing
  };
  const Case cases[] = {
      {"Car/2x2", AssetKind::Template, "Car/2x2.json"},
      {"Car/2x2", AssetKind::Json, "Car/2x2.json"},
      {"UI/UIPanelType", AssetKind::Text, "UI/UIPanelType.txt"},
      {"Level/7", AssetKind::Image, "Level/7.png"},
      {"Car/Body", AssetKind::Model, "Car/Body.glb"},
      {"Sfx/Both", AssetKind::Sound, "Sfx/Both.ogg"},
      {"Sfx/Click", AssetKind::Sound, "Sfx/Click.wav"},
      {"Car/2x2", AssetKind::Text, nullptr},
      {"Folder", AssetKind::Json, nullptr},  // a folder named Folder.json is not an asset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " as " + AssetKindName(c.kind));
    const auto file = assets.Resolve(c.path, c.kind);
    // Exists has to agree with Resolve for every row, whether it is found or missing.
    EXPECT_EQ(assets.Exists(c.path, c.kind), c.file != nullptr);
    if (c.file)
      EXPECT_EQ(file, root + "/" + c.file);
    else
      EXPECT_FALSE(file);
  }
  // Two rows expect no file, and each is asked for twice, by Resolve and by Exists; still one
  // error per missing asset is counted, not four.
  EXPECT_EQ(assets.ErrorCount(), 2);

  // Click has no .ogg, so this load has to go on to the second extension and report the file it
  // really read.
  const auto sound = assets.LoadBytes("Sfx/Click", AssetKind::Sound);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->file, root + "/Sfx/Click.wav");
  EXPECT_EQ(std::string(sound->bytes.begin(), sound->bytes.end()), "wav");
  EXPECT_EQ(*assets.LoadText("UI/UIPanelType"), "Alert");

  // The message lists the files that were tried, in the order of preference: .ogg first, then
  // .wav.
  EXPECT_FALSE(assets.LoadBytes("Sfx/Nothing", AssetKind::Sound));
  EXPECT_EQ(assets.LastError(),
            "[assets] missing Sound 'Sfx/Nothing' (" + root + "/Sfx/Nothing.ogg, " + root + "/Sfx/Nothing.wav)");
}

TEST_F(AssetsTest, PathsThatCouldLeaveTheRootAreRefused) {
  // This file lies just outside the root used below (root/Car). If "../inside" were let through it
  // would find a real file and the load would succeed, so the test cannot pass merely because
  // nothing is there.
  Write("inside.json", "{}");
  Write("Car/inside.json", "{}");
  AssetDatabase assets(root + "/Car");
  struct Case {
    std::string path;
    const char* problem;  // empty: accepted
  };
  // The length 12 keeps the zero byte and what follows it: 6 letters, the zero, 5 more characters.
  // Without it the string would stop at "inside", which is an accepted path.
  const Case cases[] = {
      {"inside", ""},
      {"Level/7", ""},
      {"", "empty path"},
      {"/etc/passwd", "absolute path"},
      {"../inside", "'..' in path"},
      {"Car/../../inside", "'..' in path"},
      {"./inside", "'.' in path"},
      {"Car//2x2", "empty part in path"},
      {"Car/", "empty part in path"},
      {"Car\\..\\inside", "backslash in path"},
      {"C:/Windows/win", "':' in path"},
      {"Car/2x2\n", "control character in path"},
      {std::string("inside\0.json", 12), "control character in path"},
      {std::string(300, 'a'), "path longer than 256 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(GamePathProblem(c.path), c.problem);
    // Accepted means that the form of the path is fine, not that a file exists: "Level/7" has none
    // under this root, so the loads below are for refused paths only.
    if (*c.problem == '\0') continue;
    EXPECT_FALSE(assets.LoadJson(c.path));
    EXPECT_FALSE(assets.Exists(c.path, AssetKind::Json));
    EXPECT_EQ(assets.LastError(), "[assets] refused Json '" + c.path + "': " + c.problem);
  }
  // An ordinary path still loads after all the refusals; it finds Car/inside.json.
  EXPECT_TRUE(assets.LoadJson("inside"));
}

TEST(JsonParse, LimitsAndMalformedDocumentsAreErrorsNotCrashes) {
  // Depth 2 gives "[[]]": balanced, so nothing but the depth can be wrong with it.
  auto nested = [](int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
  };
  struct Case {
    std::string text;
    const char* error;  // empty: parses; else the start of the error
    size_t maxBytes = 4u * 1024u * 1024u;
  };
  // The depth limit is tested on both sides, 64 and 65. The 100000 open brackets stay below the
  // default byte limit and are never closed, so the depth error has to come before the parser
  // reaches the end. The row with its own limit is 8 bytes long, one more than its 7.
  const Case cases[] = {
      {R"({"a": [1, 2.5, "x", null, true]})", ""},
      {"\xEF\xBB\xBF{}", ""},
      {nested(64), ""},
      {nested(65), "nested deeper than 64"},
      {std::string(100000, '['), "nested deeper than 64"},
      {R"({"a": 1})", "larger than 7 bytes", 7},
      {"", "syntax error at byte 1"},
      {R"({"a": 1,})", "syntax error"},
      {"[1, 2", "syntax error"},
      {"{} {}", "syntax error"},
      {"// note\n{}", "syntax error"},
      {"\"\xff\"", "syntax error"},
      {"[1e999]", "syntax error"},
  };
  for (const Case& c : cases) {
    // Cut to 40 characters, or a failure would print the row of 100000 brackets in full.
    SCOPED_TRACE(c.text.substr(0, 40));
    std::string error;
    JsonLimits limits;
    limits.maxBytes = c.maxBytes;
    const auto value = ParseJson(c.text, error, limits);
    EXPECT_EQ(value.has_value(), *c.error == '\0');
    // Compares only as much of the message as the row gives. For a row with an empty error this
    // matches anything, so has_value above is what decides there.
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
  }
  std::string error;
  EXPECT_EQ(ParseJson(R"({"a": [1, 2]})", error)->at("a").at(1), 2);
}

TEST_F(AssetsTest, BadJsonFilesNameTheirPath) {
  // Counted from 1, the "]" after the stray comma is byte 16, the position expected below. At 17
  // bytes the file is under the 64 byte limit, so it does reach the parser.
  Write("Broken/Bad.json", R"({"cars": [1, 2,]})");
  // An empty array padded to 102 bytes: valid JSON, so only its size can get it refused.
  Write("Broken/Big.json", "[" + std::string(100, ' ') + "]");
  AssetLimits limits;
  limits.json.maxBytes = 64;
  AssetDatabase assets(root, limits);
  EXPECT_FALSE(assets.LoadJson("Broken/Bad"));
  // rfind with position 0 tests for a prefix; the parser's own words after the byte number are
  // left open.
  EXPECT_EQ(assets.LastError().rfind(
                "[assets] bad Json 'Broken/Bad' (" + root + "/Broken/Bad.json): syntax error at byte 16", 0),
            0u)
      << assets.LastError();
  EXPECT_FALSE(assets.LoadJson("Broken/Big"));
  EXPECT_EQ(assets.LastError(),
            "[assets] Json 'Broken/Big' too large (" + root + "/Broken/Big.json): more than 64 bytes");
}

TEST_F(AssetsTest, PngDecodesToExactPixelsWithRowZeroAtTheBottom) {
  // File order: the top row first.
  const std::vector<unsigned char> top = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
  // White, fully transparent, and a pixel with alpha 40. The last one shows that colours are not
  // multiplied by alpha: 10 would shrink to about 2.
  const std::vector<unsigned char> bottom = {255, 255, 255, 255, 0, 0, 0, 0, 10, 20, 30, 40};
  std::vector<unsigned char> file = top;
  file.insert(file.end(), bottom.begin(), bottom.end());
  WritePng("Level/1.png", 3, 2, file);

  AssetDatabase assets(root);
  const auto image = assets.LoadImage("Level/1");
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->IsValid());
  EXPECT_EQ(image->Width(), 3);
  EXPECT_EQ(image->Height(), 2);
  // Row 0 is the file's second row, so (0, 0) is its white pixel and the red one from the top row
  // is at (0, 1).
  EXPECT_EQ(image->GetPixel(0, 0), (Rgba{1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(image->GetPixel(1, 0), (Rgba{0.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(image->GetPixel(2, 0), (Rgba{10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f}));
  EXPECT_EQ(image->GetPixel(0, 1), (Rgba{1.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(image->GetPixel(2, 1), (Rgba{0.0f, 0.0f, 1.0f, 1.0f}));
  // The rows change places as a whole; within a row the pixels keep their order from left to
  // right.
  std::vector<unsigned char> bottomFirst = bottom;
  bottomFirst.insert(bottomFirst.end(), top.begin(), top.end());
  EXPECT_EQ(image->Pixels(), bottomFirst);
  EXPECT_EQ(image->GetPixel(3, 0), (Rgba{0.0f, 0.0f, 0.0f, 0.0f}));  // outside: logged, transparent

  std::string error;
  // Encoding has to turn the rows back into file order. If only one of the two functions flipped
  // them, the picture would come back upside down, and its two rows differ.
  const Image again = DecodePng(EncodePng(*image), error);
  EXPECT_EQ(again.Pixels(), image->Pixels()) << error;
}

TEST_F(AssetsTest, NonPngAndOversizedPicturesAreRefused) {
  // One pixel over the limit on one side but only 4097 pixels in all, so it is the side that is
  // checked, not the area.
  WritePng("Wide.png", 4097, 1, std::vector<unsigned char>(4097 * 4, 128));
  WritePng("Small.png", 2, 2, std::vector<unsigned char>(16, 200));
  // These bytes begin like a BMP and, on the next line, like a JPEG, both under a .png name: the
  // content decides, not the extension. The explicit lengths keep the zero bytes inside the
  // literals.
  Write("Bitmap.png", std::string("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18) + std::string(40, '\0'));
  Write("Photo.png", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) + std::string(40, '\0'));
  // 40 bytes hold the signature (8), the IHDR chunk (25) and 7 bytes of the next chunk. The file
  // therefore passes as a PNG and fails later, as a corrupt one.
  Write("Cut.png", Read("Small.png").substr(0, 40));
  Write("Empty.png", "");
  AssetDatabase assets(root);
  struct Case {
    const char* path;
    const char* reason;
  };
  const Case cases[] = {
      {"Wide", "4097x1 pixels is larger than 4096x4096"},
      {"Bitmap", "not a PNG file"},
      {"Photo", "not a PNG file"},
      {"Empty", "not a PNG file"},
      {"Cut", "corrupt PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_FALSE(assets.LoadImage(c.path));
    const std::string expected =
        "[assets] bad Image '" + std::string(c.path) + "' (" + root + "/" + c.path + ".png): " + c.reason;
    // Only the start is compared, since the decoder may add details after the reason.
    EXPECT_EQ(assets.LastError().substr(0, expected.size()), expected);
  }
  // The cap is a setting: the same 2x2 picture passes at 2 and is refused at 1.
  EXPECT_TRUE(assets.LoadImage("Small"));
  AssetLimits tight;
  tight.image.maxSide = 1;
  AssetDatabase strict(root, tight);
  EXPECT_FALSE(strict.LoadImage("Small"));
}

TEST_F(AssetsTest, RawPicturesLoadLikePngAndAreCheckedLikeThem) {
  // The web build's loader writes the pictures the browser decoded as NAME.rgba; a game path
  // finds one where no PNG is, with the same pixels and row order.
  const Image picture(3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24});
  const std::vector<std::uint8_t> raw = EncodeRawPicture(picture);
  // 3 x 2 pixels of 4 bytes make the 24 bytes after the header.
  ASSERT_EQ(raw.size(), kRawPictureHeader + 24u);
  const std::string bytes(raw.begin(), raw.end());
  Write("UI/Pic.rgba", bytes);
  AssetDatabase assets(root);
  const auto image = assets.LoadImage("UI/Pic");
  ASSERT_TRUE(image) << assets.LastError();
  EXPECT_EQ(image->Width(), 3);
  EXPECT_EQ(image->Pixels(), picture.Pixels());
  // Row 1 starts after 3 pixels of 4 bytes, at byte 12, and the bytes count up from 1, so its
  // first value is 13.
  EXPECT_EQ(*image->PixelBytes(0, 1), 13);  // row 1 is the second row of the file: bottom row first

  std::string huge = bytes;
  // Bytes 4 to 7 hold the width, lowest byte first, so byte 5 counts in 256s: 3 + 16 * 256 = 4099.
  // The pixel bytes no longer fit that size either, yet the size limit is the error reported.
  huge[5] = 0x10;  // 4099 pixels wide
  // Writes a number as four bytes, lowest first: 65536 becomes 0, 0, 1, 0.
  const auto little = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  struct Case {
    const char* file;
    std::string bytes;
    const char* reason;
  };
  // In the Overflow row 65536 * 65536 is 2^32, which is 0 in 32 bits. No pixel bytes follow its
  // header, so a wrapped size would even seem to match. The Header row ends before its width is
  // complete.
  const Case cases[] = {
      {"Short", bytes.substr(0, bytes.size() - 1), "a 3x2 raw picture holds 23 bytes of pixels, not 24"},
      {"Long", bytes + "x", "a 3x2 raw picture holds 25 bytes of pixels, not 24"},
      {"Wide", huge, "4099x2 pixels is larger than 4096x4096"},
      // Sides whose product overflows 32 bits must still be refused, not wrap to a small size.
      {"Overflow", "RGBA" + little(65536) + little(65536), "65536x65536 pixels is larger than 4096x4096"},
      {"Empty", "RGBA" + little(0) + little(2), "a raw picture without pixels"},
      {"Png", Read("UI/Pic.rgba").replace(0, 4, "\x89PNG"), "not a raw picture"},
      {"Header", "RGBA\x01", "not a raw picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The file must be written before the first load of its name, because a miss is remembered as
    // well.
    Write(std::string(c.file) + ".rgba", c.bytes);
    EXPECT_FALSE(assets.LoadImage(c.file));
    EXPECT_EQ(assets.LastError(),
              "[assets] bad Image '" + std::string(c.file) + "' (" + root + "/" + c.file + ".rgba): " + c.reason);
  }
  // A PNG of the same name comes first (natively only PNG files exist).
  WritePng("UI/Pic.png", 1, 1, {9, 9, 9, 9});
  // Needs a new database: the one above still has the raw picture in its cache. Width 1 tells the
  // PNG from the raw picture, which is 3 wide.
  EXPECT_EQ(AssetDatabase(root).LoadImage("UI/Pic")->Width(), 1);
}

TEST(PngDecode, EveryFlippedBitOfALevelImageDecodesOrSaysWhy) {
  // A flip the decoder fails on without giving a reason once crashed the message that names it.
  std::ifstream in(UNPARK_SOURCE_DIR "/assets/Level/10.png", std::ios::binary);
  const std::vector<std::uint8_t> good(std::istreambuf_iterator<char>(in), {});
  // Keeps the access to byte 33 in range and stops the test when the level image could not be
  // read; the loop would then have nothing to flip.
  ASSERT_GT(good.size(), 40u);
  std::vector<std::uint8_t> bad = good;
  // Byte 33 is the first one after the signature (8) and the IHDR chunk (25), the high byte of the
  // next chunk's length. With its top bit set the length is at least 2^31.
  bad[33] ^= 0x80;
  std::string error;
  EXPECT_FALSE(DecodePng(bad, error).IsValid());
  EXPECT_EQ(error.rfind("corrupt PNG", 0), 0u) << error;
  int decoded = 0, refused = 0;
  for (size_t bit = 0; bit < good.size() * 8; ++bit) {
    // Starts from the good file each time, so exactly one bit differs per round.
    bad = good;
    bad[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    const Image image = DecodePng(bad, error);
    if (image.IsValid()) {
      // The same string is passed in every round, so a successful decode has to clear the message
      // of an earlier failure.
      EXPECT_EQ(error, "");
      ++decoded;
    } else {
      EXPECT_NE(error, "") << bit;
      // Empty brackets would mean that the message was built around a missing reason.
      EXPECT_EQ(error.find("()"), std::string::npos) << error;
      ++refused;
    }
  }
  // Both outcomes must turn up, or the loop would have checked only one of its branches.
  EXPECT_GT(refused, 0);
  EXPECT_GT(decoded, 0);  // stb skips the checksums, so some flips only change pixels
}

TEST(PngDecode, ChunksAreWalkedBeforeDecoding) {
  // Both found by the fuzz targets. An empty IDAT chunk is legal; one before the data made the
  // decoder copy into a buffer it had not allocated. A chunk claiming 2 GB made it allocate them.
  const Image image(2, 3, std::vector<std::uint8_t>(2 * 3 * 4, 77));
  const std::vector<std::uint8_t> plain = EncodePng(image);
  // A chunk is a 4 byte length, a 4 byte type, its data and a 4 byte checksum, so one without data
  // takes 12 bytes.
  const std::uint8_t emptyData[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xaf, 0x06, 0x1e};
  const size_t afterHeader = 8 + 25;  // signature, IHDR chunk
  std::vector<std::uint8_t> padded = plain;
  padded.insert(padded.begin() + afterHeader, emptyData, emptyData + 12);
  // IEND carries no data either, so it is the last 12 bytes. end() is asked for again here because
  // the first insert may have moved the buffer.
  padded.insert(padded.end() - 12, emptyData, emptyData + 12);  // and one before IEND
  std::string error;
  EXPECT_EQ(DecodePng(padded, error).Pixels(), image.Pixels()) << error;
  // Only empty data: no pixels, and the decoder says so.
  std::vector<std::uint8_t> noData(plain.begin(), plain.begin() + afterHeader);
  noData.insert(noData.end(), emptyData, emptyData + 12);
  // The IEND chunk closes the file properly, which leaves the missing pixels as the only thing
  // wrong.
  noData.insert(noData.end(), plain.end() - 12, plain.end());
  EXPECT_FALSE(DecodePng(noData, error).IsValid());
  EXPECT_EQ(error.rfind("corrupt PNG", 0), 0u) << error;

  std::vector<std::uint8_t> claimsTooMuch = plain;
  // Lengths are stored high byte first, so this claims at least 0x7f000000 bytes, about 2 GB, and
  // still fits a signed 32 bit number.
  claimsTooMuch[afterHeader] = 0x7f;  // the data chunk's length, high byte
  EXPECT_FALSE(DecodePng(claimsTooMuch, error).IsValid());
  EXPECT_EQ(error, "corrupt PNG (a chunk runs past the end of the file)");
}

TEST_F(AssetsTest, SpecialFilesAreRefusedAtOnce) {
#ifndef __EMSCRIPTEN__
  // A FIFO with no writer and an endless device: neither is opened or read.
  fs::create_directories(fs::path(root) / "Level");
  // Opening a FIFO for reading waits until someone writes, so a mistake here would show as a test
  // that hangs, not as a failed check.
  ASSERT_EQ(::mkfifo((fs::path(root) / "Level/1.png").c_str(), 0644), 0);
  // The file type has to be judged at the end of the link: the name looks like a picture, but
  // reading the device would never reach an end.
  fs::create_symlink("/dev/zero", fs::path(root) / "Level/2.png");
  fs::create_symlink("/dev/zero", fs::path(root) / "Level/3.json");
  AssetDatabase assets(root);
  for (const char* path : {"Level/1", "Level/2"}) {
    EXPECT_FALSE(assets.Exists(path, AssetKind::Image)) << path;
    EXPECT_FALSE(assets.LoadImage(path)) << path;
    EXPECT_NE(assets.LastError().find(path), std::string::npos) << assets.LastError();
  }
  EXPECT_FALSE(assets.LoadJson("Level/3"));
#endif
}

TEST_F(AssetsTest, SecondLoadComesFromTheCacheUntilItIsCleared) {
  Write("Config/Settings.json", R"({"codes": ["A1", "B2"]})");
  AssetDatabase assets(root);
  const auto first = assets.LoadJson("Config/Settings");
  ASSERT_TRUE(first);
  const int reads = assets.FileReads();
  // With the file gone, the second load can succeed only from the cache; the unchanged read count
  // confirms it.
  fs::remove(fs::path(root) / "Config/Settings.json");
  EXPECT_EQ(assets.LoadJson("Config/Settings"), first);
  EXPECT_EQ(assets.FileReads(), reads);

  // A failure is cached too: reported once, however often it is asked for.
  EXPECT_FALSE(assets.LoadText("Config/Missing"));
  EXPECT_FALSE(assets.LoadText("Config/Missing"));
  EXPECT_EQ(assets.ErrorCount(), 1);
  EXPECT_EQ(assets.LastError(), "[assets] missing Text 'Config/Missing' (" + root + "/Config/Missing.txt)");

  assets.ClearCache();
  // The JSON file was deleted above, so after clearing this is a new miss. The count goes from 1
  // to 2: ClearCache does not reset it.
  EXPECT_FALSE(assets.LoadJson("Config/Settings"));
  EXPECT_EQ(assets.ErrorCount(), 2);
  // Loads only because the cache was cleared after the earlier failure; a remembered miss is not
  // tried again when the file appears.
  Write("Config/Missing.txt", "now here");
  EXPECT_EQ(*assets.LoadText("Config/Missing"), "now here");
}
