// The bounded reader every file of the game goes through: regular files only, within a cap, and
// messages that never echo what was read; and the writer of whole files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/file_read.h"
#include "engine/core/file_write.h"
#include "tests/support/temp_dir.h"

using namespace engine;

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace

TEST(FileRead, OnlyRegularFilesWithinTheCapAreRead) {
  TempDir dir("unpark-read");
  WriteFile(dir / "ten.txt", "0123456789");
  WriteFile(dir / "empty.txt", "");
  ASSERT_EQ(::symlink((dir / "ten.txt").c_str(), (dir / "link.txt").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "gone.txt").c_str(), (dir / "dangling.txt").c_str()), 0);
  ::mkdir((dir / "folder").c_str(), 0755);
  struct Case {
    std::string path;
    size_t cap;
    FileReadStatus status;
    const char* says;  // the end of the message
  };
  std::vector<Case> cases = {
      {dir / "ten.txt", 10, FileReadStatus::Ok, ""},
      {dir / "ten.txt", 9, FileReadStatus::TooLarge, "larger than 9 bytes"},
      {dir / "empty.txt", 0, FileReadStatus::Ok, ""},
      {dir / "link.txt", 100, FileReadStatus::Ok, ""},
      {dir / "dangling.txt", 100, FileReadStatus::Missing, "no such file"},
      {dir / "nothing.txt", 100, FileReadStatus::Missing, "no such file"},
      {dir / "ten.txt/below", 100, FileReadStatus::Missing, "no such file"},
      {dir / "folder", 100, FileReadStatus::NotRegular, "not a regular file"},
  };
#ifndef __EMSCRIPTEN__
  // A FIFO with no writer would block an open for ever; a device never ends.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", (dir / "zero.png").c_str()), 0);
  cases.push_back({dir / "pipe", 100, FileReadStatus::NotRegular, "not a regular file"});
  cases.push_back({"/dev/zero", 1u << 30, FileReadStatus::NotRegular, "not a regular file"});
  cases.push_back({dir / "zero.png", 1u << 30, FileReadStatus::NotRegular, "not a regular file"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text, why;
    EXPECT_EQ(ReadRegularFile(c.path, c.cap, text, &why), c.status);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadRegularFile(c.path, c.cap, bytes), c.status);
    if (c.status == FileReadStatus::Ok) {
      EXPECT_EQ(text.size(), bytes.size());
      EXPECT_EQ(why, "");
    } else {
      EXPECT_TRUE(text.empty());
      EXPECT_TRUE(bytes.empty());
      EXPECT_EQ(why, c.path + ": " + c.says);
    }
  }
  std::string text;
  ASSERT_EQ(ReadRegularFile(dir / "link.txt", 10, text), FileReadStatus::Ok);
  EXPECT_EQ(text, "0123456789");
  EXPECT_TRUE(IsRegularFile(dir / "link.txt"));
  EXPECT_FALSE(IsRegularFile(dir / "folder"));
}

TEST(FileRead, ExcerptsAreShortOneLineAndWholeCharacters) {
  struct Case {
    std::string text;
    size_t max;
    std::string excerpt;
  };
  const Case cases[] = {
      {"frames 2", 80, "frames 2"},
      {std::string(3000, 'a'), 5, "aaaaa..."},
      {"line\none\r\x1b[31m", 80, "line?one??[31m"},
      {"ab\xE4\xB8\xAD", 4, "ab..."},  // a cut inside a character keeps it out whole
      {"ab\xE4\xB8\xAD", 5, "ab\xE4\xB8\xAD"},
      {"", 3, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Excerpt(c.text, c.max), c.excerpt) << c.text.substr(0, 20);
}

TEST(FileWrite, AWholeFileIsMadeOrReplacedAndFailuresNameThePath) {
  TempDir dir("unpark-write");
  const std::string path = dir / "out.bin";
  const std::string bytes("a\0b\nc", 5);  // written as they are, NUL and newline included
  std::string text, why;
  ASSERT_TRUE(WriteWholeFile(path, bytes, &why)) << why;
  ASSERT_EQ(ReadRegularFile(path, 100, text), FileReadStatus::Ok);
  EXPECT_EQ(text, bytes);
  // A shorter write leaves nothing of the longer file behind; an empty one leaves it empty.
  ASSERT_TRUE(WriteWholeFile(path, "xy"));
  ASSERT_EQ(ReadRegularFile(path, 100, text), FileReadStatus::Ok);
  EXPECT_EQ(text, "xy");
  ASSERT_TRUE(WriteWholeFile(path, ""));
  ASSERT_EQ(ReadRegularFile(path, 100, text), FileReadStatus::Ok);
  EXPECT_EQ(text, "");

  ::mkdir((dir / "folder").c_str(), 0755);
  for (const std::string& bad : {dir / "missing/out.bin", dir / "folder"}) {
    why.clear();
    EXPECT_FALSE(WriteWholeFile(bad, "x", &why)) << bad;
    EXPECT_EQ(why.rfind(bad + ": ", 0), 0u) << why;
    EXPECT_GT(why.size(), bad.size() + 2) << why;  // and a reason after the path
  }
}
