#include "platform/quicklook/DocumentBytes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

#include "platform/foundation/File.h"

namespace ql {

namespace {

std::uint32_t read16(const unsigned char* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
std::uint32_t read32(const unsigned char* p) { return read16(p) | read16(p + 2) << 16; }
std::uint64_t read64(const unsigned char* p) { return read32(p) | std::uint64_t(read32(p + 4)) << 32; }

// A member of an archive kind, as its central directory names it.
struct ArchiveMember {
  std::string name;
  std::uint64_t packed = 0, size = 0, offset = 0;
  std::uint16_t method = 0;
};

// ------------------------------------------------------------ a file's bytes

// The document held open as a file the program keeps (no link, no pipe in
// its place), read at offsets.
class FileBytes {
 public:
  explicit FileBytes(const std::string& path) : held_(path) {}
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  std::uint64_t size() const { return held_.size(); }
  // All of `count` bytes at `at`, or false.
  bool read(std::uint64_t at, void* into, std::size_t count) const {
    if (!held_.ok() || at > size() || count > size() - at) return false;
    auto* out = static_cast<unsigned char*>(into);
    while (count > 0) {
      const ssize_t n = pread(held_.fd(), out, count, static_cast<off_t>(at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      out += n;
      at += static_cast<std::uint64_t>(n);
      count -= static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  ns::HeldFile held_;
};


// The archive's members by its central directory (with the large archives'
// fields), or nothing when it has none that can be read: the office program
// then judges it.
std::optional<std::vector<ArchiveMember>> archiveMembers(const FileBytes& in) {
  constexpr std::uint32_t kFull32 = 0xFFFFFFFF;
  // A document's directory is a few kilobytes; these bound what one that is
  // not costs to read.
  constexpr std::uint64_t kLongestDirectory = std::uint64_t(16) << 20;
  constexpr std::uint64_t kMostMembers = std::uint64_t(1) << 18;
  const std::uint64_t fileSize = in.size();
  // The directory's end record: 22 bytes and a comment of up to 64 KiB.
  const std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, 22 + 0xFFFF);
  std::vector<unsigned char> tail(tailSize);
  if (tailSize < 22 || !in.read(fileSize - tailSize, tail.data(), tail.size())) return std::nullopt;
  std::size_t end = tailSize - 22 + 1;
  do {
    --end;
  } while (end > 0 && read32(&tail[end]) != 0x06054b50);
  if (read32(&tail[end]) != 0x06054b50) return std::nullopt;
  std::uint64_t entries = read16(&tail[end + 10]);
  std::uint64_t directorySize = read32(&tail[end + 12]);
  std::uint64_t directoryAt = read32(&tail[end + 16]);
  if (entries == 0xFFFF || directorySize == kFull32 || directoryAt == kFull32) {
    const std::uint64_t endAt = fileSize - tailSize + end;
    unsigned char locator[20], record[56];
    if (endAt < 20 || !in.read(endAt - 20, locator, sizeof locator) || read32(locator) != 0x07064b50 ||
        !in.read(read64(locator + 8), record, sizeof record) || read32(record) != 0x06064b50)
      return std::nullopt;
    entries = read64(record + 32);
    directorySize = read64(record + 40);
    directoryAt = read64(record + 48);
  }
  if (entries > kMostMembers || directorySize > kLongestDirectory || directoryAt > fileSize ||
      directorySize > fileSize - directoryAt)
    return std::nullopt;
  std::vector<unsigned char> directory(static_cast<std::size_t>(directorySize));
  if (!in.read(directoryAt, directory.data(), directory.size())) return std::nullopt;
  std::vector<ArchiveMember> members;
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < entries; ++i) {
    if (at + 46 > directory.size() || read32(&directory[at]) != 0x02014b50) return std::nullopt;
    const unsigned char* e = &directory[at];
    const std::size_t nameBytes = read16(e + 28), extraBytes = read16(e + 30), commentBytes = read16(e + 32);
    if (at + 46 + nameBytes + extraBytes + commentBytes > directory.size()) return std::nullopt;
    ArchiveMember m;
    m.method = static_cast<std::uint16_t>(read16(e + 10));
    m.packed = read32(e + 20);
    m.size = read32(e + 24);
    m.offset = read32(e + 42);
    m.name.assign(reinterpret_cast<const char*>(e + 46), nameBytes);
    // The large archives' fields, in this order, for those marked full.
    for (std::size_t x = 46 + nameBytes; x + 4 <= 46 + nameBytes + extraBytes;) {
      const std::uint32_t id = read16(e + x), bytes = read16(e + x + 2);
      if (x + 4 + bytes > 46 + nameBytes + extraBytes) break;
      if (id == 0x0001) {
        std::size_t field = x + 4;
        for (std::uint64_t* value : {&m.size, &m.packed, &m.offset}) {
          if (*value != kFull32) continue;
          if (field + 8 > x + 4 + bytes) break;
          *value = read64(e + field);
          field += 8;
        }
      }
      x += 4 + bytes;
    }
    members.push_back(std::move(m));
    at += 46 + nameBytes + extraBytes + commentBytes;
  }
  return members;
}

// The parts that hold what a document's pages show, by the archive kinds'
// own names.
bool holdsShownContent(const std::string& name) {
  const auto xmlUnder = [&](std::string_view folder) {
    return name.starts_with(folder) && name.ends_with(".xml") && name.find('/', folder.size()) == std::string::npos;
  };
  return name == "word/document.xml" || name == "xl/sharedStrings.xml" || name == "content.xml" ||
         xmlUnder("xl/worksheets/") || xmlUnder("ppt/slides/");
}

// The elements of a part whose text its pages never show: a sheet's
// header and footer (field codes such as "&C&12&A" or "Page &P", printed
// only on pages the sheet's cells make) and the formulas of its rules.
const std::vector<std::string_view>& unshownElements(const std::string& part) {
  static const std::vector<std::string_view> none;
  static const std::vector<std::string_view> sheet = {"headerFooter", "dataValidations", "conditionalFormatting"};
  return part.starts_with("xl/worksheets/") ? sheet : none;
}

// Markup read as it comes, in pieces: whether any text outside its tags
// (a word, a number) lies outside the elements it is told to pass over.
class MarkupText {
 public:
  explicit MarkupText(const std::vector<std::string_view>& unshown) : unshown_(unshown) {}
  bool holdsText(const unsigned char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      const unsigned char c = data[i];
      if (inTag_) {
        if (c == '>') {
          inTag_ = false;
          tagEnded(lastInTag_ == '/');
          continue;
        }
        if (naming_) {
          if (c == '/' && name_.empty() && !closing_) closing_ = true;
          else if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/') naming_ = false;
          else if (name_.size() < kLongestName) name_ += static_cast<char>(c);
        }
        lastInTag_ = c;
      } else if (c == '<') {
        inTag_ = naming_ = true;
        closing_ = false;
        name_.clear();
        lastInTag_ = 0;
      } else if (skipping_ == 0 && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
        return true;
      }
    }
    return false;
  }

 private:
  static constexpr std::size_t kLongestName = 64;
  void tagEnded(bool selfClosing) {
    // A prefix is the markup's own choice; the element's name follows it.
    std::string_view local = name_;
    if (const auto colon = local.find(':'); colon != std::string_view::npos) local.remove_prefix(colon + 1);
    if (std::find(unshown_.begin(), unshown_.end(), local) == unshown_.end()) return;
    if (closing_) {
      if (skipping_ > 0) --skipping_;
    } else if (!selfClosing) {
      ++skipping_;
    }
  }
  const std::vector<std::string_view>& unshown_;
  bool inTag_ = false, naming_ = false, closing_ = false;
  unsigned char lastInTag_ = 0;
  std::string name_;
  std::size_t skipping_ = 0;
};

// Whether a member's markup holds text its pages show, read as it inflates
// until the first such character.
bool memberHoldsText(const FileBytes& in, const ArchiveMember& m) {
  unsigned char local[30];
  if ((m.method != 0 && m.method != 8) || !in.read(m.offset, local, sizeof local) || read32(local) != 0x04034b50)
    return false;
  std::uint64_t at = m.offset + 30 + read16(local + 26) + read16(local + 28);
  MarkupText markup(unshownElements(m.name));
  const auto holdsText = [&](const unsigned char* data, std::size_t size) { return markup.holdsText(data, size); };
  std::vector<unsigned char> packed(1 << 16), plain(1 << 16);
  std::uint64_t left = m.packed, inflated = 0;
  z_stream z{};
  if (m.method == 8 && inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  bool found = false, ended = false;
  while (!found && !ended && left > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, packed.size()));
    if (!in.read(at, packed.data(), want)) break;
    at += want;
    left -= want;
    if (m.method == 0) {
      found = holdsText(packed.data(), want);
      continue;
    }
    z.next_in = packed.data();
    z.avail_in = static_cast<uInt>(want);
    while (!found && !ended && z.avail_in > 0) {
      z.next_out = plain.data();
      z.avail_out = static_cast<uInt>(plain.size());
      const int rc = inflate(&z, Z_NO_FLUSH);
      const std::size_t made = plain.size() - z.avail_out;
      inflated += made;
      found = holdsText(plain.data(), made);
      // More than it said it holds is a lie the office program refuses.
      ended = rc != Z_OK || inflated > m.size;
    }
  }
  if (m.method == 8) inflateEnd(&z);
  return found;
}

// Whether an archive kind's pages would show text: its content parts hold
// some.
bool archiveHoldsText(const FileBytes& in) {
  const auto members = archiveMembers(in);
  if (!members) return false;
  for (const auto& m : *members)
    if (holdsShownContent(m.name) && memberHoldsText(in, m)) return true;
  return false;
}

// ------------------------------------------------------------ what is text

// What one document's check may read of it: past this, it holds no text
// that can be told.
constexpr std::uint64_t kMostBytesLooked = std::uint64_t(64) << 20;

struct Budget {
  std::uint64_t left = kMostBytesLooked;
  bool take(std::uint64_t bytes) {
    if (bytes > left) return false;
    left -= bytes;
    return true;
  }
};

// A character a page would show: not a space of any width, a control or a
// mark that draws nothing.
bool shownCharacter(std::uint32_t c) {
  if (c <= 0x20 || c == 0x7F || c == 0xA0 || c == 0x3000 || c == 0xFEFF || c == 0xFFFF) return false;
  if ((c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) || (c >= 0xD800 && c <= 0xDFFF)) return false;
  return true;
}

// A byte of the documents' 8-bit text (its code page's): shown unless a
// space or a control.
bool shownByte(unsigned char c) { return c > 0x20 && c != 0x7F && c != 0xA0; }

// ------------------------------------------------------------ compound files

constexpr std::uint32_t kLastSector = 0xFFFFFFF9;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

// One stream of a compound file: the file offsets of its sectors (or mini
// sectors) in order, read through a window so that walking its records
// costs few reads.
class CompoundStream {
 public:
  CompoundStream(const FileBytes& file, std::uint64_t size, std::uint32_t unit, std::vector<std::uint64_t> at)
      : file_(&file), size_(std::min<std::uint64_t>(size, std::uint64_t(unit) * at.size())), unit_(unit),
        at_(std::move(at)) {}
  std::uint64_t size() const { return size_; }

  bool read(std::uint64_t from, void* into, std::size_t count) const {
    if (from > size_ || count > size_ - from) return false;
    auto* out = static_cast<unsigned char*>(into);
    if (from >= windowAt_ && from + count <= windowAt_ + window_.size()) {
      std::memcpy(out, window_.data() + (from - windowAt_), count);
      return true;
    }
    if (count < kWindow) {
      const std::size_t fill = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - from));
      std::vector<unsigned char> window(fill);
      if (!readDirect(from, window.data(), fill)) return false;
      window_ = std::move(window);
      windowAt_ = from;
      std::memcpy(out, window_.data(), count);
      return true;
    }
    return readDirect(from, out, count);
  }

