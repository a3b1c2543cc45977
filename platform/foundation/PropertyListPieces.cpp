#include "platform/foundation/PropertyListPieces.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "platform/foundation/File.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Value.h"

namespace ns {

namespace {

constexpr std::string_view kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
constexpr std::string_view kTail = "</plist>";

// One piece of markup: a tag, or anything else that begins with "<"
// (declaration, comment, character data, processing instruction).
struct Token {
  enum class Kind { Start, End, Empty, Other } kind = Kind::Other;
  std::size_t begin = 0, end = 0;  // in the buffer, end past the last byte
  std::string name;
};

class Scanner {
 public:
  Scanner(int fd, const std::string& path, std::uint64_t limit, ErrorPtr* error)
      : chunks_(fd, path, limit), error_(error) {}

  bool failed() const { return failed_; }
  // A NUL byte was read: no text of a property list holds one.
  bool sawNul() const { return nul_; }
  std::string_view bytes(std::size_t begin, std::size_t end) const {
    return std::string_view(buf_).substr(begin, end - begin);
  }
  // Whether the next bytes begin so (reading as needed).
  bool startsWith(std::string_view s) {
    have(s.size());
    return std::string_view(buf_).substr(pos_).starts_with(s);
  }
  // The text passed over between markup goes here too (none: nowhere).
  void collectInto(std::string* text) { collect_ = text; }
  // The rest of the file, to its end, onto `out`; false on a failure.
  bool rest(std::string& out) {
    out.append(buf_, pos_);
    pos_ = buf_.size();
    for (;;) {
      buf_.clear();
      pos_ = 0;
      if (!fill()) return !failed_;
      out.append(buf_);
    }
  }
  // Keeps the bytes from `at` on when the buffer is next made room in.
  void holdFrom(std::size_t at) { hold_ = at; }
  void release() { hold_ = npos; }
  std::size_t held() const { return hold_; }

  // The next piece of markup; false at the end of the file (or on a failure).
  bool next(Token& t) {
    compact();
    for (;;) {
      const std::size_t lt = buf_.find('<', pos_);
      const std::size_t to = lt == std::string::npos ? buf_.size() : lt;
      if (collect_) collect_->append(buf_, pos_, to - pos_);
      pos_ = to;
      if (lt != std::string::npos) break;
      if (!fill()) return false;
    }
    t = Token{};
    t.begin = pos_;
    have(9);
    const std::string_view at = std::string_view(buf_).substr(pos_);
    std::optional<std::size_t> end;
    if (at.starts_with("<?")) {
      end = after("?>", pos_ + 2);
    } else if (at.starts_with("<!--")) {
      end = after("-->", pos_ + 4);
    } else if (at.starts_with("<![CDATA[")) {
      end = after("]]>", pos_ + 9);
    } else if (at.starts_with("<!")) {
      end = tagEnd(pos_ + 2, true);
    } else if (at.starts_with("</")) {
      t.kind = Token::Kind::End;
      end = tagEnd(pos_ + 2, false);
      if (end) t.name = nameAt(pos_ + 2, *end);
    } else {
      end = tagEnd(pos_ + 1, false);
      if (end) {
        t.kind = buf_[*end - 2] == '/' ? Token::Kind::Empty : Token::Kind::Start;
        t.name = nameAt(pos_ + 1, *end);
      }
    }
    if (!end) return false;  // markup cut off by the file's end (or a failed read)
    t.end = pos_ = *end;
    return true;
  }

 private:
  static constexpr std::size_t npos = std::string::npos;

