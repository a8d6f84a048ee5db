#include "engine/platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "engine/core/log.h"
#include "engine/platform/web/web_host.h"
#include "engine/platform/web/web_preferences.h"

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";

// clang-format off
// out: left, top, CSS width, CSS height, device pixel ratio.
EM_JS(void, unpark_canvas_geometry, (double* out), {
  var canvas = document.getElementById('canvas');
  var r = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0, width: 0, height: 0 };
  var i = out >> 3;
  HEAPF64[i] = r.left;
  HEAPF64[i + 1] = r.top;
  HEAPF64[i + 2] = r.width;
  HEAPF64[i + 3] = r.height;
  HEAPF64[i + 4] = window.devicePixelRatio || 1;
});
EM_JS(int, unpark_data_loaded, (), {
  return Module['unparkData'] && Module['unparkData']['loaded'] ? 1 : 0;
});
EM_JS(void, unpark_sync_data, (), {
  if (Module['unparkData']) Module['unparkData']['sync']();
});
EM_JS(void, unpark_vibrate, (int ms), {
  try {
    if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') navigator.vibrate(ms);
  } catch (e) {
  }
});
EM_JS(void, unpark_showing_language, (const char* language), {
  var lang = UTF8ToString(language);
  try {
    document.documentElement.lang = lang;
    window.dispatchEvent(new CustomEvent('unpark-language', {'detail': lang}));
  } catch (e) {
  }
});
// The browser's languages, most preferred first, joined by commas into buf.
EM_JS(int, unpark_languages, (char* buf, int size), {
  var list = [];
  try {
    if (typeof navigator !== 'undefined') list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
  } catch (e) {
  }
  var text = Array.prototype.slice.call(list, 0, 8).join(',');
  if (lengthBytesUTF8(text) >= size) return 0;
  stringToUTF8(text, buf, size);
  return 1;
});
// clang-format on

uint64_t EntropySeed() {
  uint64_t seed = 0;
  // Zero is rejected too, since the constructor reads a zero seed as a request to pick one. The
  // fallback mixes the wall clock, spread over 64 bits by a wrapping unsigned multiplication, with
  // the finer page timer.
  if (getentropy(&seed, sizeof seed) != 0 || seed == 0) {
    seed = static_cast<uint64_t>(std::time(nullptr)) * 0x9E3779B97F4A7C15ull ^
           static_cast<uint64_t>(emscripten_get_now() * 1000.0);
  }
  return seed;
}

// Only logs; no GPU resources are rebuilt, hence the advice to reload.
int OnContextLost(int, const void*, void*) {
  LogError("web", "the WebGL context was lost; reload the page to draw again");
  return 1;
}

}  // namespace

WebPlatform::WebPlatform(uint64_t seed)
    : random_(seed != 0 ? seed : EntropySeed()), prefs_(std::make_unique<WebPreferences>()) {
  if (!DataLoaded()) LogWarning("web", "the data directory is not loaded yet; saves may not be there");

  // web/shell.html asks for the canvas's context first, with these same attributes, to learn that
  // the browser can draw; the browser then hands back that context. Change both together.
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = false;
  attrs.depth = true;
  attrs.stencil = true;
  attrs.antialias = false;  // the renderer multisamples the scene itself, on a GPU only
  attrs.premultipliedAlpha = false;
  attrs.preserveDrawingBuffer = false;
  attrs.failIfMajorPerformanceCaveat = false;  // a software renderer still plays
  // Enabling every extension the browser offers took ~25 ms of main() on the page's context, and
  // WebGL 2 has what the renderer draws with; the renderer asks for the one it uses
  // (KHR_parallel_shader_compile) itself.
  attrs.enableExtensionsByDefault = false;
  // The page may have sized the drawing buffer already: setting the same size again would make
  // the browser reallocate it.
  emscripten_get_canvas_element_size(kCanvas, &canvas_.width, &canvas_.height);
  UpdateCanvasSize();
  context_ = emscripten_webgl_create_context(kCanvas, &attrs);
  if (context_ <= 0) {
    LogError("web", "this browser cannot make a WebGL2 context (" + std::to_string(context_) + ")");
    context_ = 0;
    return;
  }
  emscripten_webgl_make_context_current(context_);
  emscripten_set_webglcontextlost_callback(kCanvas, this, true, &OnContextLost);
  emscripten_set_visibilitychange_callback(this, true, &WebPlatform::OnVisibility);
  EmscriptenVisibilityChangeEvent state;
  if (emscripten_get_visibility_status(&state) == EMSCRIPTEN_RESULT_SUCCESS) visible_ = !state.hidden;
}

