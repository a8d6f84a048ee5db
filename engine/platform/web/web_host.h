#pragma once
// The host channel in the browser: the page that embeds the game may install a JavaScript object
// `window.unparkHost`. The game calls its methods by name with string, int and bool arguments;
// the page answers by calling `Module.hostAnswer(method, argument)`, which reaches the exported C
// function unpark_host_answer. Answers are queued and handed to the game on the main loop.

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

}  // namespace engine

extern "C" {
/// Called by the page (through Module.hostAnswer) with the host's answer; null reads as "".
void unpark_host_answer(const char* method, const char* argument);
}
