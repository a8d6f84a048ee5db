/*
 * Small scripts run in the page, with C++ wrappers that turn their results into engine types. The
 * renderer name and render scale queries catch script exceptions, so their callers get an empty
 * name or 0.
 */
#include "engine/platform/web/web_page.h"

#include <emscripten.h>

namespace engine::web {
namespace {

// clang-format off
EM_JS(void, unpark_gl_renderer, (char* out, int size), {
  var name = "";
  try {
    // Without a context GLctx is unset, so this throws and the name stays empty.
    var info = GLctx.getExtension("WEBGL_debug_renderer_info");
    name = String(GLctx.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : GLctx.RENDERER) || "");
  } catch (e) {
  }
  stringToUTF8(name, out, size);
});
EM_JS(double, unpark_fixed_render_scale, (), {
  try {
    var value = new URLSearchParams(location.search).get("renderScale");
    // Number gives NaN for "abc", which becomes 0; "0.5" gives 0.5.
    return value ? Number(value) || 0 : 0;
  } catch (e) {
    return 0;
  }
});
EM_JS(int, unpark_parallel_compile, (), {
  return GLctx && GLctx.getExtension("KHR_parallel_shader_compile") ? 1 : 0;
});
EM_JS(void, unpark_first_drawn_frame, (), {
  var now = performance.now();
  try { performance.mark("unpark-first-drawn-frame"); } catch (e) {}
  Module["unparkFirstFrame"] = now;
});
// clang-format on

}  // namespace

std::string PageGlRenderer() {
  char name[256] = {};
  // The size includes the terminator, so longer names are cut to 255 bytes.
  unpark_gl_renderer(name, sizeof name);
  return name;
}

float PageFixedRenderScale() { return static_cast<float>(unpark_fixed_render_scale()); }

bool PageParallelCompile() { return unpark_parallel_compile() != 0; }

void PageStampFirstDrawnFrame() { unpark_first_drawn_frame(); }

}  // namespace engine::web