WebPlatform::~WebPlatform() {
  emscripten_set_visibilitychange_callback(nullptr, true, nullptr);
  if (context_ > 0) {
    emscripten_set_webglcontextlost_callback(kCanvas, nullptr, true, nullptr);
    emscripten_webgl_destroy_context(context_);
  }
}

bool WebPlatform::DataLoaded() { return unpark_data_loaded() != 0; }

// ReleaseAll only queues the releases; the game sees them when a later BeginFrame drains the
// queue.
int WebPlatform::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  auto& p = *static_cast<WebPlatform*>(self);
  p.visible_ = !e->hidden;
  if (e->hidden) {
    // A hidden page may be closed without another word: keep what is written, let go of input.
    p.SyncDataDirectory();
    p.input_.ReleaseAll();
  } else {
    p.lastFrameMs_ = -1.0;  // no giant first frame after a long absence
  }
  return 0;
}

// Recomputes position and size from the live layout, so scrolling, resizing and zooming need no
// listeners. Both CSS sizes end up at 1 or more, which the division in WebInput::Drain depends on.
void WebPlatform::UpdateCanvasSize() {
  double g[5] = {0.0, 0.0, 0.0, 0.0, 1.0};
  unpark_canvas_geometry(g);
  canvas_.left = g[0];
  canvas_.top = g[1];
  // A canvas that has no layout yet (display:none, zero size) keeps a portrait drawing buffer.
  canvas_.cssWidth = g[2] >= 1.0 ? g[2] : 540.0;
  canvas_.cssHeight = g[3] >= 1.0 ? g[3] : 960.0;
  const double ratio = g[4] > 0.0 ? g[4] : 1.0;
  // Rounds to whole pixels: 412.5 CSS pixels at a ratio of 1.5 are 618.75, so 619.
  const int width = std::max(1, static_cast<int>(std::lround(canvas_.cssWidth * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(canvas_.cssHeight * ratio)));
  // Assigning a canvas size clears its drawing buffer even when the value is unchanged, so it is
  // done only on a real change.
  if (width != canvas_.width || height != canvas_.height) {
    emscripten_set_canvas_element_size(kCanvas, width, height);
    canvas_.width = width;
    canvas_.height = height;
  }
}

// Returns the seconds since the previous frame. Input is applied before host answers and HTTP
// callbacks run, so those already see this frame's input.
float WebPlatform::BeginFrame(Input& input) {
  const double now = emscripten_get_now();
  // A negative lastFrameMs_ marks the first frame, or the first after the page was hidden; it
  // counts as 1/60 second. Longer gaps are not capped here.
  const float frame = lastFrameMs_ < 0.0 ? 1.0f / 60.0f : static_cast<float>((now - lastFrameMs_) / 1000.0);
  lastFrameMs_ = now;

  UpdateCanvasSize();
  input_.Drain(input, canvas_);
  for (const HostMessage& answer : TakeWebHostAnswers()) DeliverHostAnswer(answer.method, answer.argument);
  http_.Deliver();
  return std::max(0.0f, frame);
}

LocalTime WebPlatform::Now() const {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void WebPlatform::SyncDataDirectory() { unpark_sync_data(); }

Preferences& WebPlatform::Prefs() { return *prefs_; }

void WebPlatform::HttpGet(const HttpRequest& request, std::function<void(const HttpResponse&)> done) {
  http_.Get(request, std::move(done));
}

bool WebPlatform::HasHost() const { return WebHostPresent(); }

// The host is looked up on each call, so one installed late is used from then on; until then the
// base class handles the call.
void WebPlatform::CallHost(const std::string& method, const std::vector<HostArg>& args) {
  if (!WebHostPresent()) {
    Platform::CallHost(method, args);
    return;
  }
  WebHostCall(method, args);
}

void WebPlatform::ShowingLanguage(const std::string& language) { unpark_showing_language(language.c_str()); }

std::vector<std::string> WebPlatform::PreferredLocales() const {
  char buffer[512];
  std::vector<std::string> tags;
  if (!unpark_languages(buffer, sizeof buffer)) return tags;
  std::string tag;
  for (const char* c = buffer;; ++c) {
    if (*c == ',' || *c == '\0') {
      if (!tag.empty()) tags.push_back(tag);
      tag.clear();
      if (*c == '\0') break;
    } else {
      tag += *c;
    }
  }
  return tags;
}

// Out-of-range values are clamped: -20 becomes 0 and 9000 becomes 5000.
void WebPlatform::Vibrate(int milliseconds) { unpark_vibrate(std::clamp(milliseconds, 0, 5000)); }

// Ends only the loop; the context and the listeners stay until the destructor runs.
void WebPlatform::Quit() {
  quitRequested_ = true;
  emscripten_cancel_main_loop();
}

}  // namespace engine
