// Numbers typed by people: the whole text is the number, or nothing is read.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/text_number.h"

using namespace engine;

// Parses texts with ParseInt, ParseFloat and TakeInt and checks the returned flag together with
// the output variable. The first two accept a text only as a whole, while TakeInt reads a number
// off the front and shortens the view it was given. On refusal the output, and for TakeInt the
// view as well, must be left as they were.
TEST(TextNumber, IntegersAreTheWholeTextWithinRange) {
  struct Case {
    std::string text;
    bool ok;
    int value;
  };
  // The lowest int is written as -2147483647 - 1 because 2147483648 itself does not fit an int.
  // The last case gives its length explicitly, so the zero byte is part of the text and must be
  // refused like other trailing characters.
  const Case cases[] = {
      {"12", true, 12},
      {"-1", true, -1},
      {"+7", true, 7},
      {"0010", true, 10},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},  // beyond int
      {"", false, 0},
      {"+", false, 0},
      {"-", false, 0},
      {"+-1", false, 0},
      {"3x", false, 0},
      {"1.5", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"0x10", false, 0},
      {std::string("1\0", 2), false, 0},
  };
  for (const Case& c : cases) {
    // -99 is not among the expected values, so a write on refusal would show.
    int value = -99;
    EXPECT_EQ(ParseInt(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : -99) << c.text;  // untouched when refused
  }
  std::uint64_t seed = 5;
  // The largest 64-bit value fits; one more is refused, and "-1" must not wrap round to it.
  EXPECT_TRUE(ParseInt("18446744073709551615", seed));
  EXPECT_EQ(seed, 18446744073709551615u);
  EXPECT_FALSE(ParseInt("-1", seed));
  EXPECT_FALSE(ParseInt("18446744073709551616", seed));
  EXPECT_EQ(seed, 18446744073709551615u);
}

TEST(TextNumber, DecimalsAreTheWholeTextAndFinite) {
  struct Case {
    std::string text;
    bool ok;
    float value;
  };
  // Too small and too large are treated differently: 1e-50 is accepted as 0, while 1e40 is beyond
  // the float range of about 3.4e38 and is refused. The accepted values have exact float forms, so
  // they can be compared with EXPECT_EQ.
  const Case cases[] = {
      {"2", true, 2.0f},      {"-0.5", true, -0.5f}, {".25", true, 0.25f},  {"+1.5", true, 1.5f},
      {"1e3", true, 1000.0f}, {"1e-50", true, 0.0f},  // too small: 0
      {"", false, 0.0f},      {"1e", false, 0.0f},   {"1,5", false, 0.0f},  {"1.5x", false, 0.0f},
      {" 1", false, 0.0f},    {"1 ", false, 0.0f},   {"1e40", false, 0.0f}, {"inf", false, 0.0f},
      {"nan", false, 0.0f},   {"0x10", false, 0.0f}, {"-", false, 0.0f},    {"1-2", false, 0.0f},
  };
  for (const Case& c : cases) {
    float value = -99.0f;
    EXPECT_EQ(ParseFloat(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : -99.0f) << c.text;
  }
}

TEST(TextNumber, TakenIntegersLeaveTheRestOfTheText) {
  struct Case {
    std::string text;
    bool ok;
    int value;
    std::string rest;
  };
  // Leading blanks are skipped before a number but put back when none follows: "  -4x" leaves "x",
  // yet " " stays " ".
  const Case cases[] = {
      {"12/3", true, 12, "/3"},
      {"  -4x", true, -4, "x"},
      {"+5", true, 5, ""},
      {"\t07:", true, 7, ":"},
      {"", false, 0, ""},
      {" ", false, 0, " "},
      {"-", false, 0, "-"},
      {"+-1", false, 0, "+-1"},
      {"--1", false, 0, "--1"},
      {"x1", false, 0, "x1"},
      {"99999999999", false, 0, "99999999999"},
  };
  for (const Case& c : cases) {
    // The view points into c.text, so taking characters moves the view and leaves the text
    // unchanged.
    std::string_view text = c.text;
    int value = -99;
    EXPECT_EQ(TakeInt(text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : -99) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
  std::string_view text = "/a";
  // A mismatch must not consume anything, or the "/" expected next would be gone.
  EXPECT_FALSE(TakeChar(text, 'a'));
  EXPECT_TRUE(TakeChar(text, '/'));
  EXPECT_EQ(text, "a");
}
