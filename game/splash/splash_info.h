#pragma once
// The answer of the start-up parameter endpoint: one JSON object whose members are read by name.
//
//   {"id": "7", "paramName": "channel", "paramValue": "spring", "remark": "free comment"}
//
// Only paramValue is used. The body comes from the network, so it is parsed with limits: a
// document that is not JSON, not an object, or whose paramValue is missing or not a string is
// refused with a reason, and the caller stores nothing.

#include <string>
#include <string_view>

/// One start-up parameter entry.
struct SplashInfo {
  /// Identifier of the parameter entry.
  std::string id;
  /// Name of the parameter.
  std::string paramName;
  /// Value of the parameter: what the splash stores under "SplashKey".
  std::string paramValue;
  /// Free comment.
  std::string remark;

  /// Reads body into out. False, with a short reason in error, when the body is not a JSON
  /// object with a string paramValue; the other members are read when they are strings and
  /// left empty otherwise.
  static bool Parse(std::string_view body, SplashInfo& out, std::string& error);
};
