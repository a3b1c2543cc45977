// Path and reply helpers of the old generation's document code.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class Common {
 public:
  // YES when the two paths are equal once every occurrence of each one's own
  // last path component is removed from it.
  static bool isParentPathSame_withPath(const std::string& path, const std::string& otherPath);
  // The folder of the package resource "corvane.sqlite" with "DocRoot/" in
  // place of its file name; nothing when the package has no such resource.
  static std::optional<std::string> getRootPath();
  // YES when the path has fewer than 3 path components.
  static bool isUndeleteNode(const std::string& path);
  static void writeLog_withCategory(const std::string& text, const std::string& category) {
    (void)text, (void)category;
  }
  // Splits a reply "<boundary>\r\n<content>\r\n<boundary><JSON metadata><boundary>":
  // the boundaries are found from the end; the JSON between the last two
  // goes to metaData, and the content (less the two bytes after the first
  // boundary and the two before the second) is returned. Nothing, and
  // metaData untouched, when the reply does not have that form.
  static std::optional<ns::Data> getDataWithBoundary_data_metaData(const std::string& boundary, const ns::Data& data,
                                                                   ns::Value* metaData);
};

// Path components as the platform splits a path: a leading "/" is one,
// empty components are dropped, a trailing "/" is one more.
std::vector<std::string> pathComponentsOfPath(const std::string& path);
// The last component without trailing "/"; "/" for the root.
std::string lastPathComponentOfPath(const std::string& path);
