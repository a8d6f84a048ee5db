/*
 * Owns an offscreen framebuffer with a colour and a depth-stencil renderbuffer, and copies its
 * colour onto the screen. Ensure has to succeed before the scene is drawn or Present is called,
 * because the size it stores is the rectangle Present reads from. Deleting the buffers needs the
 * GL context current, in the destructor too.
 */
#include "engine/render/scene_target.h"

#include <GLES3/gl3.h>

namespace engine {

SceneTarget::~SceneTarget() { Release(); }

// The zeroed handles turn a second call into a no-op and send the next Ensure past its early
// return.
void SceneTarget::Release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  framebuffer_ = colour_ = depth_ = 0;
  width_ = height_ = samples_ = 0;
}

bool SceneTarget::Ensure(int width, int height, int samples) {
  if (framebuffer_ && width == width_ && height == height_ && samples == samples_) return true;
  Release();
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Framebuffer 0 is bound after a rebuild whether it worked or not, so the caller binds
  // Framebuffer() itself.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Release();
    return false;
  }
  width_ = width;
  height_ = height;
  samples_ = samples;
  return true;
}

void SceneTarget::Present(int screenWidth, int screenHeight) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A multisampled source is only ever resolved at the screen's size; a smaller one is stretched.
  const bool same = width_ == screenWidth && height_ == screenHeight;
  // GLES 3 rejects a multisampled blit whose rectangles differ, so a 960x540 target for a
  // 1920x1080 screen must have 0 samples.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT,
                    same ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
