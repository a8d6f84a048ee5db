#pragma once
// A linked GLSL ES 3.00 program and its uniform locations. Needs a current GL context.

#include <string>

#include "engine/core/math.h"

namespace engine {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; false with the driver's log in error. Attribute locations come from
  /// layout qualifiers in the sources.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
  bool Valid() const { return id_ != 0; }
  unsigned Id() const { return id_; }
  void Use() const;

  /// The location of a uniform, or -1 when the program has none of that name (setters ignore -1).
  int Uniform(const char* name) const;

  static void Set(int location, float v);
  static void Set(int location, int v);
  static void Set(int location, Vec2 v);
  static void Set(int location, Vec3 v);
  static void Set(int location, Vec4 v);
  static void Set(int location, const Mat4& m);
  static void Set(int location, const glm::mat3& m);

 private:
  unsigned id_ = 0;
};

}  // namespace engine
