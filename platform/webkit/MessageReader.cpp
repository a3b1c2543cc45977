/*
 * Cuts the browser's byte stream into messages and checks them before their fields are used.
 * ProtocolStream gathers bytes in a MessageBytes, and next() hands out what lies before a NUL as a
 * view, good until the next append. readProtocolMessage parses that and checks its outline,
 * checkEventParams and checkResult check fields against tables of paths, and the small field
 * readers fall back where a value is absent or of another kind. While a large message is still
 * coming, a long Base64 text can flow to a sink instead of the buffer; takeDiverted gives it after
 * next(). readPageMessage reads messages that carry a page's key.
 */
#include "platform/webkit/MessageReader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>
#include <cstdint>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/JSON.h"
#include "platform/foundation/UUID.h"

namespace wk::detail {

namespace {

using json = nlohmann::json;

// Lets a check refuse and give its reason in one return; why may be null.
bool fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return false;
}

// Whether containers open deeper than the limit anywhere in the text, found
// before anything is built from it.
bool nestedDeeperThan(std::string_view text, std::size_t limit) {
  // With a limit of 1, "[[]]" is refused at its second bracket. Brackets inside strings do not
  // count, and an escaped character is skipped so that \" does not end its string. Mismatched
  // closers are left for the parser to refuse.
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of the \uXXXX escape at text[at], or -1.
long escapedUnit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  long unit = 0;
  for (std::size_t k = at + 2; k < at + 6; ++k) {
    const int d = hexDigit(text[k]);
    if (d < 0) return -1;
    unit = unit * 16 + d;
  }
  return unit;
}

enum class Kind { Text, Integer, Boolean, Object, Array };

// Integer takes signed and unsigned whole numbers alike, but not 1.0, which the JSON library keeps
// as a real number. A null is none of these kinds, so a field that is present but null is refused.
bool hasKind(const json& value, Kind kind) {
  switch (kind) {
    case Kind::Text: return value.is_string();
    case Kind::Integer: return value.is_number_integer();
    case Kind::Boolean: return value.is_boolean();
    case Kind::Object: return value.is_object();
    case Kind::Array: return value.is_array();
  }
  return false;
}

// A field the driver reads: a path of keys ("a.b"; "a[]" for each element
// of the array a), the kind it must have and whether it must be there.
struct Field {
  std::string_view path;
  Kind kind;
  bool required = false;
};
using Shapes = std::map<std::string_view, std::vector<Field>>;

// Walks one key of the path per call. For "request.postDataEntries[].bytes" it steps into
// "request", then into each element of the list, and there checks "bytes". `field` stays whole
// through the calls so that a failure names the full path.
bool checkPath(const json& at, std::string_view rest, const Field& field, std::string* why) {
  const auto dot = rest.find('.');
  std::string_view head = rest.substr(0, dot);
  const bool each = head.ends_with("[]");
  if (each) head.remove_suffix(2);
  // A parent of another kind is its own field's fault.
  if (!at.is_object()) return true;
  const auto it = at.find(std::string(head));
  // A path that breaks off at any key fails only when the field is required, so a required child
  // also fails when its parent is absent.
  if (it == at.end()) return !field.required || fail(why, std::string(field.path) + " is missing");
  auto below = [&](const json& value) {
    if (dot == std::string_view::npos) return hasKind(value, field.kind) || fail(why, std::string(field.path) + " is of another kind");
    return checkPath(value, rest.substr(dot + 1), field, why);
  };
  if (!each) return below(*it);
  if (!it->is_array()) return fail(why, std::string(field.path) + " is not a list");
  for (const auto& element : *it)
    if (!below(element)) return false;
  return true;
}

bool checkShape(const Shapes& shapes, std::string_view method, const json& object, std::string* why) {
  const auto shape = shapes.find(method);
  // A method without a table entry passes unchecked.
  if (shape == shapes.end()) return true;
  for (const auto& field : shape->second)
    if (!checkPath(object, field.path, field, why)) {
      // Puts the method before the reason, as in "Page.navigate: errorText is of another kind".
      if (why) *why = std::string(method) + ": " + *why;
      return false;
    }
  return true;
}

}  // namespace