 private:
  static constexpr std::size_t kWindow = 1 << 16;
  bool readDirect(std::uint64_t from, unsigned char* out, std::size_t count) const {
    while (count > 0) {
      const std::uint64_t unit = from / unit_, within = from % unit_;
      const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(count, unit_ - within));
      if (unit >= at_.size() || !file_->read(at_[unit] + within, out, piece)) return false;
      out += piece;
      from += piece;
      count -= piece;
    }
    return true;
  }
  const FileBytes* file_;
  std::uint64_t size_;
  std::uint32_t unit_;
  std::vector<std::uint64_t> at_;
  mutable std::vector<unsigned char> window_;
  mutable std::uint64_t windowAt_ = 0;
};

// A compound file's allocation tables and the streams at its root. Every
// chain is followed at most as far as the file has sectors, so one that
// loops or points outside the file ends as unreadable, never as a hang.
class CompoundFile {
 public:
  explicit CompoundFile(const FileBytes& file) : file_(file) { valid_ = load(); }
  bool valid() const { return valid_; }

  std::optional<CompoundStream> rootStream(std::u16string_view name) const {
    for (const Entry& e : rootEntries_) {
      if (e.type != 2 || !sameName(e.name, name)) continue;
      if (e.size < miniCutoff_) {
        std::vector<std::uint64_t> at;
        const auto mini = chain(e.start, (e.size + 63) / 64, miniTable_, miniTable_.size());
        if (!mini) return std::nullopt;
        for (const std::uint32_t m : *mini) {
          const std::uint64_t offset = std::uint64_t(m) * 64;
          if (offset / sectorSize_ >= miniContainer_.size()) return std::nullopt;
          at.push_back(sectorAt(miniContainer_[offset / sectorSize_]) + offset % sectorSize_);
        }
        return CompoundStream(file_, e.size, 64, std::move(at));
      }
      const auto sectors = chain(e.start, (e.size + sectorSize_ - 1) / sectorSize_, table_, sectors_);
      if (!sectors) return std::nullopt;
      std::vector<std::uint64_t> at;
      at.reserve(sectors->size());
      for (const std::uint32_t s : *sectors) at.push_back(sectorAt(s));
      return CompoundStream(file_, e.size, sectorSize_, std::move(at));
    }
    return std::nullopt;
  }
  bool namesAtRoot(std::u16string_view name) const {
    return std::any_of(rootEntries_.begin(), rootEntries_.end(),
                       [&](const Entry& e) { return e.type == 2 && sameName(e.name, name); });
  }

