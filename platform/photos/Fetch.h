// Fetching from the photo library: the kinds of album, a filter on the
// assets' media type, fetch options and fetch results.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ph {

struct Asset;
struct AssetCollection;

// Stored numbers as the platform keeps them.
enum class AssetCollectionType { Album = 1, SmartAlbum = 2 };
enum class AssetCollectionSubtype : long { AlbumRegular = 2, SmartAlbumUserLibrary = 209, Any = 0x7FFFFFFF };

// A filter on the assets' numbers: terms "key == %d" (keys "mediaType" and
// "mediaSubtypes"), joined all by "||" or all by "&&", each %d taken from
// the arguments in order. Anything else is a programming error and throws
// std::invalid_argument, as the platform raises.
class Predicate {
 public:
  static Predicate predicateWithFormat(const std::string& format, std::initializer_list<long long> arguments);
  bool evaluateWithObject(const Asset& asset) const;
  // The format with its values filled in.
  const std::string& predicateFormat() const { return text_; }

 private:
  struct Term {
    std::string key;
    long long value = 0;
  };
  std::vector<Term> terms_;
  bool all_ = false;
  std::string text_;
};

struct FetchOptions {
  std::optional<Predicate> predicate;
};

// What a fetch found, in order.
template <class T>
class FetchResult {
 public:
  FetchResult() = default;
  explicit FetchResult(std::vector<T> objects) : objects_(std::move(objects)) {}
  std::size_t count() const { return objects_.size(); }
  bool empty() const { return objects_.empty(); }
  const T& objectAtIndex(std::size_t i) const { return objects_.at(i); }
  std::optional<T> firstObject() const { return objects_.empty() ? std::nullopt : std::optional<T>(objects_.front()); }
  std::optional<T> lastObject() const { return objects_.empty() ? std::nullopt : std::optional<T>(objects_.back()); }
  typename std::vector<T>::const_iterator begin() const { return objects_.begin(); }
  typename std::vector<T>::const_iterator end() const { return objects_.end(); }
  const std::vector<T>& objects() const { return objects_; }

 private:
  std::vector<T> objects_;
};

}  // namespace ph
