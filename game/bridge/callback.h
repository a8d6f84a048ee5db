#pragma once
// The two kinds of notification the bridge keeps for the host's answers.

#include <functional>
#include <string>

/// A notification without arguments (an advert completed, closed or failed). May be empty.
using Callback = std::function<void()>;

/// A notification taking one string: a play time or a price reported by the host.
using IndulgenceTimeCallback = std::function<void(const std::string&)>;