 private:
  struct Entry {
    std::u16string name;
    unsigned type = 0;  // 1 a storage, 2 a stream, 5 the root
    std::uint32_t left = kNoEntry, right = kNoEntry, child = kNoEntry, start = kEndOfChain;
    std::uint64_t size = 0;
  };
  // Directories of documents hold tens of entries.
  static constexpr std::size_t kMostEntries = 1 << 16;

  static bool sameName(const std::u16string& a, std::u16string_view b) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) {
             return lower(x) == lower(y);
           });
  }
  std::uint64_t sectorAt(std::uint32_t sector) const { return (std::uint64_t(sector) + 1) * sectorSize_; }
  // A sector whole; what lies past the end of a file cut short reads as
  // zeros, as the office programs take it.
  bool readSector(std::uint32_t sector, std::vector<unsigned char>& into) const {
    into.assign(sectorSize_, 0);
    const std::uint64_t at = sectorAt(sector);
    if (at >= file_.size()) return false;
    return file_.read(at, into.data(), static_cast<std::size_t>(std::min<std::uint64_t>(sectorSize_, file_.size() - at)));
  }
  // Up to `most` links of the chain from `start` in `table`; nothing when
  // it leaves the table or comes back to a sector it passed (a loop).
  static std::optional<std::vector<std::uint32_t>> chain(std::uint32_t start, std::uint64_t most,
                                                         const std::vector<std::uint32_t>& table,
                                                         std::uint64_t count) {
    count = std::min<std::uint64_t>(count, table.size());
    std::vector<std::uint32_t> links;
    std::vector<bool> passed;
    for (std::uint32_t s = start; s != kEndOfChain && links.size() < most;) {
      if (s >= count) return std::nullopt;
      if (passed.empty()) passed.resize(static_cast<std::size_t>(count));
      if (passed[s]) return std::nullopt;
      passed[s] = true;
      links.push_back(s);
      s = table[s];
    }
    return links;
  }
  // A table kept in the sectors of a chain, as many entries as `count`.
  std::optional<std::vector<std::uint32_t>> tableIn(const std::vector<std::uint32_t>& sectors,
                                                    std::uint64_t count) const {
    std::vector<std::uint32_t> table;
    std::vector<unsigned char> sector;
    for (const std::uint32_t s : sectors) {
      if (!readSector(s, sector)) return std::nullopt;
      for (std::size_t i = 0; i + 4 <= sectorSize_ && table.size() < count; i += 4) table.push_back(read32(&sector[i]));
      if (table.size() >= count) break;
    }
    return table;
  }

  bool load() {
    unsigned char header[512];
    if (!file_.read(0, header, sizeof header) || std::memcmp(header, kCompoundFileMark.data(), 8) != 0) return false;
    const std::uint32_t shift = read16(header + 30);
    if ((shift != 9 && shift != 12) || read16(header + 32) != 6) return false;
    sectorSize_ = 1u << shift;
    if (file_.size() <= sectorSize_) return false;
    sectors_ = std::min<std::uint64_t>((file_.size() - sectorSize_ + sectorSize_ - 1) / sectorSize_, kLastSector + 1);
    miniCutoff_ = read32(header + 56);
    const std::uint64_t perSector = sectorSize_ / 4;

    // The allocation table's sectors: 109 named in the header, the rest in
    // a chain of their own; no more than it takes to cover the file.
    const std::uint64_t tableSectors = (sectors_ + perSector - 1) / perSector;
    std::vector<std::uint32_t> tableChain;
    for (int i = 0; i < 109 && tableChain.size() < tableSectors; ++i)
      if (const std::uint32_t s = read32(header + 76 + 4 * i); s <= kLastSector) tableChain.push_back(s);
    std::vector<unsigned char> sector;
    std::uint32_t more = read32(header + 68);
    for (std::uint64_t steps = 0; more <= kLastSector && tableChain.size() < tableSectors; ++steps) {
      if (steps >= sectors_ || !readSector(more, sector)) return false;
      for (std::size_t i = 0; i + 8 <= sectorSize_ && tableChain.size() < tableSectors; i += 4)
        if (const std::uint32_t s = read32(&sector[i]); s <= kLastSector) tableChain.push_back(s);
      more = read32(&sector[sectorSize_ - 4]);
    }
    auto table = tableIn(tableChain, sectors_);
    if (!table) return false;
    table_ = std::move(*table);

    const auto directory = chain(read32(header + 48), kMostEntries * 128 / sectorSize_, table_, sectors_);
    if (!directory || directory->empty()) return false;
    std::vector<Entry> entries;
    for (const std::uint32_t s : *directory) {
      if (!readSector(s, sector)) return false;
      for (std::size_t at = 0; at + 128 <= sectorSize_; at += 128) {
        const unsigned char* d = &sector[at];
        Entry e;
        const std::uint32_t bytes = read16(d + 64);
        for (std::uint32_t i = 0; i + 2 < std::min<std::uint32_t>(bytes, 64); i += 2)
          e.name += static_cast<char16_t>(read16(d + i));
        e.type = d[66];
        e.left = read32(d + 68);
        e.right = read32(d + 72);
        e.child = read32(d + 76);
        e.start = read32(d + 116);
        e.size = shift == 9 ? read32(d + 120) : read32(d + 120) | std::uint64_t(read32(d + 124)) << 32;
        entries.push_back(std::move(e));
      }
    }
    if (entries[0].type != 5) return false;

    // The root's children: a tree of siblings, each entry looked at once.
    std::vector<bool> seen(entries.size());
    std::vector<std::uint32_t> next{entries[0].child};
    while (!next.empty()) {
      const std::uint32_t id = next.back();
      next.pop_back();
      if (id >= entries.size() || seen[id]) continue;
      seen[id] = true;
      rootEntries_.push_back(entries[id]);
      next.push_back(entries[id].left);
      next.push_back(entries[id].right);
    }

    // Small streams live in the mini stream, kept in the root's chain.
    const Entry& root = entries[0];
    const auto container = chain(root.start, (root.size + sectorSize_ - 1) / sectorSize_, table_, sectors_);
    if (container) miniContainer_ = *container;
    const auto miniTableChain = chain(read32(header + 60), sectors_, table_, sectors_);
    if (miniTableChain) {
      auto mini = tableIn(*miniTableChain, std::uint64_t(miniContainer_.size()) * sectorSize_ / 64);
      if (mini) miniTable_ = std::move(*mini);
    }
    return true;
  }

  const FileBytes& file_;
  bool valid_ = false;
  std::uint32_t sectorSize_ = 512;
  std::uint64_t sectors_ = 0;  // in the file
  std::uint64_t miniCutoff_ = 4096;
  std::vector<std::uint32_t> table_, miniTable_, miniContainer_;
  std::vector<Entry> rootEntries_;
};

