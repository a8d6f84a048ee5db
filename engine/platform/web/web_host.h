#pragma once
// The host channel in the browser: the page that embeds the game may install a JavaScript object
// `window.unparkHost`. The game calls its methods by name with string, int and bool arguments;
// the page answers by calling `Module.hostAnswer(method, argument)`, which copies the answer into
// space the program gives it on its heap (unpark_host_answer_space) and hands it to the exported
// C function unpark_host_answer. Answers are queued and handed to the game on the main loop.

#include <string>
#include <vector>

#include "engine/platform/platform.h"

namespace engine {

/// One answer from the host.
struct HostMessage {
  std::string method;
  std::string argument;
};

/// Whether the page has installed `window.unparkHost` (checked on every call: a host may come late).
bool WebHostPresent();
/// Calls `unparkHost[method](...args)`. A missing host or method, or a host that throws, is logged.
void WebHostCall(const std::string& method, const std::vector<HostArg>& args);
/// The answers that arrived since the last call, oldest first.
std::vector<HostMessage> TakeWebHostAnswers();

/// The longest answer name and argument the page may hand over, in UTF-8 bytes. The answers are
/// names of a few letters and short texts (a play time, a price, the server's parameters).
constexpr int kMaxHostAnswerMethodBytes = 256;
constexpr int kMaxHostAnswerArgumentBytes = 64 * 1024;

}  // namespace engine

extern "C" {
/// Room on the heap for one answer: methodBytes + 1 + argumentBytes + 1 bytes (both texts with
/// their terminating zero), valid until the next call. An answer over the caps above is refused
/// with a warning that names the cap, and null is returned.
char* unpark_host_answer_space(int methodBytes, int argumentBytes);
/// Called by the page (through Module.hostAnswer) with the host's answer; null reads as "".
void unpark_host_answer(const char* method, const char* argument);
}
