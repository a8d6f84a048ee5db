#include "engine/platform/web/web_host.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {
namespace {

// A busy host that nobody drains (no frames run while the page is hidden) must not grow forever.
constexpr size_t kMaxQueuedAnswers = 256;

std::vector<HostMessage>& Answers() {
  static std::vector<HostMessage> answers;
  return answers;
}

// The page's host.js sets window.unparkHost: quoted here, because the release build's minifier
// renames every unquoted property of the script it links.
// clang-format off
EM_JS(int, unpark_has_host, (), {
  return typeof window !== 'undefined' && typeof window['unparkHost'] === 'object' && window['unparkHost'] !== null ? 1 : 0;
});
EM_JS(void, unpark_call_host, (const char* method, const char* argsJson), {
  var name = UTF8ToString(method);
  var host = typeof window !== 'undefined' ? window['unparkHost'] : null;
  if (typeof host !== 'object' || host === null) {
    console.warn('[host] warning: no host for ' + name);
    return;
  }
  var fn = host[name];
  if (typeof fn !== 'function' || fn === Object.prototype[name]) {
    console.warn('[host] warning: the host has no method ' + name);
    return;
  }
  try {
    fn.apply(host, JSON.parse(UTF8ToString(argsJson)));
  } catch (e) {
    console.warn('[host] warning: the host failed in ' + name + ': ' + e);
  }
});
// clang-format on

}  // namespace

bool WebHostPresent() { return unpark_has_host() != 0; }

void WebHostCall(const std::string& method, const std::vector<HostArg>& args) {
  nlohmann::json list = nlohmann::json::array();
  for (const HostArg& a : args) {
    switch (a.kind) {
      case HostArg::Kind::String:
        list.push_back(a.s);
        break;
      case HostArg::Kind::Int:
        list.push_back(a.i);
        break;
      case HostArg::Kind::Bool:
        list.push_back(a.b);
        break;
    }
  }
  // Invalid UTF-8 in a string argument becomes U+FFFD instead of failing the call.
  const std::string json = list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  unpark_call_host(method.c_str(), json.c_str());
}

std::vector<HostMessage> TakeWebHostAnswers() {
  std::vector<HostMessage> taken;
  taken.swap(Answers());
  return taken;
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE char* unpark_host_answer_space(int methodBytes, int argumentBytes) {
  using engine::kMaxHostAnswerArgumentBytes;
  using engine::kMaxHostAnswerMethodBytes;
  if (methodBytes < 0 || argumentBytes < 0) return nullptr;
  if (methodBytes > kMaxHostAnswerMethodBytes) {
    engine::LogWarning("host", "refused an answer whose name has " + std::to_string(methodBytes) +
                                   " bytes (the cap is " + std::to_string(kMaxHostAnswerMethodBytes) + ")");
    return nullptr;
  }
  if (argumentBytes > kMaxHostAnswerArgumentBytes) {
    engine::LogWarning("host", "refused an answer whose argument has " + std::to_string(argumentBytes) +
                                   " bytes (the cap is " + std::to_string(kMaxHostAnswerArgumentBytes) + ")");
    return nullptr;
  }
  // Kept between answers: one buffer at most the caps' size, never given back.
  static std::vector<char> space;
  space.assign(static_cast<size_t>(methodBytes) + 1 + static_cast<size_t>(argumentBytes) + 1, '\0');
  return space.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE void unpark_host_answer(const char* method, const char* argument) {
  auto& answers = engine::Answers();
  if (answers.size() >= engine::kMaxQueuedAnswers) {
    engine::LogWarning("host", "too many unread answers; dropping the oldest");
    answers.erase(answers.begin());
  }
  answers.push_back({method ? method : "", argument ? argument : ""});
}
