// The client's checks of a new entry name and where the rename dialog puts
// the caret, for the rename of both browsers, and the checks of a new
// folder's name.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace browser {

inline constexpr const char* kEmptyNameText = "文件名不能为空";
inline constexpr const char* kNameTooLongRenameText = "重命名失败，文件名长度不能超过255个字符";
inline constexpr const char* kFolderTrailingDotText = "文件夹名称不能以\".\"结尾";
inline constexpr const char* kFileTrailingDotText = "文件名称不能以\".\"结尾";
// Names of this many UTF-16 units or more are refused.
inline constexpr std::size_t kRenameMaxUnits = 256;

struct RenameRefusal {
  std::string key;
  // The length refusal shows at once; the others after the dialog's delay.
  bool atOnce = false;
};

// Where the two browsers' renames differ: the first refused length, its
// text, and whether that refusal shows at once.
struct RenameLimits {
  std::size_t refusedUnits;
  const char* tooLongKey;
  bool tooLongAtOnce;
};
inline constexpr RenameLimits kNewRenameLimits{kRenameMaxUnits, kNameTooLongRenameText, true};
inline constexpr RenameLimits kOldRenameLimits{245, "文件名长度不能大于244个字符", false};

// The new name as it is sent: the field's text trimmed of white space and
// line breaks at both ends.
std::string renameNewName(std::string_view fieldText);
// The first check the (trimmed) name fails, in the order the dialog checks;
// nothing when it may be sent. The network is the caller's check.
std::optional<RenameRefusal> renameRefusal(std::string_view name, bool isFile,
                                           const RenameLimits& limits = kNewRenameLimits);
// The caret (UTF-16 units from the start) for a file's name: before the
// dot of its extension, or at the end without one. Folders keep the field's
// own caret: nothing.
std::optional<std::size_t> renameCaretOffset(std::string_view name, bool isFile);

// A new folder's name is taken as typed (not trimmed); its refusals come
// after the dialog has gone, as an alert titled kNewFolderFailedTitle or as
// a toast.
inline constexpr const char* kNewFolderFailedTitle = "创建文件夹失败";
inline constexpr const char* kNewFolderEmptyText = "名称不能为空";
inline constexpr const char* kNewFolderTooLongText = "文件夹名长度不能大于255个字符";
// The new generation's browser takes names of up to 255 UTF-16 units.
inline constexpr std::size_t kNewFolderLongestUnits = kRenameMaxUnits - 1;
struct NewFolderRefusal {
  std::string key;
  bool asAlert = false;
};
std::optional<NewFolderRefusal> newFolderRefusal(std::string_view name);
// The old generation's browser takes names of up to 244 UTF-16 units.
inline constexpr std::size_t kOldNewFolderLongestUnits = 244;
inline constexpr const char* kOldNewFolderTooLongText = "文件夹名长度不能大于244个字符";
std::optional<NewFolderRefusal> newFolderRefusal(std::string_view name, std::size_t longestUnits,
                                                 const char* tooLongKey);

}  // namespace browser
