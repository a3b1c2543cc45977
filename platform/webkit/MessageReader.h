// Readers of what the browser and the pages in it send (internal to the web
// views). Both are outside input: read within bounds of size and nesting,
// every field's kind checked, and never by throwing.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/Value.h"

namespace wk::detail {

// ---- the browser's DevTools messages

// The most one message may hold; the browser's own answers stay far below
// both (it refuses to write a value nested even a thousand deep).
inline constexpr std::size_t kMaxProtocolMessageBytes = std::size_t(256) << 20;
inline constexpr std::size_t kMaxProtocolDepth = 1024;

// Bytes in one block that grows without a copy of what it holds (the
// system moves its pages): a long message is never held twice while it
// comes, and pages past its end were never touched.
class MessageBytes {
 public:
  MessageBytes() = default;
  explicit MessageBytes(std::string_view bytes) { append(bytes); }
  ~MessageBytes();
  MessageBytes(MessageBytes&& other) noexcept;
  MessageBytes& operator=(MessageBytes&& other) noexcept;
  MessageBytes(const MessageBytes&) = delete;
  MessageBytes& operator=(const MessageBytes&) = delete;

  std::string_view view() const { return {data_, size_}; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  void append(std::string_view bytes);
  // The first n bytes replaced by `with`.
  void replaceFront(std::size_t n, std::string_view with);
  // Cut to its first n bytes (no more than it holds); the pages past them
  // go back.
  void cut(std::size_t n);

 private:
  void reserve(std::size_t bytes);
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Where a long text of a message goes as it comes, in place of the
// reader's memory (a compiled copy on its way to its file).
class LongTextSink {
 public:
  virtual ~LongTextSink() = default;
  // The next bytes of the text.
  virtual void write(std::string_view bytes) = 0;
  // What was written, in order, for a text that turns out to need reading
  // as part of its message after all; false when it cannot be had back.
  virtual bool readBack(const std::function<void(std::string_view)>& to) = 0;
  // Its event was read: the params (the text in them empty) and the
  // text's size.
  virtual void finish(const nlohmann::json& params, std::size_t size) = 0;
};

// Cuts the browser's bytes into its messages, each ended by a NUL.
class ProtocolStream {
 public:
  explicit ProtocolStream(std::size_t limit = kMaxProtocolMessageBytes) : limit_(limit) {}
  void append(std::string_view bytes);
  // The next whole message, when one has come (the text lasts until the
  // next call).
  std::optional<std::string_view> next();
  // An event whose Base64 text at params.<key> is still coming once the
  // message holds kLiftedTextAbove bytes, with its "method" ahead of its
  // params, has the rest of that text go to the sink `open` gives for
  // (method, key) as it comes (none: it stays in the message). Its message
  // then reads with the text empty.
  using SinkOpener = std::function<std::unique_ptr<LongTextSink>(std::string_view method, std::string_view key)>;
  void divertLongTexts(std::function<std::vector<std::string>()> keys, SinkOpener open);
  struct Diverted {
    std::unique_ptr<LongTextSink> sink;
    std::string key;
    std::size_t at = 0;    // where the text stood in its message
    std::size_t size = 0;  // its bytes, in the sink
    bool spoiled = false;  // neither in the sink whole nor in the message
  };
  // The text taken out of the message next() gave last, if one was; a
  // text nobody takes goes with the next call.
  std::optional<Diverted> takeDiverted();
  // Whether the message under way has grown past the limit without its end.
  bool overflowed() const { return buffer_.size() - start_ + (diverting_ ? diverting_->size : 0) > limit_; }
  // The bytes the stream holds room for.
  std::size_t held() const { return buffer_.capacity(); }

 private:
  void divert();
  void undivert();
  std::size_t limit_;
  MessageBytes buffer_;
  std::size_t start_ = 0;    // where the message under way begins
  std::size_t scanned_ = 0;  // no NUL before this
  std::function<std::vector<std::string>()> keys_;
  SinkOpener open_;
  bool probed_ = false;                // the message under way was looked at for a long text
  std::optional<Diverted> diverting_;  // of the message under way
  bool inText_ = false;                // its text is still coming
  std::optional<Diverted> last_;       // of the message next() gave last
};

// Reads one message: an object with either an unsigned "id" (an answer:
// "result" an object, or "error" an object whose "message" is text) or a
// "method" text (an event: "params" an object), and a "sessionId" text when
// it has one. An escaped lone surrogate reads as U+FFFD (*repaired is then
// set). False, with the reason, for anything else.
bool readProtocolMessage(std::string_view text, nlohmann::json& message, std::string* why, bool* repaired = nullptr);

// A message of this size or more may carry a long text at params.<key>
// (a compiled copy), which liftEventText finds.
inline constexpr std::size_t kLiftedTextAbove = std::size_t(64) << 10;

// The text of params.<key> in an event's bytes, where it is Base64 written
// as it stands (no escape): where it lies in the message, and the message
// with that text left empty, to be read as any other. The text is read
// from the message's own bytes, never parsed and copied. None for any other
// message, which is read whole.
struct LiftedText {
  std::size_t at = 0;
  std::size_t size = 0;
  std::string rest;
};
std::optional<LiftedText> liftEventText(std::string_view text, std::string_view key);

// Whether an event's parameters, or the result of a command, hold the kinds
// of value the page driver reads from them (absent fields aside, which read
// as empty). Events and commands it does not read pass.
bool checkEventParams(std::string_view method, const nlohmann::json& params, std::string* why);
bool checkResult(std::string_view method, const nlohmann::json& result, std::string* why);

// Field reads that answer the fallback for an absent field or another kind.
std::string textField(const nlohmann::json& object, std::string_view key, std::string fallback = {});
long integerField(const nlohmann::json& object, std::string_view key, long fallback = 0);
bool boolField(const nlohmann::json& object, std::string_view key, bool fallback = false);
// The field when it is an object, else an empty object.
const nlohmann::json& objectField(const nlohmann::json& object, std::string_view key);

// A value of the protocol as a value of ours; none when it cannot be one
// (nested deeper than JSON reading allows).
std::optional<ns::Value> valueOfProtocolValue(const nlohmann::json& value);

// ---- the pages' messages, posted by our script in each document

// What one message's text may hold.
inline constexpr std::size_t kMaxPageMessageBytes = std::size_t(32) << 20;
// The latest due time a page's timer may ask for, in milliseconds after its
// document began.
inline constexpr double kMaxPageTimerMs = 1e12;

struct PageMessage {
  enum class Kind { Changed, Timer, Handler, Connection };
  Kind kind = Kind::Changed;
  double dueMs = 0;  // Timer
  std::string name;  // Handler: the handler's name and the body posted to it
  ns::Value body;
  bool repaired = false;  // a lone surrogate was read as U+FFFD
};

// A key for one page's script, which only its messages carry.
std::string newPageMessageKey();
// Reads a message of our script under that key: {"key", "changed": true},
// {"key", "timer": due}, {"key", "connection": true} (the page opened a peer
// connection) or {"key", "name", "body"}. None, with the reason, for anything
// else.
std::optional<PageMessage> readPageMessage(std::string_view text, std::string_view key, std::string* why);

// The JSON text with each escaped lone surrogate written as \ufffd; none
// when it has none.
std::optional<std::string> withLoneSurrogatesReplaced(std::string_view text);

}  // namespace wk::detail
