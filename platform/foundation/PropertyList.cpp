/*
 * Turns property-list bytes into Value trees and back, and wraps that in helpers that read and
 * write files. Reading checks the size, then tells the form by the first eight bytes: binary goes
 * to readBinaryPropertyList, while XML goes through the plist library and fromNode copies its node
 * tree into a Value. Writing mirrors this: binary goes to writeBinaryPropertyList, and XML is
 * built by toNode and serialised by the library. A part that cannot be converted fails the whole
 * conversion, so callers get a complete value or nothing. The file helpers at the end rest on
 * these two conversions and keep no state between calls.
 */
#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/foundation/BinaryPropertyList.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"

namespace ns {

namespace {

// Frees a node together with its children, so a Node must own just the root of a tree; a child
// handed to a container has to be released first.
struct PlistFree {
  void operator()(void* p) const {
    if (p) plist_free(static_cast<plist_t>(p));
  }
};
using Node = std::unique_ptr<void, PlistFree>;

// The library's date calls carry 32-bit seconds and lose the sign of a
// fraction; a date node's value is read and made through its 8-byte binary
// form instead, which holds the exact seconds since 2001.
constexpr std::size_t kDateOffset = 9;  // after "bplist00" and the date marker

// Serialises the single node as a binary list and picks the date out of it: byte 8 is the marker
// 0x33, bytes 9 to 16 are the double, highest byte first. Gives nothing when the output is too
// short or the marker differs, and fromNode then refuses the list.
std::optional<double> dateSeconds(plist_t node) {
  char* buf = nullptr;
  std::uint32_t len = 0;
  plist_to_bin(node, &buf, &len);
  std::optional<double> out;
  if (buf && len >= kDateOffset + 8 && static_cast<unsigned char>(buf[8]) == 0x33) {
    std::uint64_t bits = 0;
    // The first byte ends up in the top eight bits whatever the machine's byte order: 3F F0
    // followed by six zero bytes gives 0x3FF0000000000000, which is 1.0.
    for (std::size_t i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<unsigned char>(buf[kDateOffset + i]);
    out = std::bit_cast<double>(bits);
  }
  if (buf) plist_to_bin_free(buf);
  return out;
}

// The reverse of dateSeconds: lays out 50 bytes by hand and lets the library parse them into a
// date node, which the caller owns. The result is null if the library refuses them, and toNode's
// callers treat that as a failed conversion.
plist_t makeDate(double sinceReference) {
  // A one-object binary list: header, the date, its offset, the trailer.
  unsigned char b[8 + 1 + 8 + 1 + 32] = {};
  std::memcpy(b, "bplist00", 8);
  b[8] = 0x33;
  std::uint64_t bits = std::bit_cast<std::uint64_t>(sinceReference);
  for (std::size_t i = 0; i < 8; ++i) b[kDateOffset + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  b[17] = 8;          // offset of the one object
  unsigned char* trailer = b + 18;
  // Trailer numbers are big-endian, so setting the last byte of a field is enough for small
  // values; the bytes left at zero include the index of the root object, 0.
  trailer[6] = 1;     // offset size
  trailer[7] = 1;     // object reference size
  trailer[15] = 1;    // one object
  // The offset table is the single byte at 17, after 8 bytes of header, 1 of marker and 8 of date.
  trailer[31] = 17;   // offset table position
  plist_t node = nullptr;
  plist_from_bin(reinterpret_cast<const char*>(b), sizeof b, &node);
  return node;
}

using detail::isWritableText;

// The XML reader of the library descends one call per nested element and
// has no limit of its own; deeper nesting than any list of ours is refused
// before it runs. Counts every element, so it errs on the side of refusing.
constexpr int kXMLMaxDepth = 512;

// Tracks the depth from the tags alone, before any tree is built. For "<a><b/></a>" it goes to 1,
// stays there for the self-closing b, and returns to 0. A depth of 512 passes; the tag that would
// make it 513 stops the scan.
bool xmlNestingWithinLimit(std::string_view text) {
  int depth = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '<') continue;
    const char next = text[i + 1];
    if (next == '/') {
      --depth;
    } else if (next != '!' && next != '?') {
      auto end = text.find('>', i);
      if (end == std::string_view::npos) return true;  // the reader refuses it
      if (text[end - 1] != '/' && ++depth > kXMLMaxDepth) return false;
      i = end;
    }
  }
  return true;
}

// Copies a node and what is below it into a Value. The node stays the caller's: items and text
// pointers are borrowed from the tree, so the tree must live until this returns. One unconvertible
// descendant makes the result nothing at every level above it.
std::optional<Value> fromNode(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t b = 0;
      plist_get_bool_val(node, &b);
      return Value(b != 0);
    }
    case PLIST_UINT: {
      std::uint64_t u = 0;
      plist_get_uint_val(node, &u);
      // The cast keeps the bit pattern, so 0xFFFFFFFFFFFFFFFF comes out as -1.
      return Value(static_cast<long long>(u));
    }
    case PLIST_UID: {
      std::uint64_t u = 0;
      plist_get_uid_val(node, &u);
      // A UID becomes a plain integer; the Value no longer tells the two apart.
      return Value(static_cast<long long>(u));
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      return Value(d);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      std::uint64_t len = 0;
      const char* p = plist_get_string_ptr(node, &len);
      std::string text(p ? p : "", p ? len : 0);
      if (!isWritableText(text)) return std::nullopt;
      return Value(std::move(text));
    }
    case PLIST_DATA: {
      std::uint64_t len = 0;
      const char* p = plist_get_data_ptr(node, &len);
      const auto* u = reinterpret_cast<const std::uint8_t*>(p);
      // With a null pointer both ends of the range are null, which gives empty Data.
      return Value(Data(u, u + (p ? len : 0)));
    }
    case PLIST_DATE: {
      auto s = dateSeconds(node);
      if (!s) return std::nullopt;
      return Value(Date::dateWithTimeIntervalSinceReferenceDate(*s));
    }
    case PLIST_ARRAY: {
      Array out;
      std::uint32_t n = plist_array_get_size(node);
      out.reserve(n);
      for (std::uint32_t i = 0; i < n; ++i) {
        auto v = fromNode(plist_array_get_item(node, i));
        if (!v) return std::nullopt;
        out.push_back(std::move(*v));
      }
      return Value(std::move(out));
    }
    case PLIST_DICT: {
      Dictionary out;
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      // An iterator that could not be made counts as a failure, not as an empty dictionary.
      bool ok = it != nullptr;
      while (ok) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        // A null item marks the end of the dictionary, so leaving here keeps ok true and the
        // entries gathered so far are the result.
        if (!item) {
          std::free(key);
          break;
        }
        auto v = fromNode(item);
        if (v && key && isWritableText(key)) out.set(key, std::move(*v));
        else ok = false;
        // The library allocates a copy of the key for each step, so it is freed on the failing
        // path too; the item still belongs to the dictionary and must not be freed.
        std::free(key);
      }
      std::free(it);
      if (!ok) return std::nullopt;
      return Value(std::move(out));
    }
    default: return std::nullopt;
  }
}

