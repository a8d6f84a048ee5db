#include "game/driver/driver_script.h"

#include <sstream>

#include "engine/core/file_read.h"

namespace {

bool ReadFloat(std::istringstream& in, float& out) { return static_cast<bool>(in >> out); }

bool AtEnd(std::istringstream& in) {
  std::string rest;
  return !(in >> rest);
}

}  // namespace

std::optional<DriverScript> DriverScript::Parse(std::string_view text, std::string& error) {
  using Kind = DriverCommand::Kind;
  DriverScript script;
  std::istringstream lines{std::string(text)};
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    ++number;
    if (const size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream in(raw);
    std::string word;
    if (!(in >> word)) continue;
    DriverCommand c;
    c.line = number;
    bool ok = true;
    if (word == "wait") {
      c.kind = Kind::Wait;
      ok = ReadFloat(in, c.seconds) && c.seconds >= 0.0f && c.seconds <= 3600.0f;
    } else if (word == "frames") {
      c.kind = Kind::Frames;
      ok = static_cast<bool>(in >> c.count) && c.count >= 0 && c.count <= 1000000;
    } else if (word == "press" || word == "move" || word == "release") {
      c.kind = word == "press" ? Kind::Press : word == "move" ? Kind::Move : Kind::Release;
      ok = ReadFloat(in, c.point.x) && ReadFloat(in, c.point.y);
    } else if (word == "flick") {
      c.kind = Kind::Flick;
      std::string way;
      ok = static_cast<bool>(in >> c.count >> way) && c.count >= 0;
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
      ok = static_cast<bool>(in >> c.name);
    } else if (word == "key") {
      c.kind = Kind::Key;
      std::string name;
      ok = static_cast<bool>(in >> name);
      c.key = engine::KeyFromName(name);
      ok = ok && c.key != engine::Key::Unknown;
    } else if (word == "settle") {
      c.kind = Kind::Settle;
    } else if (word == "clear") {
      c.kind = Kind::Clear;
      ok = static_cast<bool>(in >> c.count) && c.count >= 0;
    } else {
      error = "script line " + std::to_string(number) + ": unknown command '" + engine::Excerpt(word, 40) + "'";
      return std::nullopt;
    }
    if (!ok || !AtEnd(in)) {
      error = "script line " + std::to_string(number) + ": cannot read '" + engine::Excerpt(raw) + "'";
      return std::nullopt;
    }
    script.commands.push_back(std::move(c));
  }
  return script;
}
