// The file manager: existence, folders, moving, copying, removing, listing,
// attributes and the volume's free space. Failures come back as an ns::Error
// in NSCocoaErrorDomain (file codes of Error.h) with the path in its user info.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace ns {

// Attribute keys and values.
inline constexpr const char* NSFileSize = "NSFileSize";                          // Integer, bytes
inline constexpr const char* NSFileModificationDate = "NSFileModificationDate";  // Date
inline constexpr const char* NSFileType = "NSFileType";                          // one of the types below
inline constexpr const char* NSFilePosixPermissions = "NSFilePosixPermissions";  // Integer, mode bits
// Accepted and ignored: the volume has no per-file protection classes.
inline constexpr const char* NSFileProtectionKey = "NSFileProtectionKey";
inline constexpr const char* NSFileProtectionComplete = "NSFileProtectionComplete";

inline constexpr const char* NSFileTypeRegular = "NSFileTypeRegular";
inline constexpr const char* NSFileTypeDirectory = "NSFileTypeDirectory";
inline constexpr const char* NSFileTypeSymbolicLink = "NSFileTypeSymbolicLink";
inline constexpr const char* NSFileTypeSocket = "NSFileTypeSocket";
inline constexpr const char* NSFileTypeCharacterSpecial = "NSFileTypeCharacterSpecial";
inline constexpr const char* NSFileTypeBlockSpecial = "NSFileTypeBlockSpecial";
inline constexpr const char* NSFileTypeUnknown = "NSFileTypeUnknown";

// Volume attribute keys (Integer, bytes).
inline constexpr const char* NSFileSystemSize = "NSFileSystemSize";
inline constexpr const char* NSFileSystemFreeSize = "NSFileSystemFreeSize";

// Walks a folder depth first, each folder's entries in name order; answers
// paths relative to the folder. Links to folders are not followed.
class DirectoryEnumerator {
 public:
  explicit DirectoryEnumerator(std::string root);
  // The next relative path, or nothing at the end.
  std::optional<std::string> nextObject();
  // Do not descend into the folder nextObject() just answered.
  void skipDescendants();
  // Everything left, in order.
  std::vector<std::string> allObjects();

 private:
  struct Level {
    std::string relative;  // "" for the root
    std::vector<std::string> names;
    std::size_t next = 0;
  };
  void push(const std::string& relative);

  std::string root_;
  std::vector<Level> stack_;
  std::optional<std::string> pendingDirectory_;
};

class FileManager {
 public:
  static std::shared_ptr<FileManager> defaultManager();

  bool fileExistsAtPath(const std::string& path) const;
  bool fileExistsAtPath_isDirectory(const std::string& path, bool* isDirectory) const;

  // Without intermediates the parent must exist and the folder must not.
  bool createDirectoryAtPath_withIntermediateDirectories_attributes_error(
      const std::string& path, bool intermediates, const Dictionary& attributes = {},
      ErrorPtr* error = nullptr) const;
  // Removes a file, a link (not its target) or a folder with its contents.
  bool removeItemAtPath_error(const std::string& path, ErrorPtr* error = nullptr) const;
  // The destination must not exist. Works across volumes.
  bool moveItemAtPath_toPath_error(const std::string& from, const std::string& to,
                                   ErrorPtr* error = nullptr) const;
  // The destination must not exist; folders are copied whole. A failed copy
  // leaves no partial destination.
  bool copyItemAtPath_toPath_error(const std::string& from, const std::string& to,
                                   ErrorPtr* error = nullptr) const;

  // Names in the folder (no "." or ".."), in name order.
  std::optional<std::vector<std::string>> contentsOfDirectoryAtPath_error(const std::string& path,
                                                                          ErrorPtr* error = nullptr) const;
  // Every path below the folder, relative to it.
  std::optional<std::vector<std::string>> subpathsOfDirectoryAtPath_error(const std::string& path,
                                                                          ErrorPtr* error = nullptr) const;
  std::vector<std::string> subpathsAtPath(const std::string& path) const;
  // nullptr when the path is not a readable folder.
  std::unique_ptr<DirectoryEnumerator> enumeratorAtPath(const std::string& path) const;

  // NSFileSize, NSFileModificationDate, NSFileType, NSFilePosixPermissions of
  // the item itself (a link is described, not followed).
  std::optional<Dictionary> attributesOfItemAtPath_error(const std::string& path,
                                                         ErrorPtr* error = nullptr) const;
  // Sets NSFileModificationDate and NSFilePosixPermissions; other keys are ignored.
  bool setAttributes_ofItemAtPath_error(const Dictionary& attributes, const std::string& path,
                                        ErrorPtr* error = nullptr) const;
  // NSFileSystemSize and NSFileSystemFreeSize (space available to the application).
  std::optional<Dictionary> attributesOfFileSystemForPath_error(const std::string& path,
                                                                ErrorPtr* error = nullptr) const;

  std::optional<Data> contentsAtPath(const std::string& path) const;
  // Writes atomically, replacing an existing file; attributes as setAttributes.
  bool createFileAtPath_contents_attributes(const std::string& path, const Data& contents,
                                            const Dictionary& attributes = {}) const;
};

}  // namespace ns
