// Reading the document tree as the screens show it: named fetch templates on
// a context, the name-or-time order of a folder's rows, the custom
// libraries' administrator order, and the ordered contents of a folder, a
// group placeholder or the library list. Both generations' stores are thin
// over it; the caller gives the context and the signed-in flag of its own
// store.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace cd {
class ManagedObject;
class ManagedObjectContext;
}  // namespace cd
class DocRelation;

class TreeFetch {
 public:
  using Records = std::vector<std::shared_ptr<cd::ManagedObject>>;
  using Relations = std::vector<std::shared_ptr<DocRelation>>;

  // With variables the template is filled with them, without it is used as
  // it is; runs inside the context's perform-and-wait. An unknown template,
  // an unset variable or a store that is not open give an empty list.
  static Records runTemplate(const std::shared_ptr<cd::ManagedObjectContext>& context, std::string_view name,
                             const std::optional<ns::Dictionary>& variables);
  // The same on the calling thread, for work that already holds the
  // context (its lock, or a block of its own queue).
  static Records runTemplateInPlace(const std::shared_ptr<cd::ManagedObjectContext>& context, std::string_view name,
                                    const std::optional<ns::Dictionary>& variables);
  // How many records the template (without variables) gives, counted by the
  // store without reading them; 0 for an unknown template. Inside the
  // context's perform-and-wait.
  static std::size_t countTemplate(const std::shared_ptr<cd::ManagedObjectContext>& context, std::string_view name);
  // Runs on the private context; exactly one match (new) or the first of
  // any (old) comes back as the main context's record of it, anything else
  // as an empty list.
  enum class Single { OnlyMatch, FirstMatch };
  static Records runSingleTemplate(const std::shared_ptr<cd::ManagedObjectContext>& privateContext,
                                   const std::shared_ptr<cd::ManagedObjectContext>& mainContext, std::string_view name,
                                   const std::optional<ns::Dictionary>& variables, Single single = Single::OnlyMatch);
  // The records that are nodes of the tree, in order.
  static Relations relationsOf(const Records& records);
  static std::shared_ptr<DocRelation> firstRelation(const Records& records);

  // The user's choice ("sortMethod" of the user defaults): "1" by time.
  static bool isSortByTime();
  // Whether a comes before b: by time the later modification first (to the
  // second; no time counts as the earliest), otherwise by name in file-name
  // order ("file2" before "file10"), case-insensitive.
  static bool comesBefore(const DocRelation& a, const DocRelation& b, bool byTime);
  // Sorted by that order; rows the order cannot tell apart keep their order.
  static void sortByNameOrTime(Relations& relations);

  // Whether any relation has a library display order of 1 or more.
  static bool isUseDisplayorderForRootCustomFolder(const Relations& relations);
  // The ordered libraries (display order 1 and more, ascending) first, then
  // the rest by name or time.
  static Relations sortFetchResultFolderUseDisplayorder(const Relations& relations);

  // A folder screen's rows. `lists` are the outer list's row lists: one for
  // a folder or a group placeholder, one per group at the top level (with
  // `descriptors` beside them); the folders-only form given a relation
  // without an id has none.
  struct FolderContents {
    bool isTopLevel = false;
    std::vector<Relations> lists;
    std::vector<ns::Dictionary> descriptors;
    // Set when the custom libraries' display-order test ran.
    std::optional<bool> isUseDisplayorder;
  };
  enum class Rows { FoldersAndFiles, FoldersOnly };
  // Where the generations' folder screens differ.
  struct Rules {
    // Signed out, the folders-and-files form lists nothing (new); the old
    // store lists what it holds.
    bool onlyWhileSignedIn = true;
    // The custom libraries come in the administrator's order when one is
    // set (new only).
    bool customLibrariesByDisplayorder = true;
    // Two roots whose view type names differ are two groups (new); the old
    // store groups them by type and view alone.
    bool groupsToldByTypeName = true;

    static Rules newGeneration() { return Rules{}; }
    static Rules oldGeneration() { return Rules{false, false, false}; }
  };
  static FolderContents folderContents(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                       const std::shared_ptr<DocRelation>& relation, Rows rows, bool signedIn,
                                       const Rules& rules = Rules::newGeneration());

  // The library list's group descriptors in their order, each with its
  // "typeIndex" where the library type is known.
  static std::vector<ns::Dictionary> libraryGroups(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                                  const Rules& rules = Rules::newGeneration());
};
