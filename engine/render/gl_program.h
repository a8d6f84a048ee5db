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
  /// layout qualifiers in the sources. The same as Start, then Finish.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
  /// Hands the sources to the driver and returns without asking how it went, so a driver that
  /// compiles on threads of its own (the browser's GPU process) works while the program goes on.
  void Start(const char* name, const char* vertexSource, const char* fragmentSource);
  /// True while a started program is still being compiled, where the driver can say so without
  /// waiting (KHR_parallel_shader_compile); false once Finish returns at once, or when it cannot say.
  bool Pending() const;
  /// Waits for the started program; false with the driver's log in error.
  bool Finish(std::string& error);
  /// A started program not finished yet.
  bool Started() const { return pending_ != 0; }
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

  /// Whether the context can tell a finished compile without waiting (asks once per process).
  static bool ParallelCompile();

 private:
  unsigned id_ = 0;
  unsigned pending_ = 0, vertex_ = 0, fragment_ = 0;
  std::string name_;
};

}  // namespace engine