// The characters of `count` 8-bit or 16-bit units at `at` of a stream, in
// pieces, handed to `shown` until it says one is shown.
template <typename Shown>
bool anyCharacter(const CompoundStream& stream, std::uint64_t at, std::uint64_t count, bool eightBit, Budget& budget,
                  Shown&& shown) {
  const std::uint64_t width = eightBit ? 1 : 2;
  unsigned char buffer[1 << 14];
  while (count > 0) {
    const std::uint64_t units = std::min<std::uint64_t>(count, sizeof buffer / width);
    if (!budget.take(units * width) || !stream.read(at, buffer, static_cast<std::size_t>(units * width))) return false;
    for (std::uint64_t i = 0; i < units; ++i)
      if (shown(eightBit ? buffer[i] : read16(buffer + 2 * i))) return true;
    at += units * width;
    count -= units;
  }
  return false;
}

// A word-processing document (the binary kind of 1997 on): the characters
// of its main text, by its piece table, outside the instructions of its
// fields. Encrypted and obfuscated ones hold nothing readable here.
bool wordDocumentHoldsText(const CompoundFile& file, const CompoundStream& word, Budget& budget) {
  unsigned char fib[1024] = {};
  const std::size_t have = static_cast<std::size_t>(std::min<std::uint64_t>(word.size(), sizeof fib));
  if (have < 64 || !word.read(0, fib, have) || read16(fib) != 0xA5EC || read16(fib + 2) < 0xC0) return false;
  const std::uint32_t flags = read16(fib + 0x0A);
  if (flags & (0x0100 | 0x8000)) return false;
  const std::size_t countsAt = 34 + 2 * std::size_t(read16(fib + 32));
  if (countsAt + 2 > have) return false;
  const std::size_t counts = countsAt + 2, longs = read16(fib + countsAt);
  if (longs < 4 || counts + 4 * longs + 2 > have) return false;
  const std::uint32_t mainText = read32(fib + counts + 12);
  const std::size_t pairsAt = counts + 4 * longs + 2, pairs = read16(fib + counts + 4 * longs);
  if (pairs < 34 || pairsAt + 34 * 8 > have) return false;
  const std::uint32_t clxAt = read32(fib + pairsAt + 33 * 8), clxBytes = read32(fib + pairsAt + 33 * 8 + 4);
  if (mainText == 0 || clxBytes < 5 || !budget.take(clxBytes)) return false;
  const auto table = file.rootStream(flags & 0x0200 ? u"1Table" : u"0Table");
  if (!table) return false;
  std::vector<unsigned char> clx(clxBytes);
  if (!table->read(clxAt, clx.data(), clx.size())) return false;
  // Formatting first, then the piece table: where each run of characters
  // lies in the stream, and whether it is kept in 8 bits.
  std::size_t at = 0;
  while (at < clx.size() && clx[at] == 0x01) {
    if (at + 3 > clx.size()) return false;
    at += 3 + read16(&clx[at + 1]);
  }
  if (at + 5 > clx.size() || clx[at] != 0x02) return false;
  const std::uint32_t plcBytes = read32(&clx[at + 1]);
  at += 5;
  if (plcBytes < 4 || plcBytes > clx.size() - at) return false;
  const std::size_t pieces = (plcBytes - 4) / 12;
  const unsigned char* positions = &clx[at];
  const unsigned char* descriptors = positions + 4 * (pieces + 1);
  // Of nested fields, what lies between a field's start and its separator
  // is its instruction, not shown; what follows up to its end is its result.
  std::vector<bool> instructions;
  std::size_t inInstructions = 0;
  const auto shown = [&](std::uint32_t c) {
    if (c == 0x13) {
      instructions.push_back(true);
      ++inInstructions;
    } else if (c == 0x14 && !instructions.empty()) {
      if (instructions.back()) --inInstructions;
      instructions.back() = false;
    } else if (c == 0x15 && !instructions.empty()) {
      if (instructions.back()) --inInstructions;
      instructions.pop_back();
    } else {
      return inInstructions == 0 && shownCharacter(c);
    }
    return false;
  };
  for (std::size_t i = 0; i < pieces; ++i) {
    const std::uint32_t from = read32(positions + 4 * i), to = std::min(read32(positions + 4 * i + 4), mainText);
    if (from >= mainText) break;
    if (to <= from) continue;
    const std::uint32_t place = read32(descriptors + 8 * i + 2);
    const bool eightBit = place & 0x40000000;
    const std::uint64_t offset = eightBit ? (place & 0x3FFFFFFF) / 2 : (place & 0x3FFFFFFF);
    if (anyCharacter(word, offset, to - from, eightBit, budget, shown)) return true;
  }
  return false;
}