// Builds a library tree that the returned Node owns. Null means the value, or something inside it,
// has no form here; a partly filled container is then freed by its own Node on the way out.
Node toNode(const Value& v) {
  switch (v.type()) {
    case Value::Type::Nil:
    case Value::Type::Null:
    case Value::Type::Object: return nullptr;
    case Value::Type::Boolean: return Node(plist_new_bool(v.boolValue() ? 1 : 0));
    case Value::Type::Integer: return Node(plist_new_uint(static_cast<std::uint64_t>(v.integerValue())));
    case Value::Type::Real: return Node(plist_new_real(v.doubleValue()));
    case Value::Type::String:
      // c_str() passes no length, so the text has to be checked before the library sees it.
      if (!isWritableText(v.string())) return nullptr;
      return Node(plist_new_string(v.string().c_str()));
    case Value::Type::Data: {
      const Data& d = v.data();
      return Node(plist_new_data(reinterpret_cast<const char*>(d.data()), d.size()));
    }
    case Value::Type::Date: return Node(makeDate(v.date().timeIntervalSinceReferenceDate()));
    case Value::Type::Array: {
      Node out(plist_new_array());
      for (const Value& item : v.array()) {
        Node child = toNode(item);
        if (!child) return nullptr;
        // The container takes ownership of the child, hence release(); keeping it in the Node as
        // well would free it twice.
        plist_array_append_item(out.get(), child.release());
      }
      return out;
    }
    case Value::Type::Dictionary: {
      Node out(plist_new_dict());
      for (const auto& [key, item] : v.dictionary()) {
        if (!isWritableText(key)) return nullptr;
        Node child = toNode(item);
        if (!child) return nullptr;
        plist_dict_set_item(out.get(), key.c_str(), child.release());
      }
      return out;
    }
  }
  return nullptr;
}

