/*
 * Runs the engine's Platform interface on SDL2, with one code path for windowed and headless runs.
 * Each BeginFrame drains SDL's event queue into Input, lets finished HTTP requests deliver, then
 * adds the frame's length to clockElapsed_, from which Now() counts when a start time was given.
 * While the window is hidden, WaitWhileHidden takes over the event queue and drops input.
 * Construction can stop halfway, so Ok() has to be checked first, and the destructor releases only
 * what was made.
 */
#include "engine/platform/sdl/sdl_platform.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <ctime>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/platform_options.h"
#include "engine/platform/sdl/curl_http.h"

namespace engine {

namespace {

// Seconds per headless frame, whatever the real time spent, so 60 frames move a clock given by
// options.now by about one second.
constexpr float kHeadlessFrame = 1.0f / 60.0f;

// Letters and digits are mapped by offset, so Key must keep A to Z and Num0 to Num9 consecutive
// and in order: SDLK_c is 2 past SDLK_a and gives Key::C.
Key KeyFor(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (sym - SDLK_0));
  switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:  // the phone's back key
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_F3:
      return Key::F3;
    default:
      return Key::Unknown;
  }
}

// Held editing keys repeat, so a held backspace keeps deleting.
bool Repeats(Key k) {
  return k == Key::Backspace || k == Key::Left || k == Key::Right || k == Key::Up || k == Key::Down;
}

// Lets callers append "/name" without doubling the slash: "saves//" becomes "saves". The size
// check keeps a lone "/" from turning into an empty path.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

}  // namespace

// The data directory comes before the preferences, whose path is built from it. Both exist even
// when the window fails to open.
SdlPlatform::SdlPlatform(const PlatformOptions& options, const std::string& title)
    : headless_(options.headless), locale_(options.locale) {
  if (locale_.empty() && headless_) locale_ = kHeadlessLocale;
  uint64_t seed = options.seed;
  // Seed 0 means unseeded: a headless run then takes 1 so that it repeats exactly, while a
  // windowed run mixes the time, in the upper 32 bits, with the performance counter.
  if (seed == 0) seed = headless_ ? 1 : (static_cast<uint64_t>(std::time(nullptr)) << 32) ^ SDL_GetPerformanceCounter();
  random_.Seed(seed);
  if (options.now) clockStart_ = options.now->Seconds();
  OpenDataDirectory(options.dataDir);
  prefs_ = std::make_unique<Preferences>(dataDirectory_ + "/prefs.json");
  http_ = std::make_unique<CurlHttp>();
  // Leaves context_ null, which is how Ok() reports the failure.
  if (!OpenWindow(options, title)) return;
  SDL_StopTextInput();  // on until an input field asks, SDL would turn every key into text
}

// Returns false at the first step that fails and leaves the cleanup to the destructor. The video
// driver hint has to precede SDL_Init, which picks the driver.
bool SdlPlatform::OpenWindow(const PlatformOptions& options, const std::string& title) {
  // No X server or display is needed headless: the offscreen driver renders through EGL.
  if (headless_) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // the first finger arrives as the mouse
  // Keeps a mouse from also arriving as a finger, since Input::Touches() must not list one.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    LogError("platform", std::string("cannot start SDL video: ") + SDL_GetError());
    return false;
  }
  // Set only after SDL_Init succeeded; the destructor and SetTextInput rely on it.
  sdlStarted_ = true;
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  const int width = options.width > 0 ? options.width : 540;
  const int height = options.height > 0 ? options.height : 960;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= headless_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    LogError("platform", std::string("cannot open a window: ") + SDL_GetError());
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    LogError("platform", std::string("cannot make an OpenGL ES 3.0 context: ") + SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  // Headless frames do not wait for a display refresh. A refused swap interval is only logged,
  // because the game can run without vsync.
  if (SDL_GL_SetSwapInterval(headless_ ? 0 : 1) != 0 && !headless_)
    LogInfo("platform", std::string("no vsync: ") + SDL_GetError());
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const Vec2 size = ScreenSize();
  LogInfo("platform", std::string(SDL_GetCurrentVideoDriver()) + " " + std::to_string(static_cast<int>(size.x)) + "x" +
                          std::to_string(static_cast<int>(size.y)) + ", " + (version ? version : "?"));
  return true;
}

