// Renaming a key of a dictionary in place.
#pragma once

#include <string>

#include "platform/foundation/Value.h"

// Moves the value under oldKey to newKey (replacing what newKey held) and
// removes oldKey. Nothing changes when the keys are equal or oldKey holds no
// value.
void exchangeKey_withKey(ns::Dictionary& dictionary, const std::string& oldKey, const std::string& newKey);