ErrorPtr corrupt(std::string text) {
  return Error::withDescription(NSCocoaErrorDomain, NSPropertyListReadCorruptError, std::move(text));
}

}  // namespace

std::optional<Value> PropertyList::propertyListWithData(std::span<const std::uint8_t> bytes,
                                                        PropertyListFormat* format, ErrorPtr* error) {
  // The library takes the length as 32 bits, so a larger size would be cut by the cast further
  // down.
  if (bytes.empty() || bytes.size() > UINT32_MAX) {
    if (error) *error = corrupt("The data couldn\u2019t be read because it is empty or too large.");
    return std::nullopt;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const bool binary = text.starts_with("bplist00");
  std::optional<Value> out;
  if (binary) {
    out = detail::readBinaryPropertyList(bytes);
  } else if (text.find('\0') == std::string_view::npos && xmlNestingWithinLimit(text)) {
    plist_t raw = nullptr;
    plist_from_xml(text.data(), static_cast<std::uint32_t>(text.size()), &raw);
    Node root(raw);
    if (root) out = fromNode(root.get());
  }
  if (!out) {
    if (error) *error = corrupt("The data couldn\u2019t be read because it isn\u2019t in the correct format.");
    return std::nullopt;
  }
  // Set on success alone; after a failure the caller's variable keeps its earlier value.
  if (format) *format = binary ? PropertyListFormat::Binary : PropertyListFormat::XML;
  return out;
}

std::optional<Value> PropertyList::propertyListWithData(std::string_view bytes, PropertyListFormat* format,
                                                        ErrorPtr* error) {
  return propertyListWithData(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), format,
      error);
}

std::optional<Value> PropertyList::propertyListWithContentsOfFile(const std::string& path,
                                                                  PropertyListFormat* format, ErrorPtr* error) {
  // The same error pointer serves both steps, so it can report either a failed read or bytes that
  // do not parse.
  auto data = File::read(path, error);
  if (!data) return std::nullopt;
  return propertyListWithData(*data, format, error);
}

