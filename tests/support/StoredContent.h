// Bytes the local server keeps in a file rather than in memory: the contents
// of hosted files and of the organisation's files, and request bodies a route
// receives as a stream. Served and compared in chunks, so a file of a
// gigabyte costs the server no more memory than a small one.
//
// Our own contents live in one folder per process under the system's
// temporary folder; each file is removed with its last handle, the folder at
// exit. A content is never changed once made: a new version is a new content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::test {

class StoredContent {
 public:
  // The size of the chunks contents are written, read and served in.
  static constexpr std::size_t kChunkBytes = 256 * 1024;

  // Our own contents made from now on go into a folder made under `base`
  // rather than under the system's temporary folder (empty: that folder
  // again).
  static void keepContentsUnder(const std::string& base);

  static std::shared_ptr<const StoredContent> ofBytes(std::string_view bytes);
  // `size` bytes that `fill` writes chunk by chunk, in order.
  static std::shared_ptr<const StoredContent> generated(std::uint64_t size,
                                                        const std::function<void(char* data, std::size_t n)>& fill);
  // A file that is not ours, read where it lies and never removed; its tag
  // comes from its size and modification time. Throws when it cannot be read.
  static std::shared_ptr<const StoredContent> hostedFrom(const std::string& path);
  // The pieces one after another in a new file, copied file to file by the
  // system (the bytes never pass through memory); nothing when that fails.
  static std::shared_ptr<const StoredContent> joined(const std::vector<std::shared_ptr<const StoredContent>>& pieces);
  // A writer of a content whose size is known only at its end (a request
  // body): append, then finish.
  class Writer {
   public:
    Writer();
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    bool append(const char* data, std::size_t n);
    std::uint64_t size() const { return size_; }
    // The finished content; nothing when a write failed.
    std::shared_ptr<const StoredContent> finish();
    // SHA-256 of the bytes, in lower-case hexadecimal, once finished.
    const std::string& sha256() const { return sha256_; }

   private:
    struct Hash;
    std::unique_ptr<Hash> hash_;
    std::string sha256_;
    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t tag_;
    bool failed_ = false;
  };

  StoredContent(const StoredContent&) = delete;
  StoredContent& operator=(const StoredContent&) = delete;
  ~StoredContent();

  std::uint64_t size() const { return size_; }
  const std::string& path() const { return path_; }
  // Differs between contents of different bytes: a digest of our own
  // contents' bytes, a hosted file's size and modification time.
  std::uint64_t tag() const { return tag_; }
  // Up to `length` bytes from `offset` into `out` (replaced); false when the
  // file could not be read.
  bool readInto(std::uint64_t offset, std::size_t length, std::string& out) const;
  // The whole content in memory: for small contents only.
  std::string readAll() const;
  // Whether the file at `otherPath` holds exactly these bytes.
  bool sameBytesAs(const std::string& otherPath) const;

  // Our own files are removed on a thread of their own once their last
  // handle goes. Returns once every removal asked for so far is done (at
  // once while removals are held: nothing would end the wait).
  static void waitForRemovals();
  // While held, removals wait (a test's view of a removal that takes long).
  static void holdRemovalsForTesting(bool held);

 private:
  StoredContent(std::string path, std::uint64_t size, std::uint64_t tag, bool owned);
  std::string path_;
  std::uint64_t size_ = 0;
  std::uint64_t tag_ = 0;
  bool owned_ = false;
};

using ContentRef = std::shared_ptr<const StoredContent>;

}  // namespace corvane::test