// Picks the requested folder, else SDL's per-user folder, else one under the working directory, so
// dataDirectory_ is never left empty.
void SdlPlatform::OpenDataDirectory(const std::string& requested) {
  if (!requested.empty()) {
    dataDirectory_ = WithoutTrailingSlash(requested);
  } else if (char* pref = SDL_GetPrefPath("Unpark", "Unpark")) {
    dataDirectory_ = WithoutTrailingSlash(pref);
    // SDL allocated the string, so it goes back through SDL_free once copied.
    SDL_free(pref);
  } else {
    LogWarning("platform", std::string("no user data folder (") + SDL_GetError() + "): using ./unpark-data");
    dataDirectory_ = "unpark-data";
  }
  std::error_code ec;
  // The error_code overload reports a failure instead of throwing, and a directory that already
  // exists is no error. After a failure the platform still starts.
  std::filesystem::create_directories(dataDirectory_, ec);
  if (ec) LogError("platform", "cannot make the data directory '" + dataDirectory_ + "': " + ec.message());
}

// Goes in reverse order of creation: the context before its window, and both before SDL_Quit. Each
// guard covers an OpenWindow that stopped early.
SdlPlatform::~SdlPlatform() {
  http_.reset();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_Quit();
}

// HTTP callbacks run inside Poll, after this frame's events have reached input.
float SdlPlatform::BeginFrame(Input& input) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event, &input);
  http_->Poll();
  float frame = kHeadlessFrame;
  if (!headless_) {
    const uint64_t now = SDL_GetPerformanceCounter();
    // Zero marks the first frame, or the first after a hidden spell. There is no earlier reading
    // to subtract, so the frame counts as 1/60 s.
    if (lastCounter_ != 0)
      frame = static_cast<float>(static_cast<double>(now - lastCounter_) /
                                 static_cast<double>(SDL_GetPerformanceFrequency()));
    lastCounter_ = now;
  }
  clockElapsed_ += frame;
  return frame;
}

void SdlPlatform::EndFrame() {
  if (!window_) return;
  SDL_GL_SwapWindow(window_);
  // Swapping an offscreen surface does not retire the frame: a software GL keeps every frame's
  // binned work (about 1.5 MB a frame at 540 x 960) until something waits for it. Nobody sees a
  // headless frame, so waiting costs nothing, and memory stays flat. Screenshots draw their frame
  // again, so the back buffer need not be kept.
  if (headless_) glFinish();
}

// Quit and background changes are handled even when input is null; everything after that needs an
// Input.
void SdlPlatform::HandleEvent(const SDL_Event& event, Input* input) {
  switch (event.type) {
    case SDL_QUIT:
      quitRequested_ = true;
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      backgrounded_ = true;
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      backgrounded_ = false;
      return;
    default:
      break;
  }
  if (!input) return;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) input->PointerDown(ToDrawable(event.button.x, event.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) input->PointerUp(ToDrawable(event.button.x, event.button.y));
      break;
    case SDL_MOUSEMOTION:
      input->PointerMove(ToDrawable(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEWHEEL: {
      // Smooth wheels report fractions in preciseY; when it is zero the whole-notch count is used.
      // A flipped direction is negated so that positive still means away from the user.
      const float notches = event.wheel.preciseY != 0.0f ? event.wheel.preciseY : static_cast<float>(event.wheel.y);
      input->AddWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
      break;
    }
    // Fingers also arrive as the mouse (SDL makes the first one up); these add the others, for
    // pinches. Finger coordinates are fractions of the window; a touchpad's fingers are not
    // on the screen and stay out.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION: {
      if (SDL_GetTouchDeviceType(event.tfinger.touchId) != SDL_TOUCH_DEVICE_DIRECT) break;
      // Scales the fraction to window points, the unit ToDrawable expects: 0.5 across a 540-point
      // window is 270.
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      const Vec2 p = ToDrawable(static_cast<int>(event.tfinger.x * static_cast<float>(ww)),
                                static_cast<int>(event.tfinger.y * static_cast<float>(wh)));
      if (event.type == SDL_FINGERDOWN)
        input->TouchDown(static_cast<long>(event.tfinger.fingerId), p);
      else
        input->TouchMove(static_cast<long>(event.tfinger.fingerId), p);
      break;
    }
    case SDL_FINGERUP:
      if (SDL_GetTouchDeviceType(event.tfinger.touchId) != SDL_TOUCH_DEVICE_DIRECT) break;
      input->TouchUp(static_cast<long>(event.tfinger.fingerId));
      break;
    case SDL_KEYDOWN: {
      const Key key = KeyFor(event.key.keysym.sym);
      if (key == Key::Unknown) break;
      // A repeat is passed on as a release and a new press, because the key is already held. Keys
      // outside Repeats drop theirs, so holding Escape acts once.
      if (event.key.repeat) {
        if (!Repeats(key)) break;
        input->KeyUp(key);
      }
      input->KeyDown(key);
      break;
    }
    case SDL_KEYUP:
      if (const Key key = KeyFor(event.key.keysym.sym); key != Key::Unknown) input->KeyUp(key);
      break;
    case SDL_TEXTINPUT:
      // Text still queued when entry was turned off is dropped here.
      if (textInput_) input->AddText(event.text.text);
      break;
    default:
      break;
  }
}