  std::string nameAt(std::size_t from, std::size_t end) const {
    std::size_t to = from;
    while (to < end && !std::isspace(static_cast<unsigned char>(buf_[to])) && buf_[to] != '/' && buf_[to] != '>') ++to;
    return buf_.substr(from, to - from);
  }
  // Past the first `needle` from `from` on.
  std::optional<std::size_t> after(std::string_view needle, std::size_t from) {
    for (std::size_t searched = from;;) {
      const std::size_t found = buf_.find(needle, searched);
      if (found != npos) return found + needle.size();
      searched = std::max(from, buf_.size() >= needle.size() ? buf_.size() - needle.size() + 1 : from);
      if (!fill()) return std::nullopt;
    }
  }
  // Past the ">" that ends a tag, quoted values passed over (and, in a
  // declaration, its bracketed internal part).
  std::optional<std::size_t> tagEnd(std::size_t from, bool declaration) {
    char quote = 0;
    int brackets = 0;
    for (std::size_t i = from;; ++i) {
      if (i >= buf_.size() && !fill()) return std::nullopt;
      const char c = buf_[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (declaration && c == '[') {
        ++brackets;
      } else if (declaration && c == ']') {
        --brackets;
      } else if (c == '>' && brackets <= 0) {
        return i + 1;
      }
    }
  }
  void have(std::size_t n) {
    while (buf_.size() - pos_ < n && fill()) {
    }
  }
  // What was read and passed over goes, unless it is held.
  void compact() {
    const std::size_t keep = std::min(pos_, hold_);
    if (keep < FileChunks::kChunk) return;
    buf_.erase(0, keep);
    pos_ -= keep;
    if (hold_ != npos) hold_ -= keep;
  }
  bool fill() {
    const std::size_t before = buf_.size();
    if (chunks_.appendTo(buf_)) {
      if (buf_.find('\0', before) != std::string::npos) nul_ = true;
      return true;
    }
    if (chunks_.failed()) {
      if (error_) *error_ = chunks_.error();
      failed_ = true;
    }
    return false;
  }

  FileChunks chunks_;
  ErrorPtr* error_;
  std::string buf_;
  std::size_t pos_ = 0;
  std::size_t hold_ = npos;
  std::string* collect_ = nullptr;
  bool failed_ = false;
  bool nul_ = false;
};

// One element of the file as a property list of its own.
std::optional<Value> parsed(std::string_view element) {
  std::string text;
  text.reserve(kHead.size() + element.size() + kTail.size());
  text.append(kHead).append(element).append(kTail);
  return PropertyList::propertyListWithData(std::string_view(text));
}

std::optional<std::string> keyOf(std::string_view element) {
  std::string text;
  text.append(kHead).append("<dict>").append(element).append("<true/></dict>").append(kTail);
  auto v = PropertyList::propertyListWithData(std::string_view(text));
  if (!v || !v->isDictionary() || v->dictionary().size() != 1) return std::nullopt;
  return v->dictionary().begin()->first;
}

// The elements a value of a property list may be.
bool isValueElement(const std::string& name) {
  static constexpr std::string_view kValues[] = {"dict", "array", "string", "integer", "real",
                                                  "true", "false", "date",  "data"};
  return std::find(std::begin(kValues), std::end(kValues), name) != std::end(kValues);
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// An XML declaration naming an encoding other than UTF-8.
bool namesAnotherEncoding(std::string_view declaration) {
  const std::string text = lower(std::string(declaration));
  const std::size_t at = text.find("encoding");
  if (at == std::string::npos) return false;
  const std::size_t quote = text.find_first_of("\"'", at);
  if (quote == std::string::npos) return false;
  const std::size_t close = text.find(text[quote], quote + 1);
  if (close == std::string::npos) return false;
  const std::string name = text.substr(quote + 1, close - quote - 1);
  return name != "utf-8" && name != "utf8";
}

}  // namespace

PiecesRead readDictionaryPieces(int fd, const std::string& path, std::uint64_t limit, const DictionaryPieces& pieces,
                                ErrorPtr* error) {
  Scanner in(fd, path, limit, error);
  // Forms read whole: binary, text that begins with a byte-order mark or is
  // not in UTF-8.
  if (in.startsWith("bplist") || in.startsWith("\xEF\xBB\xBF") || in.startsWith("\xFE\xFF") ||
      in.startsWith("\xFF\xFE") || in.startsWith(std::string_view("\0", 1)))
    return in.failed() ? PiecesRead::Failed : PiecesRead::OtherForm;

  // The file with each value of the root, and the first item of an array
  // taken one by one, put as a placeholder (the later items as nothing): the
  // property list's own reader judges it whole, as it judges each piece, and
  // must find in it just the keys this read handed over. Anything else is
  // left to that reader whole.
  std::string skeleton;
  constexpr std::string_view kPlaceholder = "<true/>";
  Dictionary expected;
  std::size_t items = 0;
  in.collectInto(&skeleton);
  auto keep = [&](const Token& t) { skeleton.append(in.bytes(t.begin, t.end)); };
  auto judged = [&]() -> PiecesRead {
    if (!in.rest(skeleton)) return PiecesRead::Failed;
    if (in.sawNul()) return PiecesRead::OtherForm;
    auto whole = PropertyList::propertyListWithData(std::string_view(skeleton));
    return whole && *whole == Value(expected) ? PiecesRead::Read : PiecesRead::OtherForm;
  };

  // Depth 1: in the plist element; 2: in the root dictionary; 3: in an
  // array taken item by item (or in a value of the root being gathered).
  int depth = 0;
  bool rooted = false, dictionary = false;
  bool wantValue = false;
  std::string key;
  // The element being gathered whole, and the depth it began at.
  int gatherDepth = -1;
  // An item of the array taken item by item, else a key or a value of the root.
  auto element = [&](std::size_t begin, std::size_t end, bool item) -> bool {
    const std::string_view text = in.bytes(begin, end);
    if (item) {
      auto value = parsed(text);
      if (!value) return false;
      if (items++ == 0) {
        skeleton.append(kPlaceholder);
        expected.set(key, Value(Array{Value(true)}));
      }
      if (pieces.onItem) pieces.onItem(key, std::move(*value));
      return true;
    }
    if (!wantValue) {
      auto k = keyOf(text);
      if (!k) return false;
      skeleton.append(text);
      key = std::move(*k);
      wantValue = true;
      return true;
    }
    auto value = parsed(text);
    if (!value) return false;
    skeleton.append(kPlaceholder);
    expected.set(key, Value(true));
    wantValue = false;
    if (pieces.onValue) pieces.onValue(key, std::move(*value));
    return true;
  };
  auto gather = [&](const Token& t, int at) {
    in.holdFrom(t.begin);
    in.collectInto(nullptr);
    gatherDepth = at;
    depth = at + 1;
  };

  // Where this walk cannot follow the file (markup it does not take apart as
  // the property list's reader does, a piece that reader refuses on its
  // own), the file is left to that reader whole.
  Token t;
  while (in.next(t)) {
    using Kind = Token::Kind;
    // A NUL byte is left to the whole file's read.
    if (in.sawNul()) return PiecesRead::OtherForm;
    if (gatherDepth >= 0) {
      // Inside an element gathered whole: only its end matters.
      if (t.kind == Kind::Start) ++depth;
      if (t.kind == Kind::End && --depth == gatherDepth) {
        const std::size_t begin = in.held();
        in.release();
        in.collectInto(&skeleton);
        const bool item = gatherDepth == 3;
        gatherDepth = -1;
        if (!element(begin, t.end, item)) return PiecesRead::OtherForm;
      }
      continue;
    }
    if (t.kind == Kind::Other) {
      const std::string_view markup = in.bytes(t.begin, t.end);
      if (depth == 0 && !rooted && markup.starts_with("<?xml") && namesAnotherEncoding(markup))
        return PiecesRead::OtherForm;
      // A declaration with a part of its own (an internal subset) is
      // followed by that reader alone.
      if (markup.starts_with("<!") && !markup.starts_with("<!--") && !markup.starts_with("<![CDATA[") &&
          markup.find('[') != std::string_view::npos)
        return PiecesRead::OtherForm;
      keep(t);
      continue;
    }
    // A key where a key stands, a value where a value or an item stands:
    // anything else is followed by that reader alone.
    if ((depth == 2 || depth == 3) && t.kind != Kind::End &&
        !(depth == 2 && !wantValue ? t.name == "key" : isValueElement(t.name)))
      return PiecesRead::OtherForm;
    switch (depth) {
      case 0:
        if (t.kind == Kind::End || rooted) return PiecesRead::OtherForm;
        if (t.name != "plist") return PiecesRead::OtherForm;
        if (t.kind == Kind::Empty) return PiecesRead::OtherForm;
        keep(t);
        rooted = true;
        depth = 1;
        break;
      case 1:
        if (t.kind == Kind::End || dictionary || t.name != "dict") return PiecesRead::OtherForm;
        dictionary = true;
        keep(t);
        if (t.kind == Kind::Empty) return judged();
        depth = 2;
        break;
      case 2:
        if (t.kind == Kind::End) {
          if (t.name != "dict") return PiecesRead::OtherForm;
          keep(t);
          return judged();
        }
        if (wantValue && t.name == "array" && pieces.itemByItem && pieces.itemByItem(key)) {
          if (pieces.onArrayStart) pieces.onArrayStart(key);
          keep(t);
          expected.set(key, Value(Array{}));
          items = 0;
          wantValue = false;
          if (t.kind == Kind::Start) depth = 3;
          break;
        }
        if (t.kind == Kind::Empty) {
          if (!element(t.begin, t.end, false)) return PiecesRead::OtherForm;
          break;
        }
        gather(t, 2);
        break;
      case 3:
        // Only an array taken item by item is walked at this depth.
        if (t.kind == Kind::End) {
          if (t.name != "array") return PiecesRead::OtherForm;
          keep(t);
          depth = 2;
          break;
        }
        if (t.kind == Kind::Empty) {
          if (!element(t.begin, t.end, true)) return PiecesRead::OtherForm;
          break;
        }
        gather(t, 3);
        break;
      default:
        return PiecesRead::OtherForm;
    }
  }
  // The file ended before its root did (or cannot be read).
  return in.failed() ? PiecesRead::Failed : PiecesRead::OtherForm;
}

}  // namespace ns
