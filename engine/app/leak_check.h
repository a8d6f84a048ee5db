#pragma once
// The sanitizer build's leak check, made to report the program's own leaks only.
//
// The GL driver (Mesa, loaded by SDL when the context is made) keeps allocations for the life of
// the process and is unloaded again at exit, before the leak check runs: its frames then read as
// "<unknown module>" and nothing can tell them from ours, so every run ended with a leak report
// and exit code 1. Keeping the driver's modules loaded to the end names them, and the leak
// check's default suppressions (leak_check.cpp) leave out what was allocated inside them.

namespace engine {

/// In a build with AddressSanitizer: keeps every module loaded now (the GL driver among them)
/// loaded until the process ends. Elsewhere it does nothing. Call once the graphics context exists.
void KeepGraphicsDriverForLeakCheck();

}  // namespace engine