// A string of a spreadsheet's record at `at` (its length, then in the 1997
// kind a byte telling 8 or 16 bits): whether it shows.
bool biffStringShows(const unsigned char* data, std::size_t size, std::size_t at, bool biff8) {
  if (at + (biff8 ? 3 : 2) > size) return false;
  const std::size_t count = read16(data + at);
  const bool wide = biff8 && (data[at + 2] & 1);
  at += biff8 ? 3 : 2;
  for (std::size_t i = 0; i < count; ++i) {
    if (at + (wide ? 2 : 1) > size) return false;
    if (wide ? shownCharacter(read16(data + at)) : shownByte(data[at])) return true;
    at += wide ? 2 : 1;
  }
  return false;
}

// A record and the records continuing it, read as one run of bytes; a
// string's characters carry their width again where a continuation starts.
class ContinuedRecord {
 public:
  ContinuedRecord(const CompoundStream& stream, std::uint64_t at, std::uint64_t end)
      : stream_(stream), at_(at), end_(end) {}
  bool atContinuation() const { return at_ == end_; }
  bool next() {
    unsigned char header[4];
    if (!stream_.read(end_, header, 4) || read16(header) != 0x003C) return false;
    at_ = end_ + 4;
    end_ = at_ + read16(header + 2);
    return end_ <= stream_.size();
  }
  bool byte(unsigned char& b) {
    while (at_ == end_)
      if (!next()) return false;
    return stream_.read(at_++, &b, 1);
  }
  bool skip(std::uint64_t count) {
    while (count > 0) {
      if (at_ == end_ && !next()) return false;
      const std::uint64_t step = std::min(count, end_ - at_);
      at_ += step;
      count -= step;
    }
    return true;
  }

 private:
  const CompoundStream& stream_;
  std::uint64_t at_, end_;
};

