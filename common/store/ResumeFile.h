// A paused download's resume state, kept in a file of its own beside the
// place its data goes: never in the document's cache file, so a copy the
// user already has is never overwritten by resume bytes. The file names the
// document, its revision and the storage host the partial data came from;
// the state is handed back only while all three still match, so a changed
// document or a different server starts the download afresh.
//
// Every place that keeps resume state (pause, sign-out, foreground, a task
// of an earlier run) goes through this helper. Writes are atomic.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

struct ResumeFileHeader {
  std::string docID;
  std::string revision;
  std::string storageHost;
};

class ResumeFile {
 public:
  // The resume file of the download whose data goes to cacheFilePath: the
  // same folder, the cache file's name with ".resume" added (the name cut
  // so the whole stays within 255 bytes).
  static std::string pathForCacheFile(const std::string& cacheFilePath);

  // Replaces the resume file with this state, atomically; empty data clears
  // it instead. False when it could not be written: the previous file, if
  // any, is left as it was. The cache file is never touched.
  static bool write(const std::string& cacheFilePath, const ResumeFileHeader& header, const ns::Data& resumeData);

  // The resume data when the file exists, is whole and its header matches
  // `expected` in all three fields (none of them empty). A file that does
  // not match or cannot be read is removed, so the download starts fresh.
  static std::optional<ns::Data> read(const std::string& cacheFilePath, const ResumeFileHeader& expected);

  // Removes the resume file; true when none is left.
  static bool clear(const std::string& cacheFilePath);

  // The header stored beside the data; nothing without a readable file.
  static std::optional<ResumeFileHeader> header(const std::string& cacheFilePath);

  // The resume data of every readable resume file under the folder, at any
  // depth, whoever it was kept for.
  static std::vector<ns::Data> allUnder(const std::string& folder);
};
