/*
 * Turns script text into a list of commands, all or nothing. Parse takes the text apart line by
 * line, cuts each line at its first '#', splits the rest into words and picks a branch by the
 * first word. The branch checks the number of words and the range of each number, and clears ok
 * when something does not fit. The first bad line ends the parse with nullopt and a message, so a
 * caller never gets half a script.
 */
#include "game/driver/driver_script.h"

#include "engine/core/file_read.h"
#include "engine/core/text_number.h"

namespace {

// '\r' counts as space, so a script with CRLF line ends parses the same. '\n' is not needed here,
// because Parse has already cut the text at it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A line's words, split at white space.
std::vector<std::string_view> Words(std::string_view line) {
  // The words are views into the line and live no longer than the script text; Parse copies what a
  // command keeps into std::string.
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    const size_t begin = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    // White space at the end of a line leaves begin at line.size(); the test keeps that from
    // adding an empty word.
    if (i > begin) words.push_back(line.substr(begin, i - begin));
  }
  return words;
}

}  // namespace

std::optional<DriverScript> DriverScript::Parse(std::string_view text, std::string& error) {
  using Kind = DriverCommand::Kind;
  DriverScript script;
  int number = 0;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    const std::string_view raw = text.substr(0, newline);
    // The last line may lack a newline, and then there is no extra character to drop: "a\nb" loses
    // 2 characters, then 1.
    text.remove_prefix(raw.size() + (newline == std::string_view::npos ? 0 : 1));
    // Counted before blank lines are skipped, so the number matches the line in the script's text.
    ++number;
    const std::string_view line = raw.substr(0, raw.find('#'));
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    const std::string_view word = words[0];
    // The command's arguments: exactly `count` words after the command, else the line is bad.
    auto takes = [&words](size_t count) { return words.size() == count + 1; };
    DriverCommand c;
    c.line = number;
    bool ok = true;
    if (word == "wait") {
      c.kind = Kind::Wait;
      // takes(1) must come first, since it guards words[1]. A NaN fails both comparisons and is
      // refused.
      ok = takes(1) && engine::ParseFloat(words[1], c.seconds) && c.seconds >= 0.0f && c.seconds <= 3600.0f;
    } else if (word == "frames") {
      c.kind = Kind::Frames;
      ok = takes(1) && engine::ParseInt(words[1], c.count) && c.count >= 0 && c.count <= 1000000;
    } else if (word == "press" || word == "move" || word == "release") {
      c.kind = word == "press" ? Kind::Press : word == "move" ? Kind::Move : Kind::Release;
      ok = takes(2) && engine::ParseFloat(words[1], c.point.x) && engine::ParseFloat(words[2], c.point.y);
    } else if (word == "flick") {
      c.kind = Kind::Flick;
      ok = takes(2) && engine::ParseInt(words[1], c.count) && c.count >= 0;
      // words[2] exists only if takes(2) held; otherwise the empty view falls through to the last
      // else.
      const std::string_view way = ok ? words[2] : std::string_view();
      if (way == "up")
        c.direction = {0.0f, 1.0f};
      else if (way == "down")
        c.direction = {0.0f, -1.0f};
      else if (way == "left")
        c.direction = {-1.0f, 0.0f};
      else if (way == "right")
        c.direction = {1.0f, 0.0f};
      else
        ok = false;
    } else if (word == "tap") {
      c.kind = Kind::Tap;
      ok = takes(1);
      if (ok) c.name = std::string(words[1]);
    } else if (word == "key") {
      c.kind = Kind::Key;
      ok = takes(1) && (c.key = engine::KeyFromName(words[1])) != engine::Key::Unknown;
    } else if (word == "settle") {
      c.kind = Kind::Settle;
      ok = takes(0);
    } else if (word == "clear") {
      c.kind = Kind::Clear;
      ok = takes(1) && engine::ParseInt(words[1], c.count) && c.count >= 0;
    } else if (word == "touch") {
      c.kind = Kind::Touch;
      // The three words needed here make words[1] and words[2] readable; the exact count depends
      // on the phase and is checked below.
      ok = words.size() >= 3 && engine::ParseInt(words[1], c.count) && c.count >= 0 && c.count < 10;
      if (ok) c.name = std::string(words[2]);
      if (ok && c.name == "up")
        ok = takes(2);
      else if (ok && (c.name == "down" || c.name == "move"))
        ok = takes(4) && engine::ParseFloat(words[3], c.point.x) && engine::ParseFloat(words[4], c.point.y);
      else
        ok = false;
    } else if (word == "text") {
      c.kind = Kind::Text;
      ok = takes(1);
      if (ok) c.argument = std::string(words[1]);
    } else if (word == "answer") {
      c.kind = Kind::Answer;
      ok = takes(1) || takes(2);
      if (ok) c.name = std::string(words[1]);
      if (ok && words.size() == 3) c.argument = std::string(words[2]);
    } else if (word == "clock") {
      c.kind = Kind::Clock;
      // Ten years either way is as far as a phone's clock is set by hand.
      ok = takes(1) && engine::ParseInt(words[1], c.count) && c.count >= -315360000 && c.count <= 315360000;
    } else if (word == "kill") {
      c.kind = Kind::Kill;
      // A bare "kill" leaves count at 0, the same as "kill 0": at once.
      ok = takes(0) || (takes(1) && engine::ParseInt(words[1], c.count) && c.count >= 0 && c.count <= 1000);
    } else {
      error = "script line " + std::to_string(number) + ": unknown command '" + engine::Excerpt(word, 40) + "'";
      return std::nullopt;
    }
    if (!ok) {
      error = "script line " + std::to_string(number) + ": cannot read '" + engine::Excerpt(line) + "'";
      return std::nullopt;
    }
    script.commands.push_back(std::move(c));
  }
  return script;
}