// The shared strings of a workbook (1997 kind): which of them show.
std::vector<bool> sharedStringsShown(const CompoundStream& book, std::uint64_t at, std::uint64_t end,
                                     Budget& budget) {
  constexpr std::uint32_t kMostStrings = 1 << 22;
  std::vector<bool> shown;
  unsigned char counts[8];
  if (end - at < 8 || !book.read(at, counts, 8)) return shown;
  ContinuedRecord record(book, at + 8, end);
  const std::uint32_t strings = std::min(read32(counts + 4), kMostStrings);
  const auto take16 = [&](std::uint32_t& v) {
    unsigned char a, b;
    if (!record.byte(a) || !record.byte(b)) return false;
    v = a | std::uint32_t(b) << 8;
    return true;
  };
  for (std::uint32_t s = 0; s < strings; ++s) {
    std::uint32_t count = 0, runs = 0, extraLow = 0, extraHigh = 0;
    unsigned char options = 0;
    if (!take16(count) || !record.byte(options)) break;
    if ((options & 0x08) && !take16(runs)) break;
    if ((options & 0x04) && (!take16(extraLow) || !take16(extraHigh))) break;
    if (!budget.take(std::uint64_t(count) * 2)) break;
    bool wide = options & 1, shows = false, whole = true;
    for (std::uint32_t i = 0; i < count && whole; ++i) {
      if (record.atContinuation()) {
        unsigned char width = 0;
        whole = record.next() && record.byte(width);
        wide = width & 1;
      }
      unsigned char low = 0, high = 0;
      whole = whole && record.byte(low) && (!wide || record.byte(high));
      shows = shows || (whole && (wide ? shownCharacter(low | std::uint32_t(high) << 8) : shownByte(low)));
    }
    if (!whole) break;
    shown.push_back(shows);
    if (!record.skip(4 * std::uint64_t(runs) + (extraLow | std::uint64_t(extraHigh) << 16))) break;
  }
  return shown;
}

// A workbook's sheets: a cell of a number, a truth value or an error shows,
// and one of a string or a formula's string that holds a shown character.
// An encrypted one holds nothing readable here.
bool workbookHoldsText(const CompoundStream& book, Budget& budget) {
  bool biff8 = true, formulaString = false;
  std::vector<bool> strings;
  std::vector<unsigned char> data;
  for (std::uint64_t at = 0; at + 4 <= book.size();) {
    unsigned char header[4];
    if (!book.read(at, header, 4)) return false;
    const std::uint32_t type = read16(header), size = read16(header + 2);
    const std::uint64_t end = at + 4 + size;
    if (end > book.size() || !budget.take(4 + size)) return false;
    data.resize(size);
    if (size > 0 && !book.read(at + 4, data.data(), size)) return false;
    switch (type) {
      case 0x0809:  // the start of a part: its version
        if (size >= 2) biff8 = read16(data.data()) >= 0x0600;
        break;
      case 0x002F:  // encrypted
        return false;
      case 0x00FC:
        strings = sharedStringsShown(book, at + 4, end, budget);
        break;
      case 0x00FD:
        if (size >= 10 && read32(&data[6]) < strings.size() && strings[read32(&data[6])]) return true;
        break;
      case 0x0203:  // a number
      case 0x027E:  // a packed number
      case 0x00BD:  // packed numbers
      case 0x0205:  // a truth value or an error
        if (size >= 8) return true;
        break;
      case 0x0204:  // a string
      case 0x00D6:  // a string with runs of formatting
        if (biffStringShows(data.data(), size, 6, biff8)) return true;
        break;
      case 0x0006:  // a formula, with its last result
        if (size >= 14) {
          if (read16(&data[12]) != 0xFFFF) return true;
          if (data[6] == 1 || data[6] == 2) return true;
          formulaString = data[6] == 0;
        }
        break;
      case 0x0207:  // a formula's string result
        if (formulaString && biffStringShows(data.data(), size, 0, biff8)) return true;
        formulaString = false;
        break;
      default:
        break;
    }
    at = end;
  }
  return false;
}

// Walks the record at `at` and every record it holds; `visit` hears each
// atom (its type, where its data lies and how long it is) with whether it
// lies in a container `counts` names. True once `visit` says so. A record
// longer than what holds it ends the walk of that container.
template <typename Counts, typename Visit>
bool walkRecords(const CompoundStream& deck, std::uint64_t at, Budget& budget, Counts&& counts, Visit&& visit) {
  constexpr std::size_t kDeepest = 64;
  struct Open {
    std::uint64_t end;
    bool counted;
  };
  std::vector<Open> open;
  for (std::uint64_t stop = deck.size(); at < stop;) {
    while (!open.empty() && at >= open.back().end) open.pop_back();
    const std::uint64_t end = open.empty() ? stop : open.back().end;
    unsigned char header[8];
    if (at + 8 > end) {
      at = end;
      continue;
    }
    if (!budget.take(8) || !deck.read(at, header, 8)) return false;
    const std::uint32_t options = read16(header), type = read16(header + 2);
    const std::uint64_t recordEnd = at + 8 + read32(header + 4);
    if (recordEnd > end) {
      at = end;
      continue;
    }
    if (open.empty()) stop = recordEnd;  // the walk is of this record alone
    const bool counted = (!open.empty() && open.back().counted) || counts(type, options >> 4);
    if ((options & 0x0F) == 0x0F) {
      // Past any document's depth, what a container holds is not read.
      if (open.size() >= kDeepest) {
        at = recordEnd;
        continue;
      }
      open.push_back({recordEnd, counted});
      at += 8;
      continue;
    }
    if (visit(type, at + 8, recordEnd - at - 8, counted)) return true;
    at = recordEnd;
  }
  return false;
}

