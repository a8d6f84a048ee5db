/*
 * Builds a shader program in two steps, so that the driver can work between them. Start issues the
 * compile and link calls and holds the handles, Pending polls without blocking, and Finish
 * collects the result, which may block, and moves a linked program from pending_ to id_. A failed
 * rebuild leaves the earlier program in id_ usable. The Set functions write to whichever program
 * is current, so Use comes before them.
 */
#include "engine/render/gl_program.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <string_view>
#include <vector>

#ifdef __EMSCRIPTEN__
#include "engine/platform/web/web_page.h"
#endif

#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

#ifndef GL_COMPLETION_STATUS_KHR
#define GL_COMPLETION_STATUS_KHR 0x91B1
#endif

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // With no log the length is 0; one zeroed char still gives a terminated, empty string.
  std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  return log.data();
}

GLuint StartShader(GLenum stage, const char* source) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  // A nonzero pending_ means both shader handles are still held too.
  if (pending_) {
    glDeleteShader(vertex_);
    glDeleteShader(fragment_);
    glDeleteProgram(pending_);
  }
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::ParallelCompile() {
#ifdef __EMSCRIPTEN__
  // The first call fixes the answer, so the context must be current by then.
  static const bool parallel = web::PageParallelCompile();
#else
  static const bool parallel = [] {
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::string_view(extensions).find("GL_KHR_parallel_shader_compile") != std::string_view::npos;
  }();
#endif
  return parallel;
}

void GlProgram::Start(const char* name, const char* vertexSource, const char* fragmentSource) {
  // Finishing the earlier start first releases its shaders; if it linked, it becomes id_ until the
  // new one replaces it.
  if (pending_) {
    std::string ignored;
    Finish(ignored);
  }
  name_ = name;
  vertex_ = StartShader(GL_VERTEX_SHADER, vertexSource);
  fragment_ = StartShader(GL_FRAGMENT_SHADER, fragmentSource);
  pending_ = glCreateProgram();
  glAttachShader(pending_, vertex_);
  glAttachShader(pending_, fragment_);
  // Compile status is not checked here because asking could wait; a failed compile surfaces as a
  // failed link in Finish.
  glLinkProgram(pending_);
}

bool GlProgram::Pending() const {
  // Without the extension the status query below is not valid, so the caller is sent on to Finish.
  if (!pending_ || !ParallelCompile()) return false;
  // Starts as true so that a query that writes nothing reads as done and cannot keep a caller
  // polling.
  GLint done = GL_TRUE;
  glGetProgramiv(pending_, GL_COMPLETION_STATUS_KHR, &done);
  return done != GL_TRUE;
}

bool GlProgram::Finish(std::string& error) {
  if (!pending_) {
    error = name_ + ": not started";
    return false;
  }
  const GLuint program = pending_;
  pending_ = 0;
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The shaders' logs say more than the link's when one of them did not compile.
    GLint compiled = GL_FALSE;
    glGetShaderiv(vertex_, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
      error = name_ + " vertex: " + ShaderLog(vertex_);
    } else if (glGetShaderiv(fragment_, GL_COMPILE_STATUS, &compiled), compiled != GL_TRUE) {
      error = name_ + " fragment: " + ShaderLog(fragment_);
    } else {
      GLint length = 0;
      glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
      std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
      glGetProgramInfoLog(program, length, nullptr, log.data());
      error = name_ + " link: " + log.data();
    }
  }
  glDeleteShader(vertex_);
  glDeleteShader(fragment_);
  vertex_ = fragment_ = 0;
  if (ok != GL_TRUE) {
    glDeleteProgram(program);
    return false;
  }
  // The old program goes only after the new one has linked; uniform locations taken from it must
  // be looked up again.
  if (id_) glDeleteProgram(id_);
  id_ = program;
  return true;
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
  Start(name, vertexSource, fragmentSource);
  return Finish(error);
}

void GlProgram::Use() const { glUseProgram(id_); }

int GlProgram::Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

void GlProgram::Set(int location, float v) { glUniform1f(location, v); }
void GlProgram::Set(int location, int v) { glUniform1i(location, v); }
void GlProgram::Set(int location, Vec2 v) { glUniform2f(location, v.x, v.y); }
void GlProgram::Set(int location, Vec3 v) { glUniform3f(location, v.x, v.y, v.z); }
void GlProgram::Set(int location, Vec4 v) { glUniform4f(location, v.x, v.y, v.z, v.w); }
// glm stores matrices by column, as GL expects, so no transpose is needed.
void GlProgram::Set(int location, const Mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m)); }
void GlProgram::Set(int location, const glm::mat3& m) { glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace engine
