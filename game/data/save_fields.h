#pragma once
// Chosen fields written into the save files before a run starts: what the headless driver's and
// the tests' "--set FIELD=VALUE" does. The main scene's start-up applies them.

#include <string>
#include <vector>

/// Writes the --set fields into the save files of a data directory (made first when missing).
/// FIELD is a stored field name of the player record ("level", "coin", "nowCar", "cars", ...);
/// arrays take comma-separated values; "hData<i>=LEVEL,TWO,FLAG,..." sets house i. False, with a
/// reason, on an unknown field or bad value: then none of them is written.
bool ApplySaveFields(const std::string& dataDirectory, const std::vector<std::string>& sets, std::string& error);