std::optional<Data> PropertyList::dataWithPropertyList_format(const Value& root, PropertyListFormat format,
                                                              ErrorPtr* error) {
  // Shared by both forms, so an unwritable value gives the same error whichever one was asked for.
  auto invalid = [error] {
    if (error)
      *error = Error::withDescription(NSCocoaErrorDomain, NSPropertyListWriteInvalidError,
                                      "The value holds an object that has no property-list form.");
    return std::nullopt;
  };
  if (format == PropertyListFormat::Binary) {
    auto out = detail::writeBinaryPropertyList(root);
    if (!out) return invalid();
    return out;
  }
  Node node = toNode(root);
  if (!node) return invalid();
  char* buf = nullptr;
  std::uint32_t len = 0;
  plist_to_xml(node.get(), &buf, &len);
  if (!buf) {
    if (error)
      *error = Error::withDescription(NSCocoaErrorDomain, NSPropertyListWriteInvalidError,
                                      "The property list could not be written.");
    return std::nullopt;
  }
  // The bytes are copied before the library's buffer is freed; the returned Data owns its own
  // storage.
  Data out(reinterpret_cast<std::uint8_t*>(buf), reinterpret_cast<std::uint8_t*>(buf) + len);
  plist_to_xml_free(buf);
  return out;
}

bool PropertyList::writePropertyList_toFile_format(const Value& root, const std::string& path,
                                                   PropertyListFormat format, ErrorPtr* error) {
  // The conversion finishes before the file is touched, so a value that cannot be written leaves
  // an existing file alone.
  auto data = dataWithPropertyList_format(root, format, error);
  return data && File::writeAtomically(path, *data, error);
}

bool PropertyList::isValidPropertyList(const Value& value) { return detail::hasPropertyListForm(value); }

std::optional<Dictionary> dictionaryWithContentsOfFile(const std::string& path) {
  auto v = PropertyList::propertyListWithContentsOfFile(path);
  if (!v || !v->isDictionary()) return std::nullopt;
  // The tree is local to this call, so its dictionary is moved out instead of copied; the kind
  // check above must come first.
  return std::move(*v->dictionaryPtr());
}

std::optional<Dictionary> dictionaryWithContentsOfOwnFile(const std::string& path, std::uint64_t limit) {
  ErrorPtr error;
  auto data = File::readOwnFile(path, limit, &error);
  if (!data) {
    // A missing file is an ordinary case and stays quiet; other failures are logged with their
    // reason, as the caller receives just an empty result.
    if (!File::isMissingFileError(error))
      Log("the file " + path + " is not read: " + (error ? error->localizedDescription() : std::string("unreadable")));
    return std::nullopt;
  }
  // An empty file skips the parser and ends in the same log message as one whose root is not a
  // dictionary.
  auto v = data->empty() ? std::nullopt : PropertyList::propertyListWithData(*data);
  if (!v || !v->isDictionary()) {
    Log("the file " + path + " is not read: it holds no property-list dictionary");
    return std::nullopt;
  }
  return std::move(*v->dictionaryPtr());
}

std::optional<Array> arrayWithContentsOfFile(const std::string& path) {
  auto v = PropertyList::propertyListWithContentsOfFile(path);
  if (!v || !v->isArray()) return std::nullopt;
  return std::move(*v->arrayPtr());
}

// Together with textOfTextOrBytes this gives back the same bytes: "a", NUL, "b" is stored as three
// bytes of Data and returns as the same three-character string.
Value textOrBytesValue(const std::string& text) {
  if (isWritableText(text)) return Value(text);
  return Value(Data(text.begin(), text.end()));
}

std::optional<std::string> textOfTextOrBytes(const Value& value) {
  if (value.isString()) return value.string();
  if (value.isData()) return std::string(value.data().begin(), value.data().end());
  return std::nullopt;
}

// Passes no error pointer, so a caller learns that the write failed but not why.
bool writeToFile_atomically(const Value& root, const std::string& path, bool /*atomically*/) {
  return PropertyList::writePropertyList_toFile_format(root, path, PropertyListFormat::XML);
}

// Does the conversion itself instead of calling writePropertyList_toFile_format, because that
// method has no way to pass on the owner-only access.
bool writeToOwnFile_atomically(const Value& root, const std::string& path) {
  auto data = PropertyList::dataWithPropertyList_format(root, PropertyListFormat::XML);
  return data && File::writeAtomically(path, *data, nullptr, File::Access::OwnerOnly);
}

}  // namespace ns