namespace {

// Rounds up to whole pages, the unit in which memory is mapped. With pages of 4096 bytes, 1 gives
// 4096, 4097 gives 8192, and 0 stays 0, which cut() relies on to drop the block altogether.
std::size_t pagesOf(std::size_t bytes) {
  static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

}  // namespace

MessageBytes::~MessageBytes() {
  if (data_) ::munmap(data_, capacity_);
}

// The source is left empty with no block, so that its destructor does not unmap what now belongs
// here.
MessageBytes::MessageBytes(MessageBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

MessageBytes& MessageBytes::operator=(MessageBytes&& other) noexcept {
  if (this != &other) {
    if (data_) ::munmap(data_, capacity_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void MessageBytes::reserve(std::size_t bytes) {
  if (bytes <= capacity_) return;
  // At least doubling keeps many small appends from remapping each time: a block of 4096 bytes
  // asked for 5000 becomes 8192. The block may move, so views into the buffer do not outlive a
  // growth.
  const std::size_t wanted = pagesOf(std::max(bytes, capacity_ * 2));
  void* block = data_ ? ::mremap(data_, capacity_, wanted, MREMAP_MAYMOVE)
                      : ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // A failed mremap leaves the old block mapped, and the fields are set only below, so the buffer
  // keeps its bytes when this throws.
  if (block == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<char*>(block);
  capacity_ = wanted;
}

void MessageBytes::append(std::string_view bytes) {
  if (bytes.empty()) return;
  reserve(size_ + bytes.size());
  std::memcpy(data_ + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

// Puts `with` in place of the first n bytes. With 10 bytes held, n of 4 and 6 new bytes, the last
// 6 move from offset 4 to 6 and the size becomes 12. The room is made before the move, and memmove
// is needed because the two ranges may overlap.
void MessageBytes::replaceFront(std::size_t n, std::string_view with) {
  n = std::min(n, size_);
  if (with.size() > n) reserve(size_ - n + with.size());
  // An empty buffer has no block yet: nothing to move or copy.
  if (size_ - n > 0) std::memmove(data_ + with.size(), data_ + n, size_ - n);
  if (!with.empty()) std::memcpy(data_, with.data(), with.size());
  size_ = size_ - n + with.size();
}

// Shortens the content and gives whole pages past it back to the system. With pages of 4096 bytes,
// cutting a block of 16384 to 5000 bytes keeps 8192. A cut to the present size drops only spare
// room.
void MessageBytes::cut(std::size_t n) {
  size_ = std::min(n, size_);
  const std::size_t kept = pagesOf(size_);
  if (!data_ || kept >= capacity_) return;
  if (kept == 0) {
    ::munmap(data_, capacity_);
    data_ = nullptr;
    capacity_ = 0;
    return;
  }
  ::munmap(data_ + kept, capacity_ - kept);
  capacity_ = kept;
}

namespace {

bool isBase64(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '+' || b == '/' || b == '=';
}

// Where the text at params.<key> of an event's bytes lies, when it is
// Base64 written as it stands (no escape): `ended` when its closing quote is
// in the bytes, else it runs to their end (a message still coming). With
// the message's top-level "method" when that came before it.
struct TextPlace {
  // Counted from the start of the scanned bytes to the first character after the opening quote.
  std::size_t at = 0;
  std::size_t size = 0;
  bool ended = false;
  // A view into the scanned bytes, so it must be used before they move or are cut; empty when no
  // method came first.
  std::string_view method;
};
// A single pass that tracks only open containers and their last keys, so it also works on a
// message whose end has not come. It gives nothing when the text has not begun, holds anything but
// Base64, or when the bytes stop inside another string.
std::optional<TextPlace> placeOfEventText(std::string_view text, std::string_view key) {
  // Objects and lists open down to where the text is, each with the key it
  // came under and, for an object, its key last read.
  struct Level {
    bool object;
    std::string_view under;
    std::string_view key;
    // True after an opening brace and after each comma in an object, where the next string is a
    // key rather than a value.
    bool wantsKey;
  };
  std::vector<Level> levels;
  std::string_view method;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{' || c == '[') {
      const std::string_view under = levels.empty() ? std::string_view() : levels.back().key;
      // Too deep for any reading: the message is read whole, and refused.
      if (levels.size() >= kMaxProtocolDepth) return std::nullopt;
      levels.push_back({c == '{', under, {}, c == '{'});
    } else if (c == '}' || c == ']') {
      if (levels.empty()) return std::nullopt;
      levels.pop_back();
    } else if (c == ',') {
      if (!levels.empty() && levels.back().object) levels.back().wantsKey = true;
    } else if (c == '"') {
      std::size_t end = i + 1;
      bool escaped = false;
      while (end < text.size() && text[end] != '"') {
        if (text[end] == '\\') escaped = true, ++end;
        ++end;
      }
      const bool ended = end < text.size();
      // A backslash as the last byte carries `end` past the text, so it is brought back.
      end = std::min(end, text.size());
      const std::string_view inside = text.substr(i + 1, end - i - 1);
      if (!levels.empty() && levels.back().object && levels.back().wantsKey) {
        if (!ended) return std::nullopt;
        // A key written with an escape is not decoded; it is left empty, so it matches neither
        // "params" nor the key looked for.
        levels.back().key = escaped ? std::string_view() : inside;
        levels.back().wantsKey = false;
      } else if (levels.size() == 2 && levels[0].object && levels[1].object && levels[1].under == "params" &&
                 levels[1].key == key && !escaped) {
        // In {"method":"X","params":{"data":"QUJD"}} with the key "data", this gives at 32, size
        // 4, ended, and the method X.
        if (!std::all_of(inside.begin(), inside.end(), isBase64)) return std::nullopt;
        return TextPlace{i + 1, inside.size(), ended, method};
      } else if (!ended) {
        return std::nullopt;
      } else if (levels.size() == 1 && levels[0].object && levels[0].key == "method" && !escaped) {
        method = inside;
      }
      i = end;
    }
  }
  return std::nullopt;
}

}  // namespace

void ProtocolStream::append(std::string_view bytes) {
  // What was taken goes before the buffer grows, never byte by byte.
  if (start_ > 0) {
    buffer_.replaceFront(start_, {});
    // The scan position counts from the start of the buffer, so it moves back by what was removed;
    // messages not yet taken keep their bytes.
    scanned_ -= start_;
    start_ = 0;
    // A large message (a compiled copy) leaves no buffer of its size behind.
    if (buffer_.capacity() > (std::size_t(1) << 20) && buffer_.size() < (std::size_t(64) << 10))
      buffer_.cut(buffer_.size());
  }
  if (inText_) {
    // The text under way goes on to its sink, up to its closing quote.
    const auto run = static_cast<std::size_t>(
        std::find_if_not(bytes.begin(), bytes.end(), [](char b) { return isBase64(static_cast<unsigned char>(b)); }) -
        bytes.begin());
    if (run > 0) {
      diverting_->sink->write(bytes.substr(0, run));
      diverting_->size += run;
      bytes.remove_prefix(run);
    }
    // The closing quote itself stays in `bytes` and goes to the buffer below, where the opening
    // quote still stands, so the message there reads as one with an empty text.
    if (!bytes.empty()) {
      if (bytes.front() == '"')
        inText_ = false;
      else
        undivert();
    }
  }
  buffer_.append(bytes);
}

// Until this is called nothing is diverted. The keys are asked for anew at each message probed,
// and the opener may decline a text by giving no sink.
void ProtocolStream::divertLongTexts(std::function<std::vector<std::string>()> keys, SinkOpener open) {
  keys_ = std::move(keys);
  open_ = std::move(open);
}

// Runs once per message, when it has grown large without its end. If the wanted text has not begun
// by then, the message stays whole in the buffer.
void ProtocolStream::divert() {
  probed_ = true;
  const std::string_view under = buffer_.view().substr(start_);
  for (const std::string& key : keys_()) {
    const auto place = placeOfEventText(under, key);
    // A text already complete gains nothing from a sink here and stays in the message, where
    // liftEventText can find it. Without the method, the opener could not be asked.
    if (!place || place->ended || place->method.empty()) continue;
    auto sink = open_(place->method, key);
    if (!sink) return;
    sink->write(under.substr(place->at));
    diverting_ = Diverted{std::move(sink), key, place->at, under.size() - place->at};
    inText_ = true;
    // Cuts right after the opening quote, and only once the sink has the bytes, since `under`
    // looks into this buffer. With a text at 200 in a message of 1000 bytes so far, 800 go to the
    // sink and 200 stay.
    buffer_.cut(start_ + place->at);
    scanned_ = buffer_.size();
    return;
  }
}

void ProtocolStream::undivert() {
  // Not a text as it stands after all (an escape in it): its bytes go back
  // into the message, which is read whole.
  inText_ = false;
  std::string_view::size_type before = buffer_.size();
  // The bytes read back must be as many as were written, or the message would be parsed with a
  // piece missing. The rest of the chunk is appended by the caller afterwards, so the order holds.
  if (diverting_->sink->readBack([&](std::string_view piece) { buffer_.append(piece); }) &&
      buffer_.size() - before == diverting_->size) {
    diverting_.reset();
    scanned_ = buffer_.size();
    return;
  }
  // A partial read-back is taken out again, and the mark travels with the diverted text to
  // takeDiverted, which is how the caller learns that its text is not whole.
  buffer_.cut(before);
  diverting_->spoiled = true;
}

// Gives the next whole message, or nothing until more bytes come. Each call forgets the previous
// message's diverted text, so takeDiverted must come before the next call.
std::optional<std::string_view> ProtocolStream::next() {
  last_.reset();
  const std::string_view all = buffer_.view();
  const auto end = all.find('\0', scanned_);
  if (end == std::string_view::npos) {
    // The next search starts at the new bytes, so a message that comes in many pieces is not
    // searched from its beginning each time.
    scanned_ = all.size();
    if (open_ && !probed_ && all.size() - start_ >= kLiftedTextAbove) divert();
    return std::nullopt;
  }
  const std::string_view message = all.substr(start_, end - start_);
  start_ = scanned_ = end + 1;
  last_ = std::move(diverting_);
  // A moved-from optional still counts as holding a value, so it is emptied by hand; otherwise the
  // next message would seem to have a diverted text.
  diverting_.reset();
  probed_ = inText_ = false;
  return message;
}

std::optional<ProtocolStream::Diverted> ProtocolStream::takeDiverted() {
  auto taken = std::move(last_);
  last_.reset();
  return taken;
}

// For a message that came whole: gives the place of the text and a copy of the message without it,
// both quotes kept, so "data":"QUJD" becomes "data":"".
std::optional<LiftedText> liftEventText(std::string_view text, std::string_view key) {
  const auto place = placeOfEventText(text, key);
  if (!place || !place->ended) return std::nullopt;
  LiftedText lifted{place->at, place->size, {}};
  lifted.rest.reserve(text.size() - place->size);
  lifted.rest.append(text.substr(0, lifted.at)).append(text.substr(lifted.at + lifted.size));
  return lifted;
}

std::optional<std::string> withLoneSurrogatesReplaced(std::string_view text) {
  std::string out;
  std::size_t copied = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '\\') continue;
    const long unit = escapedUnit(text, i);
    if (unit < 0) {
      ++i;  // another escape: its second character is not a backslash of its own
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const long next = escapedUnit(text, i + 6);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        // A full pair is twelve characters; the loop's own step adds the last one. The single
        // escapes below skip five for the same reason.
        i += 11;
        continue;
      }
    } else if (unit < 0xDC00 || unit > 0xDFFF) {
      i += 5;
      continue;
    }
    out.append(text.substr(copied, i - copied));
    out += "\\ufffd";
    copied = i + 6;
    i += 5;
  }
  // A replacement sets `copied` to at least 6, so 0 means that none was made.
  if (copied == 0) return std::nullopt;
  out.append(text.substr(copied));
  return out;
}

// Size and depth are checked before parsing, so an oversized or deeply nested text builds nothing.
// The repair is tried only after a failed parse, and `repaired` is set only when the second parse
// succeeds. On failure `message` may already hold what was parsed.
bool readProtocolMessage(std::string_view text, json& message, std::string* why, bool* repaired) {
  if (repaired) *repaired = false;
  if (text.size() > kMaxProtocolMessageBytes) return fail(why, "a message longer than its limit");
  if (nestedDeeperThan(text, kMaxProtocolDepth)) return fail(why, "a message nested too deep");
  message = json::parse(text.begin(), text.end(), nullptr, false);
  if (message.is_discarded()) {
    if (auto fixed = withLoneSurrogatesReplaced(text)) {
      message = json::parse(*fixed, nullptr, false);
      if (repaired && !message.is_discarded()) *repaired = true;
    }
  }
  if (message.is_discarded()) return fail(why, "a message that is not JSON");
  if (!message.is_object()) return fail(why, "a message that is not an object");
  if (const auto session = message.find("sessionId"); session != message.end() && !session->is_string())
    return fail(why, "a session that is not text");
  // An id makes it an answer, even with a method beside it. The id must be a whole number from 0
  // up: -1 and 1.5 are refused. When there is an error, the result is not looked at.
  if (const auto id = message.find("id"); id != message.end()) {
    if (!id->is_number_unsigned()) return fail(why, "an answer whose id is not a whole number");
    if (const auto error = message.find("error"); error != message.end()) {
      if (!error->is_object()) return fail(why, "an error that is not an object");
      if (const auto text = error->find("message"); text != error->end() && !text->is_string())
        return fail(why, "an error whose message is not text");
      return true;
    }
    if (const auto result = message.find("result"); result != message.end() && !result->is_object())
      return fail(why, "a result that is not an object");
    return true;
  }
  const auto method = message.find("method");
  if (method == message.end() || !method->is_string()) return fail(why, "an event without a method");
  if (const auto params = message.find("params"); params != message.end() && !params->is_object())
    return fail(why, "an event whose params are not an object");
  return true;
}

// The shapes live to the process's end: a reader may take a message while
// the process's objects go.
bool checkEventParams(std::string_view method, const json& params, std::string* why) {
  // Parents stand before their children, so a missing "frame" is reported as itself and not as
  // "frame.id". The order also lets checkPath pass over a parent of the wrong kind, which its own
  // entry has refused by then.
  static const Shapes& shapes = *new Shapes{
      {"Fetch.requestPaused",
       {{"requestId", Kind::Text, true},
        {"request", Kind::Object, true},
        {"request.url", Kind::Text, true},
        {"request.method", Kind::Text},
        {"request.headers", Kind::Object},
        {"request.postData", Kind::Text},
        {"request.postDataEntries[]", Kind::Object},
        {"request.postDataEntries[].bytes", Kind::Text},
        {"frameId", Kind::Text},
        {"resourceType", Kind::Text},
        {"redirectedRequestId", Kind::Text}}},
      {"Page.frameNavigated",
       {{"frame", Kind::Object, true}, {"frame.id", Kind::Text, true}, {"frame.url", Kind::Text}, {"frame.parentId", Kind::Text}}},
      {"Page.navigatedWithinDocument", {{"frameId", Kind::Text}, {"url", Kind::Text}}},
      {"Page.compilationCacheProduced", {{"url", Kind::Text, true}, {"data", Kind::Text, true}}},
      {"Page.frameDetached", {{"frameId", Kind::Text}}},
      {"Page.frameAttached", {{"frameId", Kind::Text}, {"parentFrameId", Kind::Text}}},
      {"Page.javascriptDialogOpening",
       {{"type", Kind::Text}, {"message", Kind::Text}, {"url", Kind::Text}, {"frameId", Kind::Text}, {"defaultPrompt", Kind::Text}}},
      {"Runtime.executionContextCreated",
       {{"context", Kind::Object, true},
        {"context.id", Kind::Integer, true},
        {"context.auxData", Kind::Object},
        {"context.auxData.isDefault", Kind::Boolean},
        {"context.auxData.frameId", Kind::Text}}},
      {"Runtime.executionContextDestroyed", {{"executionContextId", Kind::Integer}}},
      {"Runtime.bindingCalled",
       {{"name", Kind::Text, true}, {"payload", Kind::Text, true}, {"executionContextId", Kind::Integer, true}}},
      {"Target.attachedToTarget",
       {{"sessionId", Kind::Text, true},
        {"targetInfo", Kind::Object, true},
        {"targetInfo.targetId", Kind::Text, true},
        {"targetInfo.type", Kind::Text},
        {"targetInfo.openerId", Kind::Text},
        {"targetInfo.url", Kind::Text},
        {"waitingForDebugger", Kind::Boolean}}},
      {"Target.detachedFromTarget", {{"sessionId", Kind::Text}, {"targetId", Kind::Text}}},
      {"Network.requestWillBeSent", {{"requestId", Kind::Text}, {"type", Kind::Text}}},
      {"Network.loadingFinished", {{"requestId", Kind::Text}}},
      {"Network.loadingFailed", {{"requestId", Kind::Text}}},
  };
  return checkShape(shapes, method, params, why);
}

// Paths start inside the answer's result, so for Runtime.evaluate "result.type" is the type within
// the result's own "result" key. An absent optional field passes: Page.navigate without errorText
// is in order.
bool checkResult(std::string_view method, const json& result, std::string* why) {
  static const Shapes& shapes = *new Shapes{
      {"Target.createTarget", {{"targetId", Kind::Text, true}}},
      {"Target.attachToTarget", {{"sessionId", Kind::Text, true}}},
      {"Page.addScriptToEvaluateOnNewDocument", {{"identifier", Kind::Text, true}}},
      {"Page.navigate", {{"errorText", Kind::Text}}},
      {"Page.captureScreenshot", {{"data", Kind::Text, true}}},
      {"Browser.getVersion", {{"product", Kind::Text}, {"jsVersion", Kind::Text}}},
      {"Runtime.evaluate",
       {{"result", Kind::Object, true},
        {"result.type", Kind::Text, true},
        {"exceptionDetails", Kind::Object},
        {"exceptionDetails.text", Kind::Text},
        {"exceptionDetails.exception", Kind::Object},
        {"exceptionDetails.exception.description", Kind::Text}}},
  };
  return checkShape(shapes, method, result, why);
}

std::string textField(const json& object, std::string_view key, std::string fallback) {
  if (!object.is_object()) return fallback;
  const auto it = object.find(std::string(key));
  return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Real numbers give the fallback even when whole, so 3.0 is not read as 3. Unsigned values are
// tested first because the library counts them as integers too.
long integerField(const json& object, std::string_view key, long fallback) {
  if (!object.is_object()) return fallback;
  const auto it = object.find(std::string(key));
  if (it == object.end()) return fallback;
  if (it->is_number_unsigned()) return static_cast<long>(it->get<std::uint64_t>());
  if (it->is_number_integer()) return it->get<long>();
  return fallback;
}

bool boolField(const json& object, std::string_view key, bool fallback) {
  if (!object.is_object()) return fallback;
  const auto it = object.find(std::string(key));
  return it != object.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// The reference points into `object` or at a shared empty object that is never destroyed, so it
// can be used without a null check but must not outlive `object`.
const json& objectField(const json& object, std::string_view key) {
  static const json& empty = *new json(json::object());
  if (!object.is_object()) return empty;
  const auto it = object.find(std::string(key));
  return it != object.end() && it->is_object() ? *it : empty;
}

std::optional<ns::Value> valueOfProtocolValue(const json& value) {
  if (value.is_null()) return ns::Value::null();
  // Passes the value over as text. The replace handler turns invalid UTF-8 into a replacement
  // character where dump would otherwise throw, and fragments are allowed because the value may be
  // a bare string or number.
  const std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  return ns::JSONSerialization::JSONObjectWithData_options_error(text, ns::JSONReadingFragmentsAllowed);
}

std::string newPageMessageKey() {
  // A random identifier's bytes (122 random bits) in hexadecimal, written into
  // the page's script as it stands.
  static constexpr char kHex[] = "0123456789abcdef";
  const ns::UUID id;
  std::string key;
  // Two digits per byte, high half first, so 0x0f gives "0f" and the length does not depend on the
  // values. Digits and letters need no escaping inside a script.
  for (const std::uint8_t byte : id.bytes()) {
    key += kHex[byte >> 4];
    key += kHex[byte & 0xF];
  }
  return key;
}

// The key is compared before the kind of message is looked at. After that the number of fields
// must match exactly, so a message with an unknown extra field is refused rather than partly read.
std::optional<PageMessage> readPageMessage(std::string_view text, std::string_view key, std::string* why) {
  auto refuse = [&](std::string reason) -> std::optional<PageMessage> {
    fail(why, std::move(reason));
    return std::nullopt;
  };
  if (text.size() > kMaxPageMessageBytes) return refuse("longer than " + std::to_string(kMaxPageMessageBytes) + " bytes");
  PageMessage message;
  auto value = ns::JSONSerialization::JSONObjectWithData_options_error(text);
  if (!value) {
    if (auto fixed = withLoneSurrogatesReplaced(text)) {
      value = ns::JSONSerialization::JSONObjectWithData_options_error(*fixed);
      message.repaired = value.has_value();
    }
  }
  if (!value) return refuse("not JSON, or nested too deep");
  ns::Dictionary* fields = value->dictionaryPtr();
  if (!fields) return refuse("not an object");
  const ns::Value& carried = fields->get("key");
  if (!carried.isString() || carried.string() != key) return refuse("without the page's key");
  if (fields->size() == 2 && fields->contains("changed")) {
    if (fields->get("changed") != ns::Value(true)) return refuse("a change that is not true");
    message.kind = PageMessage::Kind::Changed;
    return message;
  }
  if (fields->size() == 2 && fields->contains("connection")) {
    if (fields->get("connection") != ns::Value(true)) return refuse("a connection that is not true");
    message.kind = PageMessage::Kind::Connection;
    return message;
  }
  if (fields->size() == 2 && fields->contains("timer")) {
    const ns::Value& due = fields->get("timer");
    if (!due.isInteger() && !due.isReal()) return refuse("a timer that is not a number");
    const double ms = due.doubleValue();
    // NaN would pass both comparisons, hence the test for a finite number; 0 and the limit itself
    // are accepted.
    if (!std::isfinite(ms) || ms < 0 || ms > kMaxPageTimerMs) return refuse("a timer out of range");
    message.kind = PageMessage::Kind::Timer;
    message.dueMs = ms;
    return message;
  }
  if (fields->size() == 3 && fields->contains("body")) {
    const ns::Value& name = fields->get("name");
    if (!name.isString()) return refuse("a handler name that is not text");
    message.kind = PageMessage::Kind::Handler;
    message.name = name.string();
    // Moved rather than copied, since a body may be large; the parsed value is not read again
    // after this.
    message.body = std::move(*fields->find("body"));
    return message;
  }
  return refuse("not a message of the page's script");
}

}  // namespace wk::detail
