/*
 * Checks a proposed entry name and returns the first refusal, or nothing when the name passes.
 * Lengths are counted in UTF-16 units, not bytes. The empty check comes first in both refusal
 * functions because the later look at the last character needs one.
 */
#include "common/browser/RenameChecks.h"

#include "common/transfer/DownloadSteps.h"
#include "platform/foundation/Text.h"

namespace browser {

std::string renameNewName(std::string_view fieldText) { return ns::stringByTrimmingWhitespaceAndNewlines(fieldText); }

std::optional<RenameRefusal> renameRefusal(std::string_view name, bool isFile, const RenameLimits& limits) {
  if (name.empty()) return RenameRefusal{kEmptyNameText, false};
  // The limit itself is refused: with 256, a name of 255 units passes and one of 256 does not.
  if (ns::utf16Length(name) >= limits.refusedUnits) return RenameRefusal{limits.tooLongKey, limits.tooLongAtOnce};
  if (name.back() == '.') return RenameRefusal{isFile ? kFileTrailingDotText : kFolderTrailingDotText, false};
  // A file name that is only an extension (".txt") has no name at all; two
  // leading dots or a second dot make a name.
  if (isFile && name.size() >= 2 && name[0] == '.' && name[1] != '.' &&
      name.find('.', 1) == std::string_view::npos)
    return RenameRefusal{kEmptyNameText, false};
  return std::nullopt;
}

std::optional<std::size_t> renameCaretOffset(std::string_view name, bool isFile) {
  if (!isFile) return std::nullopt;
  const std::size_t end = ns::utf16Length(name);
  const std::string extension =
      DownloadSteps::pathExtension(ns::stringByTrimmingWhitespaceAndNewlines(name));
  if (extension.empty()) return end;
  // The extra unit is the dot: "a.txt" has 5 units and goes back 4, so the caret lands at 1. The
  // comparison below keeps the unsigned subtraction from wrapping.
  const std::size_t back = ns::utf16Length(extension) + 1;
  return back <= end ? end - back : end;
}

std::optional<NewFolderRefusal> newFolderRefusal(std::string_view name) {
  return newFolderRefusal(name, kNewFolderLongestUnits, kNewFolderTooLongText);
}

std::optional<NewFolderRefusal> newFolderRefusal(std::string_view name, std::size_t longestUnits,
                                                 const char* tooLongKey) {
  if (name.empty()) return NewFolderRefusal{kNewFolderEmptyText, true};
  // Here the limit itself is allowed, unlike in renameRefusal.
  if (ns::utf16Length(name) > longestUnits) return NewFolderRefusal{tooLongKey, false};
  if (name.back() == '.') return NewFolderRefusal{kFolderTrailingDotText, true};
  return std::nullopt;
}

}  // namespace browser
