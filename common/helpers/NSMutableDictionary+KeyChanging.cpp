/*
 * Renames a key by writing its value under the new key before removing the old one.
 */
#include "common/helpers/NSMutableDictionary+KeyChanging.h"

void exchangeKey_withKey(ns::Dictionary& dictionary, const std::string& oldKey, const std::string& newKey) {
  if (oldKey == newKey) return;
  const ns::Value* value = dictionary.find(oldKey);
  if (!value) return;
  // Copied first, since value points into the dictionary that set changes.
  ns::Value moved = *value;
  dictionary.set(newKey, std::move(moved));
  dictionary.remove(oldKey);
}
