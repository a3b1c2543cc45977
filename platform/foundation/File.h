// Whole-file and byte-range access for the layers above the file manager:
// settings and property lists, downloads that grow by appends, resumed
// transfers that read from an offset.
//
// Every replacing write goes through writeAtomically: a temporary file in the
// same folder, flushed to disk (unless it is scratch), then renamed over the
// target, so a reader sees the old file or the new one and never a
// half-written one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/FileVersion.h"
#include "platform/foundation/Value.h"

namespace ns {

class File {
 public:
  using Bytes = std::span<const std::uint8_t>;

  static std::optional<Data> read(const std::string& path, ErrorPtr* error = nullptr);
  static std::optional<std::string> readText(const std::string& path, ErrorPtr* error = nullptr);
  // A file the program keeps for itself (settings, property lists, the
  // keychain): only a regular file of at most `limit` bytes, and never
  // through a link in its place; the open does not wait (a pipe there is
  // refused like any file that is not regular).
  static std::optional<Data> readOwnFile(const std::string& path, std::uint64_t limit, ErrorPtr* error = nullptr);
  // The most a file the program keeps is read with, by its kind: records,
  // settings and resume data; a kept picture (a thumbnail).
  static constexpr std::uint64_t kRecordLimit = 4u << 20;
  static constexpr std::uint64_t kPictureLimit = 16u << 20;
  // A downloaded document read whole to be shown or saved: a picture, a
  // text re-encoded.
  static constexpr std::uint64_t kDocumentPictureLimit = 64u << 20;
  static constexpr std::uint64_t kDocumentTextLimit = 64u << 20;
  // readRange of a file the program keeps, taken as readOwnFile takes it.
  static std::optional<Data> readOwnRange(const std::string& path, std::uint64_t offset, std::uint64_t length,
                                          ErrorPtr* error = nullptr);
  // Size of a regular file the program keeps, in the place itself (a link
  // there has none).
  static std::optional<std::uint64_t> ownFileSize(const std::string& path);
  // Its modification time in nanoseconds, taken the same way.
  static std::optional<std::int64_t> ownFileModifiedNanos(const std::string& path);
  // Its version, taken the same way.
  static std::optional<FileVersion> ownFileVersion(const std::string& path);
  // A file the program keeps, opened as readOwnFile opens it, for whoever
  // reads it in parts (a document played or looked through): the descriptor,
  // which the caller closes, and the file's size; -1 with the error told.
  static int openOwn(const std::string& path, std::uint64_t* size = nullptr, ErrorPtr* error = nullptr);