// With a 540x960 window and a 1080x1920 drawable both scales are 2, so the top-left point (0, 0)
// becomes (1, 1919). A window side of zero falls back to scale 1 rather than dividing by it.
Vec2 SdlPlatform::ToDrawable(int x, int y) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Vec2 size = ScreenSize();
  const float sx = ww > 0 ? size.x / static_cast<float>(ww) : 1.0f;
  const float sy = wh > 0 ? size.y / static_cast<float>(wh) : 1.0f;
  // Window points, origin top-left, to the centre of the drawable pixel, origin bottom-left.
  return Vec2((static_cast<float>(x) + 0.5f) * sx, size.y - (static_cast<float>(y) + 0.5f) * sy);
}

// Drawable pixels can outnumber window points on a high-DPI display, hence not SDL_GetWindowSize.
// Zero without a window.
Vec2 SdlPlatform::ScreenSize() const {
  if (!window_) return Vec2(0.0f);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return Vec2(static_cast<float>(w), static_cast<float>(h));
}

// The headless window is created hidden, so without the first check the flags would report it
// invisible and RunAppLoop would never draw.
bool SdlPlatform::Visible() const {
  if (headless_) return true;
  if (!window_ || backgrounded_) return false;
  return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

LocalTime SdlPlatform::Now() const {
  // The fraction is cut off: 90.7 s of frames put the clock 90 s past its start.
  if (clockStart_) return LocalTime::FromSeconds(*clockStart_ + static_cast<int64_t>(clockElapsed_));
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The tm struct counts years from 1900 and months from 0.
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// Moves the start and leaves clockElapsed_ alone, so the clock runs on from the shifted time.
bool SdlPlatform::ShiftClock(int64_t seconds) {
  if (!clockStart_) return false;
  *clockStart_ += seconds;
  return true;
}

void SdlPlatform::HttpGet(const HttpRequest& request, std::function<void(const HttpResponse&)> done) {
  http_->Get(request, std::move(done));
}

int SdlPlatform::PendingHttp() const { return http_->Pending(); }

// A configured locale is the whole answer. Otherwise SDL's list is walked up to the entry with a
// null language; "zh" with country "CN" gives "zh-CN", and a language without a country stands
// alone.
std::vector<std::string> SdlPlatform::PreferredLocales() const {
  if (!locale_.empty()) return {locale_};
  std::vector<std::string> tags;
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return tags;
  for (const SDL_Locale* l = locales; l->language; ++l)
    tags.push_back(l->country ? std::string(l->language) + "-" + l->country : std::string(l->language));
  SDL_free(locales);
  return tags;
}

void SdlPlatform::SetTextInput(bool on, int) {
  // SDL hands text over in events of at most 32 bytes: the input field's own limit is enough.
  if (textInput_ == on) return;
  // Recorded even if SDL never started, since HandleEvent filters text by this flag.
  textInput_ = on;
  if (!sdlStarted_) return;
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

// Handles the event that ended the wait, then whatever else is queued, so a quit or a return to
// the foreground is noticed at once. HTTP transfers and a clock given by options.now do not
// advance here.
void SdlPlatform::WaitWhileHidden(int timeoutMs) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeoutMs)) {
    HandleEvent(event, nullptr);
    while (SDL_PollEvent(&event)) HandleEvent(event, nullptr);
  }
  lastCounter_ = 0;  // the time spent hidden is not a frame
}

}  // namespace engine
