// Bringing the document tree in line with what the server says: a folder
// listing, the library list (top level), a recycle-bin level, search hits
// and finished uploads. Both generations' stores are thin over it; each
// passes its own tree context, sign-in state and download-list hook.
//
// What a merge keeps: every node that has a download, upload, recent-file,
// preview or thumbnail record ("protected") is only ever detached, never
// deleted, and a kept node's local state (cached copy, download state,
// favourite, view mode, records, children) is left as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace cd {
class ManagedObject;
class ManagedObjectContext;
}  // namespace cd
namespace ui {
class AttributedString;
}
class DocRelation;
class DocDetail;
class DocRecycle;
class DocUpload;
class DocPhotoAutoUpload;

class TreeMerge {
 public:
  using Records = std::vector<std::shared_ptr<cd::ManagedObject>>;

  // Where the two generations' merges differ; each store passes its own.
  // The rest (level names, placeholder levels, the size rule, library roots
  // by type number) is one rule for both.
  struct Rules {
    // Nothing is merged while signed out (new); the old store merges what
    // arrives.
    bool onlyWhileSignedIn = true;
    // The custom libraries' administrator order ("displayorder") is kept
    // (new only).
    bool keepsDisplayorder = true;
    // A level found by id outside the old list and without a parent: at
    // level 0 it joins the library root of its type (old), as a made or
    // kept level does; the new store leaves it without one.
    bool foundFirstLevelJoinsLibraryRoot = false;
    // A node made for a library-list level (new) or for a folder entry
    // (old) takes the download, upload, recent and preview records of its id.
    bool madeLevelTakesRecords = true;
    bool madeFolderEntryTakesRecords = false;
    // A folder made above a search hit at the deepest level takes the hit's
    // size (old); otherwise every made folder is -1.
    bool deepestAncestorTakesHitSize = false;
    // A folder listing's row whose id is no child of the listed folder, and
    // a repeat of an id listed before, are left out (old): neither may
    // rewrite an entry elsewhere or the one listed first.
    bool listsOnlyOwnChildren = false;

    static Rules newGeneration() { return Rules{}; }
    static Rules oldGeneration();
  };

  // The store a merge works on.
  struct Tree {
    // The tree's main context.
    std::shared_ptr<cd::ManagedObjectContext> context;
    // Read when the merge starts: a listing that arrives after sign-out
    // changes nothing.
    bool signedIn = false;
    // Called when a rename reached a download record, so that the download
    // list shows the new name.
    std::function<void()> downloadListChanged;
    Rules rules = Rules::newGeneration();
  };

  // A node that has a download, upload, recent-file, preview or thumbnail
  // record.
  static bool isProtected(const DocRelation& relation);

  // Whether a listed name has more characters (UTF-16 units) than the
  // longest cache path the device keeps. Names the device refuses only on
  // opening (256 units and more) are not. Read no further than the cap, so
  // a name of any length costs the same.
  static bool isOverlongName(const ns::Value& name);
  // The name as the tree keeps and shows it: a name of more characters
  // than any path the device keeps is cut to that many characters, not
  // bytes, its extension kept, a "…" where it was cut; any other name as
  // listed.
  static std::optional<std::string> shownNameOf(const ns::Value& name);

  // A folder's listing (entries of "dirs" then "files"). `oldChildren` are
  // the folder's current children; the matched ones are taken out of it.
  // Children no longer listed are deleted when `deleteOld` is set and they
  // are not protected, otherwise detached. One save at the end. An entry
  // whose name is longer than any path the device keeps (isOverlongName)
  // keeps its row, the name cut (shownNameOf); one without an id is left
  // out.
  static void mergeFolderListing(const Tree& tree, const ns::Array& entries, const std::shared_ptr<DocRelation>& folder,
                                 Records& oldChildren, bool deleteOld);
  // The same, freeing each entry once it is in the tree: a large folder's
  // listing never stands beside all of its records.
  static void mergeFolderListing(const Tree& tree, ns::Array&& entries, const std::shared_ptr<DocRelation>& folder,
                                 Records& oldChildren, bool deleteOld);
  // The same, the entries coming a slice at a time: `slices` hands each
  // slice, in the listing's order, to the function it is given, which frees
  // its entries once merged. The slices merge as the whole listing would; a
  // large folder's listing never stands whole beside its records.
  using Slices = std::function<void(const std::function<void(ns::Array&&)>&)>;
  static void mergeFolderListing(const Tree& tree, const Slices& slices, const std::shared_ptr<DocRelation>& folder,
                                 Records& oldChildren, bool deleteOld);
  // The library list, or a group placeholder's part of it (`screen` is a
  // library root "/" or a placeholder). Multi-level ids make their levels
  // (placeholders where the listing lacks them) under the library root of
  // the entry's type, made when missing. Nodes of `oldNodes` no longer
  // listed are handled as above, except library roots and the nodes on the
  // way to `screen`, which stay as they are.
  static void mergeTopLevelListing(const Tree& tree, const ns::Array& entries, const std::shared_ptr<DocRelation>& screen,
                                   Records& oldNodes, bool deleteOld);
  // A recycle-bin level: the listing's rows in listing order, updated or
  // made; rows not listed are deleted when `deleteOld` is set (a later page
  // of a folder passes it clear so the earlier pages stay).
  static std::vector<std::shared_ptr<DocRecycle>> mergeRecycleListing(const Tree& tree, const ns::Array& entries,
                                                                     bool isRoot,
                                                                     const std::shared_ptr<DocRecycle>& parent,
                                                                     Records& oldRows, bool deleteOld);

  // ---- search hits
  // The hit's node: an existing one keeps its name, size and parent and gets
  // the hit's search detail; a new one has no parent. Nothing is saved.
  static std::shared_ptr<DocRelation> updateSearchRecord(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                         const ns::Dictionary& hit);
  // Makes the folders above a hit from its parent path (existing ones keep
  // their parent), hangs the hit under the last and saves.
  static void updateSearchDocRelationFromDocRelation(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                     const std::shared_ptr<DocRelation>& relation,
                                                     const Rules& rules = Rules::newGeneration());
  // A fresh hit's name, editor, time, size and search detail copied into the
  // node kept for the same entry; returns that node.
  static std::shared_ptr<DocRelation> getNewDocRelation_FromOldDocRealtion(const std::shared_ptr<DocRelation>& fresh,
                                                                          const std::shared_ptr<DocRelation>& kept);
  // The visible text without "<em>" and "</em>", each marked span red.
  static ui::AttributedString getAttributedStringFromString(const std::string& text);

  // ---- finished uploads
  // A detail filled from a metadata answer ("name", "rev", "size",
  // "client_mtime", "modified"; a missing "modified" stays missing).
  static std::shared_ptr<DocDetail> insertDetailFromMetadata(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                            const ns::Dictionary& metadata);

 private:
  // The merges' work, on the context's queue.
  // A slice of entries, and where to free them once merged (or nothing).
  using SliceTaker = std::function<void(const ns::Array& entries, ns::Array* freed)>;
  static void mergeFolderListingInSlices(const Tree& tree, const std::function<void(const SliceTaker&)>& slices,
                                         const std::shared_ptr<DocRelation>& folder, Records& oldChildren,
                                         bool deleteOld);
  static void mergeFolderListingHere(const Tree& tree, const std::function<void(const SliceTaker&)>& slices,
                                     const std::shared_ptr<DocRelation>& folder, Records& oldChildren, bool deleteOld);
  static void mergeTopLevelListingHere(const Tree& tree, const ns::Array& entries,
                                       const std::shared_ptr<DocRelation>& screen, Records& oldNodes, bool deleteOld);
};