  // A folder the program keeps, in its own place: whatever else stands there
  // (a link, a file, a pipe) is removed first, never what a link names, and
  // the folder is made when `make` asks. Whether a folder is there after.
  static bool ownFolder(const std::string& path, bool make);
  // Whether a read failed only because there was no file.
  static bool isMissingFileError(const ErrorPtr& error);
  // Up to length bytes from offset; fewer at the end of the file, none past it.
  static std::optional<Data> readRange(const std::string& path, std::uint64_t offset, std::uint64_t length,
                                       ErrorPtr* error = nullptr);
  // Appends at the end, creating the file (owner only) when it is missing;
  // only to a regular file, never through a link in its place.
  static bool append(const std::string& path, Bytes bytes, ErrorPtr* error = nullptr);
  static bool append(const std::string& path, std::string_view text, ErrorPtr* error = nullptr);
  // Who may read a replaced file: a file that exists keeps its permissions
  // (a new one gets 0666 less the process's creation mask, as a plainly
  // created file does), or only its owner may read and write it (what holds
  // a URL, a header or anything else a stranger must not see). Every file in
  // the application's home is its owner's only, whichever is asked.
  enum class Access { Kept, OwnerOnly };
  // Whether a replaced file must survive a crash of the machine (flushed to
  // disk with its folder), or only the end of the process: a scratch file
  // that is made again when it is missing (other processes and a later run
  // see it either way).
  enum class Durability { Synced, Scratch };
  // Replaces the file as one step. On failure the old file is untouched and
  // no temporary file is left.
  static bool writeAtomically(const std::string& path, Bytes bytes, ErrorPtr* error = nullptr,
                              Access access = Access::Kept, Durability durability = Durability::Synced);
  static bool writeAtomically(const std::string& path, std::string_view text, ErrorPtr* error = nullptr,
                              Access access = Access::Kept, Durability durability = Durability::Synced);
  // writeAtomically, owner only, through `spare`: a file of the same folder
  // that nobody reads any more (a target moved aside), which becomes the new
  // target, so that the volume finds room for no new file. Without a spare,
  // as writeAtomically; a spare once taken is gone whatever happens.
  static bool writeAtomicallyReusing(const std::string& path, std::string_view text, const std::string& spare,
                                     ErrorPtr* error = nullptr, Durability durability = Durability::Synced);
  // Copies up to length bytes of source from offset (fewer at its end) into
  // target, a chunk at a time, replacing target as one step: the bytes
  // copied, or nothing when source cannot be read or target written.
  static std::optional<std::uint64_t> copyRangeAtomically(const std::string& source, std::uint64_t offset,
                                                          std::uint64_t length, const std::string& target,
                                                          ErrorPtr* error = nullptr,
                                                          Durability durability = Durability::Synced);
  // writeAtomically of `head` followed by the first `length` bytes of the
  // open file `source` (fewer fail), copied by the kernel where it can.
  static bool writeAtomically(const std::string& path, std::string_view head, int source, std::uint64_t length,
                              ErrorPtr* error = nullptr, Access access = Access::Kept,
                              Durability durability = Durability::Synced);
  // copyRangeAtomically of a source the program keeps, opened as
  // readOwnFile opens it.
  static std::optional<std::uint64_t> copyOwnRangeAtomically(const std::string& source, std::uint64_t offset,
                                                             std::uint64_t length, const std::string& target,
                                                             ErrorPtr* error = nullptr,
                                                             Durability durability = Durability::Synced);
  // The same copy over the start of target (made when missing), which then
  // ends where the copy does, of a source the program keeps. Not one step: whoever reads target meanwhile
  // sees it change, and an end on the way leaves a mix of old and new; for a
  // scratch file nobody else reads, which keeps its pages this way.
  static std::optional<std::uint64_t> copyOwnRangeInPlace(const std::string& source, std::uint64_t offset,
                                                       std::uint64_t length, const std::string& target,
                                                       ErrorPtr* error = nullptr);
  // Size of a regular file (links followed); nothing when there is none.
  static std::optional<std::uint64_t> size(const std::string& path);

  // The error the file calls report for a failed system call on path.
  static ErrorPtr errorForErrno(int err, const std::string& path, bool writing);

  // Tests: the replacing and in-place writes of files under `folder` fail
  // with this POSIX error (ENOSPC: the disk is full; EROFS: it is
  // read-only) before they take a byte; nothing: writes go as the disk
  // lets them.
  static void failWritesUnderForTesting(std::optional<std::string> folder, int posixError);
};

// A file the program keeps, held open as File::openOwn opens it, for whoever
// reads it in parts or hands it to a library that opens files by name.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path, ErrorPtr* error = nullptr);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  std::uint64_t size() const { return size_; }
  // A name that reaches the open file itself, never whatever its place holds
  // by the time the library opens it.
  std::string name() const;
  // Hands the descriptor over to the caller, who closes it.
  int release();

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

// An open file read a chunk at a time onto the end of a buffer, at most
// `limit` bytes in all: for readers that hold only the piece they read.
class FileChunks {
 public:
  static constexpr std::size_t kChunk = 64 * 1024;
  FileChunks(int fd, std::string path, std::uint64_t limit) : fd_(fd), path_(std::move(path)), limit_(limit) {}
  // False at the end of the file, or on a failure (error() tells it).
  bool appendTo(std::string& buffer);
  bool failed() const { return static_cast<bool>(error_); }
  const ErrorPtr& error() const { return error_; }

 private:
  int fd_;
  std::string path_;
  std::uint64_t limit_;
  std::uint64_t read_ = 0;
  bool ended_ = false;
  ErrorPtr error_;
};

}  // namespace ns
