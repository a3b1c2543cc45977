/*
 * Keeps a library of photos and videos in one folder: the media files, an index property list, and
 * a file of the changes recorded since that index was last written whole. A request gathers steps,
 * and apply() carries them out in order on the index held in memory, noting each so that a failure
 * takes the whole request back; store() then puts the outcome on disk. Reads go through kept(),
 * which rereads the two files only when their identity on disk has changed, and they hand out
 * copies with paths made for the current folder. Both apply() and the reads hold mutex_ while they
 * use the kept index. A generation number ties the recorded changes to one writing of the index.
 */
#include "platform/photos/PhotoLibrary.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <string_view>
#include <filesystem>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/File.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/PropertyListPieces.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Image.h"

namespace ph {

// One step of a request, filled only as far as its kind needs. identifier names the asset or album
// the step makes or alters and is left empty for Delete; identifiers lists the assets to delete or
// to put into an album. Paths, pictures and identifiers are first looked at when apply() reaches
// the step.
struct ChangeRequest::Step {
  enum class Kind { ImageObject, ImageFile, VideoFile, Resources, Album, AddToAlbum, Delete, Properties };
  Kind kind = Kind::ImageObject;
  std::string identifier;
  std::shared_ptr<ui::Image> image;
  std::string path;
  std::string title;
  std::vector<std::string> identifiers;
  AssetMediaType mediaType = AssetMediaType::Unknown;
  std::uint64_t mediaSubtypes = 0;
  std::vector<std::pair<AssetResourceType, std::string>> files;
  AssetProperties properties;
};

// The library's contents in memory. Elsewhere an asset is known by its position in assets, so code
// that moves assets must also make the lookups over them again.
struct PhotoLibrary::Index {
  // An asset as the library keeps it: its numbers, and its names in the
  // index's one text. What follows from the names (paths, the files' owner)
  // is made when it is handed out, and an asset whose one file is its own
  // keeps no list of files: in a large library these, and an allocation for
  // each name, would be most of what it holds.
  struct KeptAsset {
    // An offset into Index::names, with the two names back to back. For an asset at 83 with a
    // 43-byte identifier and a 40-byte file name, the identifier is bytes 83 to 125 and the file
    // name 126 to 165.
    std::uint32_t names = 0;  // its identifier, then its file name
    std::uint32_t idLength = 0;
    std::uint32_t fileLength = 0;
    // A position in Index::listed. UINT32_MAX means no list, which is so both for an asset with
    // ownFile set and for one without resources.
    std::uint32_t listed = UINT32_MAX;  // its files, when not just its own
    ns::Date created;
    double duration = 0;
    std::uint64_t subtypes = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    AssetMediaType type = AssetMediaType::Unknown;
    std::uint8_t ownFile = 0;  // the type of its one file, its own (0: none such)
    bool cloudOnly = false;
  };

  // Positions of the kept assets, looked up by their identifiers or by the
  // identifiers' first pieces: the names are the assets' own, never copied.
  static std::string_view pieceOf(std::string_view id) { return id.substr(0, id.find('/')); }
  // Hash and equality in one, for sets of positions. A set holds plain numbers and reads the text
  // through index at each call, so names may grow or be remade without spoiling its entries. The
  // is_transparent mark lets find() and count() take a string_view. With Piece true, "AB/L0/001"
  // is keyed as "AB", and an identifier without a slash as the whole of itself.
  template <bool Piece>
  struct Key {
    using is_transparent = void;
    // The Index must stay at this address for as long as the set is used: moving the Index
    // elsewhere does not carry this pointer along.
    const Index* index = nullptr;
    std::string_view key(std::size_t at) const { return Piece ? pieceOf(index->idOf(at)) : index->idOf(at); }
    // A name searched for is taken as given and not cut at a slash, so a search among pieces needs
    // the bare piece, not a whole identifier.
    std::string_view key(std::string_view name) const { return name; }
    template <class T>
    std::size_t operator()(const T& x) const {
      return std::hash<std::string_view>{}(key(x));
    }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return key(a) == key(b);
    }
  };
  template <bool Piece>
  using PositionsBy = std::unordered_set<std::size_t, Key<Piece>, Key<Piece>>;
  // Makes an empty set bound to this Index. Inserting a position reads its identifier, so the
  // asset and its names must be in place first.
  template <bool Piece>
  PositionsBy<Piece> positions() const {
    return PositionsBy<Piece>(0, Key<Piece>{this}, Key<Piece>{this});
  }

  // A deque, so that a large library read never stands twice in memory
  // while its list grows.
  std::deque<KeptAsset> assets;
  // Bytes of replaced and dropped assets stay in here, unused, until tidy() makes the text again.
  std::string names;
  std::vector<std::vector<std::pair<AssetResourceType, std::string>>> listed;
  std::vector<AssetCollection> albums;
  // Each writing of the index whole is the next; the changes recorded after
  // it name it, and those of an earlier one are already in it.
  long long generation = 0;

  // The view points into names and holds only until names next grows or is remade, so use it on
  // the spot rather than keeping it.
  std::string_view idOf(std::size_t at) const {
    const KeptAsset& k = assets[at];
    return std::string_view(names).substr(k.names, k.idLength);
  }
  double dateOf(std::size_t at) const { return assets[at].created.timeIntervalSince1970(); }
  // Appends the asset's names to the text and returns the compact record, which the caller puts
  // into assets. Paths are not kept; handedOut() makes them again.
  KeptAsset encode(const Asset& a) {
    // Offsets are 32 bits wide, so when the text would pass UINT32_MAX bytes the unused names are
    // dropped first. This has to come before names.size() is taken as the new offset, because
    // tidy() changes that size.
    if (names.size() + a.localIdentifier.size() + a.fileName.size() > UINT32_MAX) tidy();
    KeptAsset k;
    k.names = static_cast<std::uint32_t>(names.size());
    k.idLength = static_cast<std::uint32_t>(a.localIdentifier.size());
    k.fileLength = static_cast<std::uint32_t>(a.fileName.size());
    names.append(a.localIdentifier).append(a.fileName);
    k.created = a.creationDate;
    k.duration = a.duration;
    k.subtypes = a.mediaSubtypes;
    k.width = a.pixelWidth;
    k.height = a.pixelHeight;
    k.type = a.mediaType;
    k.cloudOnly = a.cloudOnly;
    // The type fits the one byte only from 1 to 255, as 0 there means none such. A single file of
    // type 300, or one whose name differs from the asset's, goes into listed instead; assetAt()
    // gives both forms back alike.
    const auto ownType = a.resources.size() == 1 ? static_cast<long>(a.resources.front().type) : 0;
    if (a.resources.size() == 1 && a.resources.front().fileName == a.fileName && ownType > 0 && ownType < 256) {
      k.ownFile = static_cast<std::uint8_t>(ownType);
    } else if (!a.resources.empty()) {
      k.listed = static_cast<std::uint32_t>(listed.size());
      auto& files = listed.emplace_back();
      for (const AssetResource& r : a.resources) files.emplace_back(r.type, r.fileName);
    }
    return k;
  }
  void push(const Asset& a) { assets.push_back(encode(a)); }
  // Empties the three that belong together, as assets hold offsets into the other two. Albums and
  // generation stay.
  void clearAssets() {
    assets.clear();
    names.clear();
    listed.clear();
  }
  // The asset without its paths: as it is written.
  Asset assetAt(std::size_t at) const {
    const KeptAsset& k = assets[at];
    Asset a;
    a.localIdentifier.assign(names, k.names, k.idLength);
    a.fileName.assign(names, k.names + k.idLength, k.fileLength);
    a.creationDate = k.created;
    a.duration = k.duration;
    a.mediaSubtypes = k.subtypes;
    a.pixelWidth = k.width;
    a.pixelHeight = k.height;
    a.mediaType = k.type;
    a.cloudOnly = k.cloudOnly;
    // The reverse of encode(): ownFile holds only a type, since the file name is the asset's own.
    // An asset with neither mark comes back with no resources.
    if (k.ownFile) {
      AssetResource r;
      r.type = static_cast<AssetResourceType>(k.ownFile);
      r.fileName = a.fileName;
      a.resources.push_back(std::move(r));
    } else if (k.listed != UINT32_MAX) {
      for (const auto& [type, file] : listed[k.listed]) {
        AssetResource r;
        r.type = type;
        r.fileName = file;
        a.resources.push_back(std::move(r));
      }
    }
    return a;
  }
  // As it is handed out, its paths in the library folder.
  Asset handedOut(std::size_t at, const std::string& folder) const {
    Asset a = assetAt(at);
    a.path = folder + "/" + a.fileName;
    for (AssetResource& r : a.resources) {
      r.path = folder + "/" + r.fileName;
      r.assetLocalIdentifier = a.localIdentifier;
    }
    return a;
  }
  // The names and lists of files made again for the assets there: those of
  // changed and dropped ones go.
  void tidy() {
    // Built beside the old text, which is still being read from. Each identifier and file name are
    // copied as one run, which relies on encode() having written them next to each other.
    std::string kept;
    std::vector<std::vector<std::pair<AssetResourceType, std::string>>> keptLists;
    for (KeptAsset& k : assets) {
      const std::uint32_t at = static_cast<std::uint32_t>(kept.size());
      kept.append(names, k.names, std::size_t(k.idLength) + k.fileLength);
      k.names = at;
      if (k.listed != UINT32_MAX) {
        // A list belongs to one asset, so it can be moved rather than copied. If only two assets
        // have lists, at 0 and 7 before, they are at 0 and 1 afterwards.
        keptLists.push_back(std::move(listed[k.listed]));
        k.listed = static_cast<std::uint32_t>(keptLists.size() - 1);
      }
    }
    names = std::move(kept);
    listed = std::move(keptLists);
  }
};