// A presentation's slides, as its last edit has them (an edit saved fast
// leaves earlier versions of records behind it): the text of the slides'
// list of texts and of each slide the list names. Masters (title masters
// among them, kept as slides), notes and handouts are not read: a master's
// prompts are never shown. An encrypted one holds nothing readable here.
bool presentationHoldsText(const CompoundFile& file, const CompoundStream& deck, Budget& budget) {
  // Presentations hold hundreds of objects and a few edits.
  constexpr int kMostEdits = 4096;
  constexpr std::size_t kMostObjects = 1 << 16;
  const auto user = file.rootStream(u"Current User");
  unsigned char current[20];
  if (!user || !user->read(0, current, sizeof current) || read16(current + 2) != 0x0FF6 ||
      read32(current + 12) != 0xE391C05F)
    return false;
  // Where each persistent object lies: the newest edit's place for it first.
  std::map<std::uint32_t, std::uint32_t> places;
  std::uint32_t edit = read32(current + 16), document = 0;
  for (int steps = 0; steps < kMostEdits; ++steps) {
    unsigned char atom[36], header[8];
    if (!deck.read(edit, atom, sizeof atom) || read16(atom + 2) != 0x0FF5) return false;
    if (steps == 0) document = read32(atom + 24);
    const std::uint32_t directory = read32(atom + 20);
    if (!deck.read(directory, header, 8) || read16(header + 2) != 0x1772) return false;
    const std::uint32_t bytes = read32(header + 4);
    if (!budget.take(bytes)) return false;
    std::vector<unsigned char> entries(bytes);
    if (!deck.read(directory + 8, entries.data(), entries.size())) return false;
    for (std::size_t at = 0; at + 4 <= entries.size();) {
      const std::uint32_t first = read32(&entries[at]) & 0xFFFFF, count = read32(&entries[at]) >> 20;
      at += 4;
      for (std::uint32_t i = 0; i < count && at + 4 <= entries.size(); ++i, at += 4)
        if (places.size() < kMostObjects) places.try_emplace(first + i, read32(&entries[at]));
    }
    const std::uint32_t earlier = read32(atom + 16);
    if (earlier == 0 || earlier == edit) break;
    edit = earlier;
  }
  const auto place = places.find(document);
  if (place == places.end()) return false;
  const auto shows = [&](std::uint64_t at, std::uint64_t size, bool eightBit) {
    return anyCharacter(deck, at, eightBit ? size : size / 2, eightBit, budget,
                        [](std::uint32_t c) { return shownCharacter(c); });
  };
  std::vector<std::uint32_t> slides;
  const bool inList = walkRecords(
      deck, place->second, budget, [](std::uint32_t type, std::uint32_t instance) { return type == 0x0FF0 && instance == 0; },
      [&](std::uint32_t type, std::uint64_t at, std::uint64_t size, bool counted) {
        if (!counted) return false;
        if (type == 0x03F3 && size >= 4) {
          unsigned char ref[4];
          if (deck.read(at, ref, 4) && slides.size() < places.size()) slides.push_back(read32(ref));
          return false;
        }
        return (type == 0x0FA0 || type == 0x0FA8) && shows(at, size, type == 0x0FA8);
      });
  if (inList) return true;
  for (const std::uint32_t slide : slides) {
    const auto slideAt = places.find(slide);
    unsigned char header[8];
    if (slideAt == places.end() || !deck.read(slideAt->second, header, 8) || read16(header + 2) != 0x03EE) continue;
    if (walkRecords(
            deck, slideAt->second, budget, [](std::uint32_t, std::uint32_t) { return true; },
            [&](std::uint32_t type, std::uint64_t at, std::uint64_t size, bool) {
              return (type == 0x0FA0 || type == 0x0FA8) && shows(at, size, type == 0x0FA8);
            }))
      return true;
  }
  return false;
}

bool compoundFileHoldsText(const FileBytes& bytes) {
  const CompoundFile file(bytes);
  if (!file.valid() || file.namesAtRoot(u"EncryptedSummary") || file.namesAtRoot(u"EncryptedPackage")) return false;
  Budget budget;
  if (const auto word = file.rootStream(u"WordDocument")) return wordDocumentHoldsText(file, *word, budget);
  if (auto book = file.rootStream(u"Workbook"); book || (book = file.rootStream(u"Book")))
    return workbookHoldsText(*book, budget);
  if (const auto deck = file.rootStream(u"PowerPoint Document")) return presentationHoldsText(file, *deck, budget);
  return false;
}

// ------------------------------------------------------------ RTF

// Groups whose text is not the body's: tables, properties, pictures and
// objects, fields' instructions, headers and notes, bookmarks, list labels.
bool isDestination(std::string_view word) {
  static constexpr std::string_view kDestinations[] = {
      "aftncn",    "aftnsep",    "aftnsepc",  "annotation", "atnauthor", "atndate",   "atnid",      "atnref",
      "atrfend",   "atrfstart",  "author",    "bkmkend",    "bkmkstart", "buptim",    "category",   "colortbl",
      "colorschememapping",      "comment",   "company",    "creatim",   "datastore", "do",         "doccomm",
      "docvar",    "fchars",     "filetbl",   "fldinst",    "fonttbl",   "footer",    "footerf",    "footerl",
      "footerr",   "footnote",   "ftncn",     "ftnsep",     "ftnsepc",   "generator", "header",     "headerf",
      "headerl",   "headerr",    "hlinkbase", "info",       "keywords",  "latentstyles",            "lchars",
      "listoverridetable",       "listtable", "listtext",   "manager",   "mmathPr",   "nonshppict", "objclass",
      "objdata",   "object",     "objname",   "operator",   "pgdsctbl",  "pict",      "pn",         "pntext",
      "pntxta",    "pntxtb",     "printim",   "private",    "result",    "revtbl",    "revtim",     "rsidtbl",
      "rxe",       "shpinst",    "shprslt",   "stylesheet", "subject",   "tc",        "template",   "themedata",
      "title",     "txe",        "userprops", "xe",         "xmlnstbl"};
  return std::find(std::begin(kDestinations), std::end(kDestinations), word) != std::end(kDestinations);
}

