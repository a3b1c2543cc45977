// A volume with no room left, as the object stores meet it: while the object
// lives, the writes of database files made through the default database file
// layer take at most `room` bytes in all, then fail as a full disk's do.
// Reads and everything outside the stores go on as before.
#pragma once

namespace corvane::test {

class FullVolume {
 public:
  explicit FullVolume(long long room = 0);
  ~FullVolume();
  FullVolume(const FullVolume&) = delete;
  FullVolume& operator=(const FullVolume&) = delete;
};

// Removes the sandbox's two object stores' files (and journals): a signed-out
// store makes them anew at their next use.
void removeStoreFiles();

}  // namespace corvane::test