namespace {

constexpr const char* kIndexName = "Library.plist";
// What changed since the index was last written whole, a record per change
// appended: a change then writes what it changed, not the whole library.
// The index is written whole again once the changes outgrow it.
constexpr const char* kJournalName = "Library.changes";
// 256 KiB. While the index is smaller than this, the changes file may still grow to this size, so
// that a small library is not written whole again after a few changes.
constexpr std::uint64_t kJournalFloor = 256u << 10;
// A library of tens of thousands of assets has an index of tens of MiB; the
// general limit of kept files would leave it unread.
constexpr std::uint64_t kIndexLimit = 1ull << 30;

// What tells one index file from another: a change replaces the file.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  // The status-change time moves even when a writer sets the modification time back, so an edit in
  // place that keeps the size still shows.
  std::int64_t changedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityOf(const std::string& path) {
  struct stat st {};
  FileIdentity id;
  // lstat looks at the entry itself, so a symbolic link is judged as a link and not by its target.
  // A failed call leaves exists false and the rest zero, so two looks at an absent file compare
  // equal and count as no change.
  if (::lstat(path.c_str(), &st) != 0) return id;
  id.exists = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = static_cast<std::int64_t>(st.st_size);
  // Seconds and nanoseconds joined in one number: 2 s and 5 ns give 2000000005.
  id.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  id.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return id;
}

// Guards the two statuses below. Their accessors hand out bare references, so a caller holds this
// lock for as long as it uses one.
std::mutex& authorizationMutex() {
  static std::mutex m;
  return m;
}
AuthorizationStatus& storedStatus() {
  static AuthorizationStatus status = AuthorizationStatus::NotDetermined;
  return status;
}
AuthorizationStatus& answerWhenAsked() {
  static AuthorizationStatus status = AuthorizationStatus::Authorized;
  return status;
}

// Settles a status not asked yet with the user's answer.
AuthorizationStatus askIfNeeded() {
  std::lock_guard lock(authorizationMutex());
  // Only an undecided status is settled, so a later setAnswerWhenAsked() does not alter a status
  // already decided. Setting the status back to NotDetermined makes the next request ask again.
  if (storedStatus() == AuthorizationStatus::NotDetermined) storedStatus() = answerWhenAsked();
  return storedStatus();
}

// Gives a fresh UUID followed by "/L0/001" for an asset or "/L1/001" for an album. The UUID before
// the first slash is the piece that assetWithIdentifierPiece() looks for.
std::string newIdentifier(const char* kind) { return ns::UUID().UUIDString() + "/" + kind + "/001"; }

ns::ErrorPtr failure(long code, const std::string& description) {
  return ns::Error::withDescription(kErrorDomain, code, description);
}

std::string lowerExtension(const std::string& path) {
  // "/a/Clip.MOV" gives ".MOV", then "MOV", then "mov"; a path without an extension gives an empty
  // string. The characters are taken as unsigned because std::tolower is undefined for negative
  // values other than EOF.
  std::string ext = std::filesystem::path(path).extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

bool isPNG(const ns::Data& bytes) {
  static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The size is compared first, so that fewer than eight bytes are not read past their end.
  return bytes.size() >= sizeof kSignature && std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

// The form of one asset in both the index and the changes file; its keys must match those
// assetFrom() reads. Paths are left out because they follow from the folder, so the records hold
// wherever the folder is.
ns::Dictionary assetRecord(const Asset& a) {
  ns::Array resources;
  for (const AssetResource& r : a.resources)
    resources.push_back(ns::Dictionary{{"type", static_cast<long long>(r.type)}, {"file", r.fileName}});
  return ns::Dictionary{{"id", a.localIdentifier},
                        {"type", static_cast<long long>(a.mediaType)},
                        {"subtypes", static_cast<long long>(a.mediaSubtypes)},
                        {"resources", resources},
                        {"created", ns::Value(a.creationDate)},
                        {"file", a.fileName},
                        {"width", static_cast<long long>(a.pixelWidth)},
                        {"height", static_cast<long long>(a.pixelHeight)},
                        {"duration", a.duration},
                        {"cloud", a.cloudOnly}};
}

// A record of the index.
Asset assetFrom(const ns::Dictionary& d) {
  Asset a;
  a.localIdentifier = d.get("id").stringValue();
  a.mediaType = static_cast<AssetMediaType>(d.get("type").integerValue());
  // A record without a proper date leaves creationDate at its default, and so takes its place in
  // the date order by that default.
  if (d.get("created").isDate()) a.creationDate = d.get("created").date();
  a.fileName = d.get("file").stringValue();
  a.pixelWidth = static_cast<int>(d.get("width").integerValue());
  a.pixelHeight = static_cast<int>(d.get("height").integerValue());
  a.mediaSubtypes = static_cast<std::uint64_t>(d.get("subtypes").integerValue());
  a.duration = d.get("duration").doubleValue();
  a.cloudOnly = d.get("cloud").boolValue();
  if (d.get("resources").isArray()) {
    for (const ns::Value& r : d.get("resources").array()) {
      // An entry of another kind is passed over, and the rest of the asset is still read.
      if (!r.isDictionary()) continue;
      AssetResource resource;
      resource.type = static_cast<AssetResourceType>(r["type"].integerValue());
      resource.fileName = r["file"].stringValue();
      a.resources.push_back(std::move(resource));
    }
  }
  return a;
}

}  // namespace

struct PhotoLibrary::Kept {
  // The lookups name the assets of this one: never copied.
  Kept() = default;
  Kept(const Kept&) = delete;
  Kept& operator=(const Kept&) = delete;

  std::string path;
  FileIdentity identity;
  FileIdentity journalIdentity;
  // An index file that is there but cannot be read: nothing is shown, and
  // no change may replace it.
  bool unreadable = false;
  // The changes end in a record cut short (a write that did not end): the
  // next change writes the index whole, as read.
  bool journalTorn = false;
  // Assets in the order they were added. A deleted one keeps its place, no
  // longer live, until the index is next written whole, so that a change
  // moves no other asset.
  Index index;
  // Runs parallel to index.assets: the two grow and shrink together, and liveCount is the number
  // of true entries here. Code that alters one of the three must bring the others along.
  std::vector<bool> live;
  std::size_t liveCount = 0;
  // Live positions by (creation date, position): oldest first, ties in the
  // order they were added.
  std::set<std::pair<double, std::size_t>> oldestFirst;
  // The first live asset of each identifier, and the oldest of each piece.
  Index::PositionsBy<false> byIdentifier = index.positions<false>();
  Index::PositionsBy<true> byPiece = index.positions<true>();
  // Some identifier or piece is held twice (only a file written elsewhere
  // holds that): the lookups are then made again whole after each step.
  bool repeats = false;

  // Finds live assets only, because leave() takes a deleted one out of the lookups while its place
  // in assets remains.
  std::optional<std::size_t> positionOf(const std::string& identifier) const {
    auto it = byIdentifier.find(std::string_view(identifier));
    if (it == byIdentifier.end()) return std::nullopt;
    return *it;
  }

  // Makes the three lookups again from live and index, so both must be up to date before the call.
  // It visits every kept asset, which is why enter() and leave() do without it where they can.
  void reindex() {
    oldestFirst.clear();
    byIdentifier.clear();
    byPiece.clear();
    byIdentifier.reserve(liveCount);
    byPiece.reserve(liveCount);
    for (std::size_t i = 0; i < index.assets.size(); ++i) {
      if (!live[i]) continue;
      oldestFirst.emplace(index.dateOf(i), i);
      // The first of two with one identifier is the one found, as before.
      byIdentifier.insert(i);
    }
    // A set refuses a second entry with an equal key, so going through the assets from oldest to
    // newest leaves the oldest of each piece in place.
    for (const auto& [date, i] : oldestFirst) byPiece.insert(i);
    // A set smaller than the live count means a key came up twice. Live assets "A/L0/001",
    // "A/L0/002" and "B/L0/001" give three identifiers but two pieces, so repeats becomes true.
    repeats = byIdentifier.size() != liveCount || byPiece.size() != liveCount;
  }
  // The places of deleted assets given up, after the index is written whole.
  void compact() {
    // With no deleted asset there are no places to give up, and positions and lookups stay as they
    // are.
    if (liveCount == index.assets.size()) return;
    std::size_t left = 0;
    for (std::size_t i = 0; i < index.assets.size(); ++i) {
      if (!live[i]) continue;
      // Moves live assets down in their order, so ties in date keep the order in which they were
      // added. With assets 0 to 3 and 1 deleted, 2 goes to 1 and 3 goes to 2. The skip when the
      // places are equal avoids moving an asset onto itself.
      if (left != i) index.assets[left] = std::move(index.assets[i]);
      ++left;
    }
    index.assets.resize(left);
    // Runs after the resize, so that only names of assets still there are carried over. The
    // lookups hold the old positions until reindex() below.
    index.tidy();
    live.assign(left, true);
    reindex();
  }
  // Takes a live asset into the lookups, or finds them all again where it
  // repeats an identifier or a piece.
  void enter(std::size_t at) {
    const std::string_view id = index.idOf(at);
    // Tested before anything is inserted, since afterwards the asset would find itself. The caller
    // has already set live and liveCount, so that reindex() takes the new asset in.
    if (repeats || byIdentifier.count(id) || byPiece.count(Index::pieceOf(id))) return reindex();
    oldestFirst.emplace(index.dateOf(at), at);
    byIdentifier.insert(at);
    byPiece.insert(at);
  }
  void leave(std::size_t at) {
    // Where a key is held twice, taking out the asset that is found must bring the other one
    // forward, and only a full pass does that. Without repeats, the entries found below are this
    // asset's own.
    if (repeats) return reindex();
    oldestFirst.erase({index.dateOf(at), at});
    const std::string_view id = index.idOf(at);
    if (auto it = byIdentifier.find(id); it != byIdentifier.end()) byIdentifier.erase(it);
    if (auto it = byPiece.find(Index::pieceOf(id)); it != byPiece.end()) byPiece.erase(it);
  }

  std::size_t add(const Asset& a) {
    const std::size_t at = index.assets.size();
    index.push(a);
    live.push_back(true);
    ++liveCount;
    // Comes last because enter() reads the identifier through index, and may go over live and
    // liveCount as a whole.
    enter(at);
    return at;
  }
  // Undoes the last add.
  void removeLast() {
    const std::size_t at = index.assets.size() - 1;
    // Marked dead before leave(), which may make the lookups again from live, and popped only
    // after it, since leave() still reads the asset's date and identifier.
    live[at] = false;
    --liveCount;
    leave(at);
    index.assets.pop_back();
    live.pop_back();
  }
  // The asset keeps its position and data, so revive() can undo this without a copy, until
  // compact() gives the place up.
  void drop(std::size_t at) {
    live[at] = false;
    --liveCount;
    leave(at);
  }
  void revive(std::size_t at) {
    live[at] = true;
    ++liveCount;
    enter(at);
  }
  // The asset at `at` made to be `changed` (the same identifier).
  void replace(std::size_t at, const Asset& changed) {
    // The old date is read before the asset is overwritten, because its entry in oldestFirst can
    // be found only by that date.
    const double before = index.dateOf(at);
    index.assets[at] = index.encode(changed);
    const double after = index.dateOf(at);
    // The identifier is the same and so is its hash, so the two sets by name need no change, and
    // an equal date leaves the order as it was too.
    if (before == after) return;
    if (repeats) return reindex();
    oldestFirst.erase({before, at});
    oldestFirst.emplace(after, at);
  }
};

// ------------------------------------------------------------------ changes

namespace {

std::shared_ptr<ChangeRequest::Step> photoChangeStep(ChangeRequest::Step::Kind kind, std::string identifier) {
  auto step = std::make_shared<ChangeRequest::Step>();
  step->kind = kind;
  step->identifier = std::move(identifier);
  return step;
}

}  // namespace

std::string ChangeRequest::creationRequestForAssetFromImage(const std::shared_ptr<ui::Image>& image) {
  // The identifier is made now, before anything is written, so that later steps of the same
  // request can name the asset. If the request fails, it names nothing in the library.
  auto step = photoChangeStep(Step::Kind::ImageObject, newIdentifier("L0"));
  step->image = image;
  steps_.push_back(step);
  return step->identifier;
}

std::string ChangeRequest::creationRequestForAssetFromImageAtFileURL(const std::string& path) {
  auto step = photoChangeStep(Step::Kind::ImageFile, newIdentifier("L0"));
  step->path = path;
  steps_.push_back(step);
  return step->identifier;
}

std::string ChangeRequest::creationRequestForAssetFromVideoAtFileURL(const std::string& path) {
  auto step = photoChangeStep(Step::Kind::VideoFile, newIdentifier("L0"));
  step->path = path;
  steps_.push_back(step);
  return step->identifier;
}

std::string ChangeRequest::creationRequestForAssetWithResources(
    AssetMediaType type, std::uint64_t mediaSubtypes, const std::vector<std::pair<AssetResourceType, std::string>>& files) {
  // Only the paths are noted here, so the files must still be there when apply() copies them. The
  // first of the list becomes the asset's own file.
  auto step = photoChangeStep(Step::Kind::Resources, newIdentifier("L0"));
  step->mediaType = type;
  step->mediaSubtypes = mediaSubtypes;
  step->files = files;
  steps_.push_back(step);
  return step->identifier;
}

std::string ChangeRequest::creationRequestForAssetCollectionWithTitle(const std::string& title) {
  // The identifier can go straight into addAssets_toAssetCollection() on the same request, since
  // apply() takes the steps in the order they were added.
  auto step = photoChangeStep(Step::Kind::Album, newIdentifier("L1"));
  step->title = title;
  steps_.push_back(step);
  return step->identifier;
}

void ChangeRequest::addAssets_toAssetCollection(const std::vector<std::string>& assetIdentifiers,
                                                const std::string& collectionIdentifier) {
  // An asset already in the album is not added a second time when the step is carried out.
  auto step = photoChangeStep(Step::Kind::AddToAlbum, collectionIdentifier);
  step->identifiers = assetIdentifiers;
  steps_.push_back(step);
}

void ChangeRequest::deleteAssets(const std::vector<std::string>& assetIdentifiers) {
  auto step = photoChangeStep(Step::Kind::Delete, {});
  step->identifiers = assetIdentifiers;
  steps_.push_back(step);
}

void ChangeRequest::setProperties_forAsset(const AssetProperties& properties, const std::string& assetIdentifier) {
  auto step = photoChangeStep(Step::Kind::Properties, assetIdentifier);
  step->properties = properties;
  steps_.push_back(step);
}

// ------------------------------------------------------------------ library

PhotoLibrary::PhotoLibrary() : queue_(ns::DispatchQueue::serial("photos.library")) {}
PhotoLibrary::~PhotoLibrary() = default;

// Made at the first call; the language sees to it that a function's static is initialised once,
// even when several threads arrive together.
std::shared_ptr<PhotoLibrary> PhotoLibrary::sharedPhotoLibrary() {
  static const std::shared_ptr<PhotoLibrary> library = std::make_shared<PhotoLibrary>();
  return library;
}

AuthorizationStatus PhotoLibrary::authorizationStatus() {
  std::lock_guard lock(authorizationMutex());
  return storedStatus();
}

void PhotoLibrary::setAuthorizationStatus(AuthorizationStatus status) {
  std::lock_guard lock(authorizationMutex());
  storedStatus() = status;
}

void PhotoLibrary::setAnswerWhenAsked(AuthorizationStatus status) {
  std::lock_guard lock(authorizationMutex());
  answerWhenAsked() = status;
}

void PhotoLibrary::requestAuthorization(std::function<void(AuthorizationStatus)> handler) {
  // The handler is called on the library's serial queue, so a slow one holds up the changes queued
  // behind it.
  sharedPhotoLibrary()->queue_->async([handler = std::move(handler)] {
    AuthorizationStatus status = askIfNeeded();
    if (handler) handler(status);
  });
}

// Worked out at each call, so a change of the sandbox home gives another path, and kept() then
// reads the library there.
std::string PhotoLibrary::libraryFolder() { return ns::Sandbox::home() + "/Media/PhotoLibrary"; }

namespace {

std::vector<AssetCollection> albumsFrom(const ns::Array& list) {
  std::vector<AssetCollection> albums;
  for (const ns::Value& v : list) {
    if (!v.isDictionary()) continue;
    AssetCollection album;
    album.localIdentifier = v.dictionary().get("id").stringValue();
    album.localizedTitle = v.dictionary().get("title").stringValue();
    for (const ns::Value& id : v.dictionary().get("assets").array()) album.assetIdentifiers.push_back(id.stringValue());
    albums.push_back(std::move(album));
  }
  return albums;
}

ns::Array albumRecords(const std::vector<AssetCollection>& albums) {
  ns::Array out;
  for (const AssetCollection& c : albums) {
    ns::Array ids;
    for (const std::string& id : c.assetIdentifiers) ids.push_back(ns::Value(id));
    out.push_back(ns::Value(ns::Dictionary{{"id", c.localIdentifier}, {"title", c.localizedTitle}, {"assets", ids}}));
  }
  return out;
}

// Appends one record ("<length>\n<property list>\n") and flushes it to the
// disk; a write that fails leaves the file as it was.
bool appendRecord(const std::string& path, const ns::Data& record) {
  // The length counts the property list alone. A record of 300 bytes is written as "300", a
  // newline, the 300 bytes and a newline, 305 bytes in all.
  const std::string head = std::to_string(record.size()) + "\n";
  // O_APPEND puts each write at the end of the file, O_CREAT makes the file for the first record,
  // and O_NOFOLLOW refuses a symbolic link in its place.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const bool regular = ok;
  // The size before the append is where the file is cut back to if any later part fails. A partial
  // record left there would stop readers at that point.
  const off_t before = ok ? st.st_size : 0;
  auto writeAll = [&](const std::uint8_t* p, std::size_t n) {
    while (ok && n > 0) {
      const ssize_t w = ::write(fd, p, n);
      // A write broken off by a signal before any byte went out is tried again. A short write
      // carries on with what is left.
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
      } else {
        p += w;
        n -= static_cast<std::size_t>(w);
      }
    }
  };
  writeAll(reinterpret_cast<const std::uint8_t*>(head.data()), head.size());
  writeAll(record.data(), record.size());
  writeAll(reinterpret_cast<const std::uint8_t*>("\n"), 1);
  // The record counts as written only once its data has reached the disk, because apply() deletes
  // the files of dropped assets afterwards.
  if (ok) ok = ::fdatasync(fd) == 0;
  if (!ok && regular) (void)::ftruncate(fd, before);
  ::close(fd);
  return ok;
}

// The changes file read a record at a time ("<length>\n<bytes>\n"), never
// whole.
class ChangeRecords {
 public:
  // End is a clean finish between two records, Torn is bytes that do not form a record, and Failed
  // is a read error. They are kept apart because a torn end keeps the records before it, while a
  // read error refuses the library.
  enum class Got { Record, End, Torn, Failed };
  ChangeRecords(int fd, const std::string& path) : chunks_(fd, path, kIndexLimit) {}
  const ns::ErrorPtr& error() const { return chunks_.error(); }
  // The next record's bytes; Torn for one cut short or not in that form.
  Got next(std::string& out) {
    // Used bytes are let go only once there is a chunk's worth of them, so that small records do
    // not each shift the whole buffer.
    if (pos_ >= ns::FileChunks::kChunk) {
      buf_.erase(0, pos_);
      pos_ = 0;
    }
    // A length has at most 12 digits, so 13 bytes are enough to reach its newline. At the end of
    // the file there may be fewer.
    have(13);
    if (chunks_.failed()) return Got::Failed;
    if (pos_ == buf_.size()) return Got::End;
    const std::size_t eol = buf_.find('\n', pos_);
    // No newline, an empty length or more than 12 digits: "12" with nothing after it is a record
    // cut short.
    if (eol == std::string::npos || eol == pos_ || eol - pos_ > 12) return Got::Torn;
    std::size_t length = 0;
    for (std::size_t i = pos_; i < eol; ++i) {
      if (buf_[i] < '0' || buf_[i] > '9') return Got::Torn;
      length = length * 10 + static_cast<std::size_t>(buf_[i] - '0');
    }
    pos_ = eol + 1;
    have(length + 1);
    if (chunks_.failed()) return Got::Failed;
    // The closing newline belongs to the record. For a length of 300, 301 bytes must be left and
    // the last of them must be the newline; otherwise the record was cut short or its length is
    // wrong.
    if (buf_.size() - pos_ < length + 1 || buf_[pos_ + length] != '\n') return Got::Torn;
    out.assign(buf_, pos_, length);
    pos_ += length + 1;
    return Got::Record;
  }

 private:
  // Reads on until n unread bytes are there or no more can be added. It reports nothing itself, so
  // callers check failed() and then how much there is.
  void have(std::size_t n) {
    while (buf_.size() - pos_ < n && chunks_.appendTo(buf_)) {
    }
  }
  ns::FileChunks chunks_;
  std::string buf_;
  std::size_t pos_ = 0;
};

}  // namespace

bool PhotoLibrary::readIndexFile(const std::string& path, Index& index) {
  auto refused = [](const std::string& why) {
    ns::Log("the photo library index is not read: " + why);
    return false;
  };
  ns::ErrorPtr error;
  ns::HeldFile file(path, &error);
  if (!file.ok()) {
    // An absent index is an empty library, not an error. Any other trouble in opening it is
    // refused, so that the library is marked unreadable instead of being taken for empty.
    if (ns::File::isMissingFileError(error)) return true;
    return refused(error ? error->localizedDescription() : std::string("unreadable"));
  }
  // Read a record at a time: a library's whole tree would cost many times
  // its file, on every launch.
  Index read;
  // The handlers fill read and not the caller's index, which therefore stays untouched if reading
  // fails halfway or the file has another form.
  ns::DictionaryPieces pieces;
  pieces.itemByItem = [](const std::string& key) { return key == "assets"; };
  // Each start of the array begins again from nothing, so if the key came twice the assets of the
  // two would not be mixed.
  pieces.onArrayStart = [&](const std::string&) { read.clearAssets(); };
  pieces.onItem = [&](const std::string&, ns::Value v) {
    if (v.isDictionary()) read.push(assetFrom(v.dictionary()));
  };
  pieces.onValue = [&](const std::string& key, ns::Value v) {
    if (key == "generation") read.generation = v.integerValue();
    if (key == "albums") read.albums = v.isArray() ? albumsFrom(v.array()) : std::vector<AssetCollection>{};
    // A value under this key that is not an array arrives here whole and counts as no assets.
    if (key == "assets") read.clearAssets();
  };
  switch (ns::readDictionaryPieces(file.fd(), path, kIndexLimit, pieces, &error)) {
    case ns::PiecesRead::Read:
      index = std::move(read);
      return true;
    case ns::PiecesRead::Failed:
      return refused(error ? error->localizedDescription() : std::string("it holds no property-list dictionary"));
    case ns::PiecesRead::OtherForm:
      break;
  }
  // A form written elsewhere (binary, another encoding): read whole.
  auto data = ns::File::readOwnFile(path, kIndexLimit, &error);
  if (!data) return refused(error ? error->localizedDescription() : std::string("unreadable"));
  // Empty data is turned away before parsing and refused along with anything that is not a
  // dictionary.
  auto root = data->empty() ? std::nullopt : ns::PropertyList::propertyListWithData(*data);
  if (!root || !root->isDictionary()) return refused("it holds no property-list dictionary");
  const ns::Dictionary& whole = root->dictionary();
  index.generation = whole.get("generation").integerValue();
  for (const ns::Value& v : whole.get("assets").array())
    if (v.isDictionary()) index.push(assetFrom(v.dictionary()));
  index.albums = albumsFrom(whole.get("albums").array());
  return true;
}

// Plays the recorded changes over an index just read. True means the index can be used, even if
// torn was set because the file ends in a broken record; false means the library must not be used.
bool PhotoLibrary::readJournalFile(const std::string& path, Index& index, bool& torn) {
  ns::ErrorPtr error;
  ns::HeldFile file(path, &error);
  if (!file.ok()) {
    if (ns::File::isMissingFileError(error)) return true;
    ns::Log("the photo library's changes are not read: " +
            (error ? error->localizedDescription() : std::string("unreadable")));
    return false;
  }
  // Bound to the caller's index, which is filled by now. Of two assets with one identifier the
  // first is found, as in Kept.
  auto at = index.positions<false>();
  at.reserve(index.assets.size());
  for (std::size_t i = 0; i < index.assets.size(); ++i) at.insert(i);
  // Dropped assets are only marked while records are played, since the positions held in the
  // lookup must not move; the gaps are closed at the end.
  std::vector<bool> gone(index.assets.size(), false);
  ChangeRecords records(file.fd(), path);
  for (std::string bytes;;) {
    const auto got = records.next(bytes);
    if (got == ChangeRecords::Got::End) break;
    if (got == ChangeRecords::Got::Failed) {
      ns::Log("the photo library's changes are not read: " +
              (records.error() ? records.error()->localizedDescription() : std::string("unreadable")));
      return false;
    }
    auto record = got == ChangeRecords::Got::Record ? ns::PropertyList::propertyListWithData(std::string_view(bytes))
                                                     : std::nullopt;
    if (!record || !record->isDictionary()) {
      // Whatever stands after a broken record is not looked at, since its start cannot be known.
      // The changes before it stay in force.
      torn = true;
      break;
    }
    const ns::Dictionary& change = record->dictionary();
    // Recorded before the index was last written whole: already in it.
    if (change.get("generation").integerValue() != index.generation) continue;
    for (const ns::Value& v : change.get("put").array()) {
      if (!v.isDictionary()) continue;
      Asset a = assetFrom(v.dictionary());
      auto it = at.find(std::string_view(a.localIdentifier));
      if (it != at.end()) {
        // An identifier already there is overwritten in place, so it keeps its position and the
        // lookup entry still fits.
        index.assets[*it] = index.encode(a);
      } else {
        index.push(a);
        at.insert(index.assets.size() - 1);
        gone.push_back(false);
      }
    }
    for (const ns::Value& v : change.get("drop").array()) {
      auto it = at.find(std::string_view(v.stringValue()));
      if (it == at.end()) continue;
      // Marked through the iterator before that is erased. If a later record puts the same
      // identifier again, it is no longer found and is added at the end as a new asset.
      gone[*it] = true;
      at.erase(it);
    }
    // A record holds the whole album list or none at all, so the latest list simply takes the
    // place of the one before.
    if (change.get("albums").isArray()) index.albums = albumsFrom(change.get("albums").array());
  }
  std::size_t left = 0;
  for (std::size_t i = 0; i < index.assets.size(); ++i) {
    if (gone[i]) continue;
    if (left != i) index.assets[left] = std::move(index.assets[i]);
    ++left;
  }
  index.assets.resize(left);
  return true;
}

void PhotoLibrary::keep(Index index) const {
  auto made = std::make_shared<Kept>();
  made->path = libraryFolder() + "/" + kIndexName;
  made->identity = identityOf(made->path);
  made->journalIdentity = identityOf(libraryFolder() + "/" + kJournalName);
  // Moved into the Index that the lookups of made already point to. They are still empty here and
  // are filled by reindex() once live and liveCount are set.
  made->index = std::move(index);
  made->index.assets.shrink_to_fit();
  made->index.names.shrink_to_fit();
  made->live.assign(made->index.assets.size(), true);
  made->liveCount = made->index.assets.size();
  made->reindex();
  kept_ = std::move(made);
}

// Gives the index as it stands on disk, from memory where it can. Callers hold mutex_, since this
// may replace kept_ and raises indexReads_.
std::shared_ptr<PhotoLibrary::Kept> PhotoLibrary::kept() const {
  const std::string folder = libraryFolder();
  const std::string path = folder + "/" + kIndexName;
  const std::string journal = folder + "/" + kJournalName;
  const FileIdentity now = identityOf(path);
  // The path counts as well as the two identities, so a library in another folder is not taken for
  // this one.
  if (kept_ && kept_->path == path && kept_->identity == now && kept_->journalIdentity == identityOf(journal))
    return kept_;
  ++indexReads_;
  Index index;
  bool torn = false;
  const bool read = readIndexFile(path, index) && readJournalFile(journal, index, torn);
  // If either file could not be read, an empty index is kept and marked unreadable. Its file
  // identities are kept too, so the files are tried again once one of them changes, not at each
  // call.
  keep(read ? std::move(index) : Index{});
  kept_->unreadable = !read;
  kept_->journalTorn = torn;
  return kept_;
}

std::uint64_t PhotoLibrary::indexReadCount() const {
  std::lock_guard lock(mutex_);
  return indexReads_;
}

std::uint64_t PhotoLibrary::assetRecordsWritten() const {
  std::lock_guard lock(mutex_);
  return recordsWritten_;
}

namespace {

// A value's XML as it stands inside a property list's root element, and
// what comes before and after it; nothing when it has no property-list form.
struct XMLPieces {
  std::string head, inner, tail;
};
// Has the value written as a complete XML property list and cuts it into the part up to and
// including the opening plist tag, the value itself, and the closing tag with what follows.
std::optional<XMLPieces> xmlPieces(const ns::Value& value) {
  auto data = ns::PropertyList::dataWithPropertyList_format(value, ns::PropertyListFormat::XML);
  if (!data) return std::nullopt;
  const std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
  std::size_t open = text.find("<plist");
  // The opening tag carries attributes, so its end is searched for from where it starts.
  open = open == std::string_view::npos ? open : text.find('>', open);
  const std::size_t close = text.rfind("</plist>");
  if (open == std::string_view::npos || close == std::string_view::npos || close <= open) return std::nullopt;
  // Steps past the bracket and one newline, so that the inner part begins with the value and the
  // newline goes with the head.
  ++open;
  if (open < text.size() && text[open] == '\n') ++open;
  return XMLPieces{std::string(text.substr(0, open)), std::string(text.substr(open, close - open)),
                   std::string(text.substr(close))};
}

}  // namespace

// Changes nothing in k: deleted assets are left out of the text but keep their places until
// store() calls compact().
bool PhotoLibrary::writeIndex(const Kept& k) const {
  // Put together a record at a time, each in the form the property list
  // gives it, so that no second copy of the library is held: the file is
  // the one property list it always was.
  auto generation = xmlPieces(ns::Value(k.index.generation));
  auto albums = xmlPieces(ns::Value(albumRecords(k.index.albums)));
  // Head and tail of the file are borrowed from the generation's own property list, so without it
  // there is no frame to write in.
  if (!generation || !albums) return false;
  std::string text = generation->head + "<dict>\n<key>assets</key>\n<array>\n";
  std::uint64_t records = 0;
  for (std::size_t i = 0; i < k.index.assets.size(); ++i) {
    if (!k.live[i]) continue;
    auto record = xmlPieces(ns::Value(assetRecord(k.index.assetAt(i))));
    // One asset that cannot be expressed gives up the whole writing, before the file on disk is
    // touched.
    if (!record) return false;
    text += record->inner;
    ++records;
  }
  text += "</array>\n<key>albums</key>\n" + albums->inner + "<key>generation</key>\n" + generation->inner +
          "</dict>\n" + generation->tail;
  recordsWritten_ += records;
  return ns::File::writeAtomically(libraryFolder() + "/" + kIndexName, std::string_view(text));
}

// Puts a change already made in k on disk, as one appended record or by writing the index whole.
// On false the caller must take the change back from k; on true k may have been compacted, so
// positions noted earlier no longer hold.
bool PhotoLibrary::store(Kept& k, const std::vector<std::string>& touched, const std::vector<std::string>& droppedIds,
                         bool albumsChanged) const {
  const std::string journal = libraryFolder() + "/" + kJournalName;
  ns::Array put, drop;
  std::unordered_set<std::string> inRecord;
  for (const std::string& id : touched) {
    const auto at = k.positionOf(id);
    // An asset touched several times is recorded once, in its final state. One added and deleted
    // within the same request is no longer found, and appears only among the drops, which a reader
    // passes over.
    if (at && inRecord.insert(id).second) put.push_back(ns::Value(assetRecord(k.index.assetAt(*at))));
  }
  for (const std::string& id : droppedIds) drop.push_back(ns::Value(id));
  // Counted before put is moved into the dictionary.
  const std::size_t records = put.size();
  ns::Dictionary change{{"put", std::move(put)}, {"drop", std::move(drop)}, {"generation", k.index.generation}};
  if (albumsChanged) change.set("albums", albumRecords(k.index.albums));
  auto record = ns::PropertyList::dataWithPropertyList_format(ns::Value(change), ns::PropertyListFormat::XML);
  const std::uint64_t indexBytes = k.identity.exists ? static_cast<std::uint64_t>(k.identity.size) : 0;
  const std::uint64_t journalBytes = k.journalIdentity.exists ? static_cast<std::uint64_t>(k.journalIdentity.size) : 0;
  // Written whole when there is no index to build on, when the changes end in a torn record that
  // readers would stop at, or when the changes would outgrow the index. With a 100 KiB index the
  // bound is 256 KiB, so 250 KiB of changes and a 10 KiB record bring it on; with a 20 MiB index
  // the changes may reach 20 MiB.
  const bool whole = !record || k.journalTorn || !k.identity.exists ||
                     journalBytes + record->size() > std::max(kJournalFloor, indexBytes);
  if (!whole) {
    if (!appendRecord(journal, *record)) return false;
    recordsWritten_ += records;
    // Taken again after our own write, or the next kept() would see a changed file and read the
    // library anew.
    k.journalIdentity = identityOf(journal);
    return true;
  }
  // Written whole, the index holds every change: those recorded before it
  // are passed over from now on, so the changes file may go, or stay.
  ++k.index.generation;
  // The number is raised before writing because it is part of the file. If generation 4 becomes 5,
  // records marked 4 are passed over from then on; if the writing fails, it goes back to 4 so that
  // those records still count.
  if (!writeIndex(k)) {
    --k.index.generation;
    return false;
  }
  std::error_code ec;
  // Only after the new index is in place, as until then the changes exist nowhere else. The error
  // code keeps a failed removal from throwing, and it is not looked at.
  std::filesystem::remove(journal, ec);
  k.identity = identityOf(k.path);
  k.journalIdentity = identityOf(journal);
  k.journalTorn = false;
  // Allowed only now that nothing can fail any more: an undo goes by positions, and this moves
  // them.
  k.compact();
  return true;
}

// Carries out all the steps or none. New files are written first, then the index, and files of
// deleted assets go last, so a stop in between leaves files that no asset names rather than assets
// without files.
ns::ErrorPtr PhotoLibrary::apply(const ChangeRequest& request) {
  std::lock_guard lock(mutex_);
  auto files = ns::FileManager::defaultManager();
  const std::string folder = libraryFolder();
  if (!files->createDirectoryAtPath_withIntermediateDirectories_attributes_error(folder, true))
    return failure(error::writeFailed, "the photo library folder cannot be made");

  const auto held = kept();
  Kept& k = *held;
  // An index in memory that stands for an unreadable file is empty, and storing it would replace
  // what the file holds.
  if (k.unreadable) return failure(error::writeFailed, "the photo library index cannot be read");
  // The change is made on the kept index in place, each step noted so that
  // a change that fails is taken back: a change costs what it changes.
  struct Undo {
    enum class Kind { Added, Changed, Dropped } kind;
    std::size_t at = 0;
    // Filled for Changed only. Added needs no more than the order of the steps, and Dropped leaves
    // the asset's data in place.
    Asset before;
  };
  std::vector<Undo> undoes;
  std::optional<std::vector<AssetCollection>> albumsBefore;
  // What the change touched, for its record among the changes.
  std::vector<std::string> touched, droppedIds;
  std::vector<std::string> written;  // removed again when the change fails
  std::vector<std::string> dropped;  // removed once the index no longer names them
  auto undo = [&](ns::ErrorPtr e) {
    // Taken back from the last step to the first. Only so is the asset that removeLast() takes
    // away the one added, and an asset added and then dropped is revived before it is removed.
    for (auto u = undoes.rbegin(); u != undoes.rend(); ++u) {
      switch (u->kind) {
        case Undo::Kind::Added: k.removeLast(); break;
        case Undo::Kind::Changed: k.replace(u->at, std::move(u->before)); break;
        case Undo::Kind::Dropped: k.revive(u->at); break;
      }
    }
    if (albumsBefore) k.index.albums = std::move(*albumsBefore);
    for (const std::string& path : written) files->removeItemAtPath_error(path);
    return e;
  };
  auto changeAlbums = [&] {
    // The list is copied once, before the first step that alters it, so the copy is the state
    // before the request. That there is a copy also tells store() to record the albums.
    if (!albumsBefore) albumsBefore = k.index.albums;
  };
  auto added = [&](Asset a) {
    touched.push_back(a.localIdentifier);
    k.add(std::move(a));
    undoes.push_back({Undo::Kind::Added, 0, {}});
  };
  auto addAsset = [&](const std::string& id, AssetMediaType type, const ns::Data& bytes, const std::string& ext,
                      int width, int height) -> ns::ErrorPtr {
    Asset a;
    a.localIdentifier = id;
    a.mediaType = type;
    a.creationDate = ns::Date::date();
    a.fileName = ns::UUID().UUIDString() + "." + ext;
    a.path = folder + "/" + a.fileName;
    a.pixelWidth = width;
    a.pixelHeight = height;
    if (!files->createFileAtPath_contents_attributes(a.path, bytes))
      return failure(error::writeFailed, "the asset could not be written");
    // Noted as soon as the file exists, so that a failure in any later step removes it.
    written.push_back(a.path);
    added(std::move(a));
    return nullptr;
  };
  auto album = [&](const std::string& id) -> AssetCollection* {
    // Searches the list as the request has changed it so far, so an album made by an earlier step
    // is found. The pointer holds only until the list next grows.
    for (AssetCollection& c : k.index.albums)
      if (c.localIdentifier == id) return &c;
    return nullptr;
  };

  for (const auto& step : request.steps()) {
    using Kind = ChangeRequest::Step::Kind;
    ns::ErrorPtr e;
    switch (step->kind) {
      case Kind::ImageObject: {
        if (!step->image) return undo(failure(error::unsupportedFormat, "no picture"));
        // PNG keeps transparency, which JPEG has no place for. A picture without alpha is stored
        // as JPEG at 0.9.
        const bool png = step->image->hasAlpha();
        ns::Data bytes = png ? step->image->PNGRepresentation() : step->image->JPEGRepresentation(0.9);
        if (bytes.empty()) return undo(failure(error::unsupportedFormat, "the picture cannot be encoded"));
        e = addAsset(step->identifier, AssetMediaType::Image, bytes, png ? "png" : "jpg", step->image->pixelWidth(),
                     step->image->pixelHeight());
        break;
      }
      case Kind::ImageFile: {
        auto bytes = files->contentsAtPath(step->path);
        if (!bytes) return undo(failure(error::resourceMissing, "the picture file is missing"));
        // Decoded only to see that it is a picture and to learn its size. The bytes stored are
        // those of the file, not encoded again.
        auto image = ui::Image::imageWithData(*bytes);
        if (!image) return undo(failure(error::unsupportedFormat, "the file is not a picture the library keeps"));
        e = addAsset(step->identifier, AssetMediaType::Image, *bytes, isPNG(*bytes) ? "png" : "jpg",
                     image->pixelWidth(), image->pixelHeight());
        break;
      }
      case Kind::VideoFile: {
        bool isFolder = false;
        // A folder can bear a video's extension too, so it is ruled out here, ahead of the check
        // that goes by extension alone.
        if (!files->fileExistsAtPath_isDirectory(step->path, &isFolder) || isFolder)
          return undo(failure(error::resourceMissing, "the video file is missing"));
        if (!VideoAtPathIsCompatibleWithSavedPhotosAlbum(step->path))
          return undo(failure(error::unsupportedFormat, "the file is not a video the library keeps"));
        auto bytes = files->contentsAtPath(step->path);
        if (!bytes) return undo(failure(error::resourceMissing, "the video file cannot be read"));
        // The video itself is not looked into, so width and height are stored as 0; a
        // setProperties_forAsset() step can set them.
        e = addAsset(step->identifier, AssetMediaType::Video, *bytes, lowerExtension(step->path), 0, 0);
        break;
      }
      case Kind::Resources: {
        if (step->files.empty()) return undo(failure(error::resourceMissing, "an asset needs a file"));
        Asset a;
        a.localIdentifier = step->identifier;
        a.mediaType = step->mediaType;
        a.mediaSubtypes = step->mediaSubtypes;
        a.creationDate = ns::Date::date();
        // Each source is copied under a new name, so two sources with the same name do not
        // collide. If the third copy fails, the first two are already in written and are removed.
        for (const auto& [kind, source] : step->files) {
          AssetResource r;
          r.type = kind;
          r.fileName = ns::UUID().UUIDString() + "." + lowerExtension(source);
          r.path = folder + "/" + r.fileName;
          r.assetLocalIdentifier = a.localIdentifier;
          if (!ns::File::copyRangeAtomically(source, 0, UINT64_MAX, r.path))
            return undo(failure(error::resourceMissing, "a resource file is missing"));
          written.push_back(r.path);
          a.resources.push_back(std::move(r));
        }
        a.fileName = a.resources.front().fileName;
        a.path = a.resources.front().path;
        added(std::move(a));
        break;
      }
      case Kind::Album: {
        changeAlbums();
        AssetCollection made;
        made.localIdentifier = step->identifier;
        made.localizedTitle = step->title;
        k.index.albums.push_back(std::move(made));
        break;
      }
      case Kind::Properties: {
        const auto at = k.positionOf(step->identifier);
        if (!at) return undo(failure(error::unknownIdentifier, "no such asset"));
        // Starts from the asset as it is, so properties that were not given keep their values.
        Asset changed = k.index.assetAt(*at);
        const AssetProperties& p = step->properties;
        if (p.creationDate) changed.creationDate = *p.creationDate;
        if (p.duration) changed.duration = *p.duration;
        if (p.pixelWidth) changed.pixelWidth = *p.pixelWidth;
        if (p.pixelHeight) changed.pixelHeight = *p.pixelHeight;
        if (p.cloudOnly) changed.cloudOnly = *p.cloudOnly;
        // Noted before the replacement, with a second copy of the asset as it was.
        undoes.push_back({Undo::Kind::Changed, *at, k.index.assetAt(*at)});
        k.replace(*at, std::move(changed));
        touched.push_back(step->identifier);
        break;
      }
      case Kind::AddToAlbum: {
        AssetCollection* c = album(step->identifier);
        if (!c) return undo(failure(error::unknownIdentifier, "no such album"));
        // All identifiers are checked before the album is touched, so an unknown one stops the
        // step before it alters anything.
        for (const std::string& id : step->identifiers)
          if (!k.positionOf(id)) return undo(failure(error::unknownIdentifier, "no such asset"));
        const std::size_t which = static_cast<std::size_t>(c - k.index.albums.data());
        changeAlbums();
        AssetCollection& into = k.index.albums[which];
        // Searched again for each identifier, so one given twice in the same step goes in once.
        for (const std::string& id : step->identifiers)
          if (std::find(into.assetIdentifiers.begin(), into.assetIdentifiers.end(), id) == into.assetIdentifiers.end())
            into.assetIdentifiers.push_back(id);
        break;
      }
      case Kind::Delete:
        for (const std::string& id : step->identifiers) {
          // Where identifiers are unique, one listed twice fails the second time, since the first
          // drop took it out of the lookups, and the whole request is taken back.
          const auto at = k.positionOf(id);
          if (!at) return undo(failure(error::unknownIdentifier, "no such asset"));
          const Asset gone = k.index.handedOut(*at, folder);
          dropped.push_back(gone.path);
          // The asset's own file is usually among its resources as well; it is noted once.
          for (const AssetResource& r : gone.resources)
            if (r.path != gone.path) dropped.push_back(r.path);
          k.drop(*at);
          undoes.push_back({Undo::Kind::Dropped, *at, {}});
          droppedIds.push_back(id);
          // The identifier is taken out of each album that has it, so that no album goes on naming
          // a deleted asset. Albums without it are passed over, which also keeps the list from
          // counting as changed when no album held the asset.
          for (AssetCollection& c : k.index.albums) {
            if (std::find(c.assetIdentifiers.begin(), c.assetIdentifiers.end(), id) == c.assetIdentifiers.end())
              continue;
            const std::size_t which = static_cast<std::size_t>(&c - k.index.albums.data());
            changeAlbums();
            std::erase(k.index.albums[which].assetIdentifiers, id);
          }
        }
        break;
    }
    if (e) return undo(e);
  }
  // The last point at which the request can fail. Past it the undo notes are of no use.
  if (!store(k, touched, droppedIds, albumsBefore.has_value()))
    return undo(failure(error::writeFailed, "the photo library index cannot be written"));
  for (const std::string& path : dropped) files->removeItemAtPath_error(path);
  return nullptr;
}

void PhotoLibrary::performChanges_completionHandler(ChangeBlock changes, ChangeCompletion completion) {
  auto self = sharedPhotoLibrary();
  // The queue is serial, so requests are applied one after another in the order they were handed
  // in. The block, the writing and the completion all run there, not on the caller's thread.
  queue_->async([self, changes = std::move(changes), completion = std::move(completion)] {
    ns::ErrorPtr e;
    AuthorizationStatus status = askIfNeeded();
    // Limited access allows changes just as full access does. Otherwise the change block is not
    // called at all.
    if (status != AuthorizationStatus::Authorized && status != AuthorizationStatus::Limited) {
      e = failure(error::accessDenied, "the user has not allowed access to the photo library");
    } else {
      ChangeRequest request;
      if (changes) changes(request);
      e = self->apply(request);
    }
    if (completion) completion(!e, e);
  });
}

bool PhotoLibrary::performChangesAndWait_error(ChangeBlock changes, ns::ErrorPtr* error) {
  // Shared with the completion, so that the semaphore and the result last until the one on the
  // queue has finished with them.
  auto done = std::make_shared<ns::Semaphore>(0);
  auto result = std::make_shared<ns::ErrorPtr>();
  performChanges_completionHandler(std::move(changes), [done, result](bool, ns::ErrorPtr e) {
    *result = std::move(e);
    done->signal();
  });
  // Blocks until the queue has run the request. It must not be called from the library's own
  // queue, such as from a change block or completion handler, for the queue would then wait for
  // itself.
  done->wait();
  if (error) *error = *result;
  return !*result;
}

std::vector<Asset> PhotoLibrary::fetchAllAssets() const {
  std::lock_guard lock(mutex_);
  const auto k = kept();
  std::vector<Asset> assets;
  assets.reserve(k->oldestFirst.size());
  const std::string folder = libraryFolder();
  for (const auto& [date, i] : k->oldestFirst) assets.push_back(k->index.handedOut(i, folder));
  return assets;
}

std::vector<Asset> PhotoLibrary::fetchAssetsWithMediaType(AssetMediaType type) const {
  std::lock_guard lock(mutex_);
  const auto k = kept();
  std::vector<Asset> assets;
  const std::string folder = libraryFolder();
  for (const auto& [date, i] : k->oldestFirst)
    if (k->index.assets[i].type == type) assets.push_back(k->index.handedOut(i, folder));
  return assets;
}

// Goes through the assets oldest first in chunks, so that neither the lock nor copies of the whole
// library are held throughout. An asset added meanwhile with a date before the point reached is
// not visited.
void PhotoLibrary::enumerateAssetsWithMediaType(AssetMediaType type,
                                                const std::function<void(const Asset&)>& each) const {
  constexpr std::size_t kCopiedAtOnce = 256;
  std::optional<std::pair<double, std::size_t>> last;
  for (bool more = true; more;) {
    std::vector<Asset> chunk;
    {
      std::lock_guard lock(mutex_);
      const auto k = kept();
      const std::string folder = libraryFolder();
      // Goes on just behind the last entry looked at, by date and then position, so that of
      // several assets with one date those still to come are not skipped. An iterator could not be
      // carried over, as the set may change while the lock is free.
      auto it = last ? k->oldestFirst.upper_bound(*last) : k->oldestFirst.begin();
      // Assets of other types count towards the 256 too, which bounds the time under the lock.
      // With 600 assets the rounds look at 256, 256 and 88, and a chunk may be empty though more
      // follow.
      for (std::size_t looked = 0; it != k->oldestFirst.end() && looked < kCopiedAtOnce; ++it, ++looked) {
        last = *it;
        if (k->index.assets[it->second].type == type) chunk.push_back(k->index.handedOut(it->second, folder));
      }
      more = it != k->oldestFirst.end();
    }
    // Called with the lock released, so each may itself call the library.
    for (const Asset& a : chunk) each(a);
  }
}

std::optional<Asset> PhotoLibrary::assetWithLocalIdentifier(const std::string& identifier) const {
  std::lock_guard lock(mutex_);
  const auto k = kept();
  if (const auto at = k->positionOf(identifier)) return k->index.handedOut(*at, libraryFolder());
  return std::nullopt;
}

std::optional<Asset> PhotoLibrary::assetWithIdentifierPiece(const std::string& piece) const {
  std::lock_guard lock(mutex_);
  const auto k = kept();
  // With several live assets under one piece, this is the oldest of them. A piece no live asset
  // has gives nothing.
  auto it = k->byPiece.find(std::string_view(piece));
  if (it == k->byPiece.end()) return std::nullopt;
  return k->index.handedOut(*it, libraryFolder());
}

std::vector<AssetCollection> PhotoLibrary::fetchAssetCollections() const {
  std::lock_guard lock(mutex_);
  return kept()->index.albums;
}

std::vector<Asset> PhotoLibrary::fetchAssetsInAssetCollection(const std::string& collectionIdentifier) const {
  std::lock_guard lock(mutex_);
  const auto k = kept();
  std::vector<Asset> found;
  for (const AssetCollection& c : k->index.albums) {
    if (c.localIdentifier != collectionIdentifier) continue;
    // Assets come in the album's own order, not by date, and an identifier the library no longer
    // has is passed over.
    for (const std::string& id : c.assetIdentifiers)
      if (const auto at = k->positionOf(id)) found.push_back(k->index.handedOut(*at, libraryFolder()));
  }
  return found;
}

// ------------------------------------------------------------------ one-call saves

void ImageWriteToSavedPhotosAlbum(const std::shared_ptr<ui::Image>& image,
                                  std::function<void(ns::ErrorPtr)> completion) {
  PhotoLibrary::sharedPhotoLibrary()->performChanges_completionHandler(
      [image](ChangeRequest& r) { r.creationRequestForAssetFromImage(image); },
      [completion = std::move(completion)](bool, ns::ErrorPtr e) {
        // Called on the library's queue; the error is null when the picture was saved.
        if (completion) completion(std::move(e));
      });
}

void SaveVideoAtPathToSavedPhotosAlbum(const std::string& path, std::function<void(ns::ErrorPtr)> completion) {
  PhotoLibrary::sharedPhotoLibrary()->performChanges_completionHandler(
      [path](ChangeRequest& r) { r.creationRequestForAssetFromVideoAtFileURL(path); },
      [completion = std::move(completion)](bool, ns::ErrorPtr e) {
        if (completion) completion(std::move(e));
      });
}

bool VideoAtPathIsCompatibleWithSavedPhotosAlbum(const std::string& path) {
  static const char* const kKinds[] = {"mp4", "mov", "m4v", "3gp"};
  // Goes by the extension alone, whatever its case, without opening the file: "Clip.MOV" passes,
  // and so would a path where nothing exists. apply() therefore checks for the file separately.
  const std::string ext = lowerExtension(path);
  return std::any_of(std::begin(kKinds), std::end(kKinds), [&](const char* k) { return ext == k; });
}

}  // namespace ph