// Control words that stand for a shown character.
bool isShownSymbol(std::string_view word) {
  for (std::string_view symbol : {"bullet", "emdash", "endash", "lquote", "rquote", "ldblquote", "rdblquote"})
    if (word == symbol) return true;
  return false;
}

// An RTF document's body text: what lies outside destinations and hidden
// text, read byte by byte with its groups on a stack of bounded depth.
bool rtfHoldsText(const FileBytes& file) {
  constexpr std::size_t kDeepest = 1024;
  struct Group {
    bool skipped = false, hidden = false;
    int fallback = 1;  // characters standing in for a Unicode one
  };
  std::vector<Group> groups;
  Group now;
  const std::uint64_t end = std::min(file.size(), kMostBytesLooked);
  std::vector<unsigned char> buffer(1 << 16);
  std::uint64_t bufferAt = 0, at = 0;
  std::size_t bufferSize = 0;
  const auto next = [&](unsigned char& c) {
    if (at >= end) return false;
    if (at >= bufferAt + bufferSize) {
      bufferAt = at;
      bufferSize = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), end - at));
      if (!file.read(at, buffer.data(), bufferSize)) return false;
    }
    c = buffer[static_cast<std::size_t>(at++ - bufferAt)];
    return true;
  };
  bool groupStarts = false;
  int standIns = 0;  // stand-ins of the last Unicode character still to pass
  const auto character = [&](std::uint32_t c, bool eightBit) {
    groupStarts = false;
    if (standIns > 0) {
      --standIns;
      return false;
    }
    return !now.skipped && !now.hidden && (eightBit ? shownByte(static_cast<unsigned char>(c)) : shownCharacter(c));
  };
  const auto hex = [](unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  unsigned char c = 0;
  while (next(c)) {
    if (c == '{') {
      if (groups.size() >= kDeepest) return false;
      groups.push_back(now);
      groupStarts = true;
      standIns = 0;
    } else if (c == '}') {
      // The document ends with its outermost group.
      if (groups.size() <= 1) return false;
      now = groups.back();
      groups.pop_back();
      groupStarts = false;
      standIns = 0;
    } else if (c == '\r' || c == '\n') {
    } else if (c != '\\') {
      if (character(c, true)) return true;
    } else if (!next(c)) {
      return false;
    } else if (c == '*') {
      if (groupStarts) now.skipped = true;
    } else if (c == '\'') {
      unsigned char h = 0, l = 0;
      if (!next(h) || !next(l)) return false;
      if (hex(h) >= 0 && hex(l) >= 0 && character(static_cast<std::uint32_t>(hex(h) * 16 + hex(l)), true)) return true;
    } else if (c == '\\' || c == '{' || c == '}') {
      if (character(c, true)) return true;
    } else if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      groupStarts = false;  // a control symbol: none of them is text
    } else {
      std::string word(1, static_cast<char>(c));
      bool more = next(c);
      while (more && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
        if (word.size() < 32) word += static_cast<char>(c);
        more = next(c);
      }
      bool negative = false, hasValue = false;
      long long value = 0;
      if (more && c == '-') {
        negative = true;
        more = next(c);
      }
      while (more && c >= '0' && c <= '9') {
        hasValue = true;
        if (value < 1000000000) value = value * 10 + (c - '0');
        more = next(c);
      }
      if (negative) value = -value;
      // The delimiter: a space belongs to the word, anything else is read again.
      if (more && c != ' ') --at;
      if (word == "bin") {
        at += hasValue && value > 0 ? static_cast<std::uint64_t>(value) : 0;
        continue;
      }
      if (groupStarts && isDestination(word)) now.skipped = true;
      groupStarts = false;
      if (word == "u" && hasValue) {
        // Values past 32767 are written negative.
        const auto code = static_cast<std::uint32_t>(value) & 0xFFFF;
        standIns = 0;
        if (character(code, false)) return true;
        standIns = now.fallback;
        continue;
      }
      standIns = 0;
      if (word == "uc") now.fallback = hasValue ? static_cast<int>(std::clamp<long long>(value, 0, 16)) : 1;
      else if (word == "v") now.hidden = !hasValue || value != 0;
      else if (word == "plain") now.hidden = false;
      else if (isShownSymbol(word) && character('*', true)) return true;
    }
  }
  return false;
}

}  // namespace

bool documentHoldsText(const std::string& path) {
  const FileBytes file(path);
  char head[8] = {};
  if (!file.read(0, head, std::min<std::uint64_t>(file.size(), sizeof head))) return false;
  if (std::string_view(head, sizeof head) == kCompoundFileMark) return compoundFileHoldsText(file);
  if (std::string_view(head, 5) == "{\\rtf") return rtfHoldsText(file);
  return archiveHoldsText(file);
}

bool compoundFileNames(const std::string& path, std::u16string_view name) {
  const FileBytes file(path);
  const CompoundFile compound(file);
  return compound.valid() && compound.namesAtRoot(name);
}

std::optional<std::uint64_t> archiveInflatedBytes(const std::string& path) {
  const auto members = archiveMembers(FileBytes(path));
  if (!members) return std::nullopt;
  std::uint64_t inflated = 0;
  for (const auto& m : *members) inflated = m.size > ~inflated ? ~std::uint64_t(0) : inflated + m.size;
  return inflated;
}

}  // namespace ql
