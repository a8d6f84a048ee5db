#pragma once
// What the engine asks of the browser page around it beyond the platform interface: answers that
// WebGL gives only to script, and marks for the page's tools. Web builds only; the callers keep
// their native form beside the call (glGetString, the environment).

#include <string>

namespace engine::web {

/// The GL renderer's name as the browser reports it (unmasked where the browser allows), such as
/// "Google SwiftShader"; empty when there is no context.
std::string PageGlRenderer();
/// The page's ?renderScale= for tests and measuring, 0 when absent or not a number.
float PageFixedRenderScale();
/// Whether the page's WebGL offers KHR_parallel_shader_compile (asking enables it, and WebGL
/// answers the completion query only once it is enabled).
bool PageParallelCompile();
/// Marks the first frame that drew anything, in ms from navigation: a performance mark
/// "unpark-first-drawn-frame" and Module.unparkFirstFrame.
void PageStampFirstDrawnFrame();

}  // namespace engine::web
