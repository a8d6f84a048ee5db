#pragma once
// Level images for tests: a small lot picture from a compact description, as an image or as a
// PNG file. Two forms of one helper:
//
//   LevelPicture({"#..#",        drawn rows, top row first: '.' empty (black), '#' railing
//                 "AA..",        (white), '*' pedestrian path (red), any other character a car
//                 "AA.*",        cell of that character's colour (LevelCarColor); legend
//                 "#..#"})       overrides or adds exact colours per character
//
//   LevelPicture(6, 8, {{2, 0, kBlue}, ...})   cell list, y = 0 the bottom row, the rest black

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/image.h"
#include "engine/assets/png_codec.h"
#include "engine/core/math.h"

/// One coloured cell of a level picture; y = 0 is the bottom row.
struct LevelCell {
  int x = 0, y = 0;
  engine::Rgba color;
};

/// The colour of car character c: distinct per character, never black, white or path red.
inline engine::Rgba LevelCarColor(char c) {
  const int i = static_cast<unsigned char>(c);
  return engine::Rgba{0.0f, static_cast<float>(i) / 255.0f, 200.0f / 255.0f, 1.0f};
}

/// A width x height picture, black but for cells.
inline engine::Image LevelPicture(int width, int height, const std::vector<LevelCell>& cells) {
  std::vector<std::uint8_t> rgba(static_cast<size_t>(width * height * 4), 0);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255.0f)); };
  for (const LevelCell& c : cells) {
    std::uint8_t* p = &rgba[static_cast<size_t>((c.y * width + c.x) * 4)];
    p[0] = byte(c.color.r), p[1] = byte(c.color.g), p[2] = byte(c.color.b), p[3] = byte(c.color.a);
  }
  return engine::Image(width, height, std::move(rgba));
}

/// A picture drawn as rows of characters, top row first (see the file comment). Rows shorter
/// than the widest are black beyond their end.
inline engine::Image LevelPicture(const std::vector<std::string>& rows,
                                  const std::map<char, engine::Rgba>& legend = {}) {
  size_t width = 0;
  for (const std::string& row : rows) width = std::max(width, row.size());
  const int height = static_cast<int>(rows.size());
  std::vector<LevelCell> cells;
  for (int r = 0; r < height; ++r)
    for (size_t x = 0; x < rows[static_cast<size_t>(r)].size(); ++x) {
      const char c = rows[static_cast<size_t>(r)][x];
      engine::Rgba color;
      if (const auto it = legend.find(c); it != legend.end())
        color = it->second;
      else if (c == '.')
        continue;
      else if (c == '#')
        color = engine::Rgba{1.0f, 1.0f, 1.0f, 1.0f};
      else if (c == '*')
        color = engine::Rgba{1.0f, 0.0f, 0.0f, 1.0f};
      else
        color = LevelCarColor(c);
      cells.push_back({static_cast<int>(x), height - 1 - r, color});
    }
  return LevelPicture(static_cast<int>(width), height, cells);
}

/// Writes picture as a PNG file at path; false when it cannot be written.
inline bool WriteLevelPng(const std::string& path, const engine::Image& picture) {
  const std::vector<std::uint8_t> png = engine::EncodePng(picture);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out);
}
