/*
 * Compiles a vertex and a fragment shader, links them and sets uniforms on the result. Build goes
 * through Compile twice and swaps the new program in only after a successful link, so a failed
 * rebuild leaves the former one usable. Locations belong to one linked program and have to be
 * asked for again after a rebuild. The setters act on whichever program is in use, so Use comes
 * before Set.
 */
#include "engine/render/gl_program.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

GLuint Compile(GLenum stage, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // One byte at least, zeroed, so that an empty log still reads as a terminated string.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    // Build puts the program's name in front: "sky vertex: ..." for a program called sky.
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) {
    error = std::string(name) + " " + error;
    return false;
  }
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    error = std::string(name) + " " + error;
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetProgramInfoLog(program, length, nullptr, log.data());
    error = std::string(name) + " link: " + log.data();
    glDeleteProgram(program);
    return false;
  }
  if (id_) glDeleteProgram(id_);
  id_ = program;
  return true;
}

void GlProgram::Use() const { glUseProgram(id_); }

int GlProgram::Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

void GlProgram::Set(int location, float v) { glUniform1f(location, v); }
void GlProgram::Set(int location, int v) { glUniform1i(location, v); }
void GlProgram::Set(int location, Vec2 v) { glUniform2f(location, v.x, v.y); }
void GlProgram::Set(int location, Vec3 v) { glUniform3f(location, v.x, v.y, v.z); }
void GlProgram::Set(int location, Vec4 v) { glUniform4f(location, v.x, v.y, v.z, v.w); }
// glm stores matrices column by column, as GL expects, so nothing is transposed.
void GlProgram::Set(int location, const Mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m)); }
void GlProgram::Set(int location, const glm::mat3& m) { glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace engine
