// The node that stands for a whole document type in the document tree: a
// DocRelation "/" whose detail's root-folder detail has the type. Both
// generations' documents tabs open on the personal type's node.
#pragma once

#include <cstdint>
#include <memory>

class DocRelation;
namespace cd {
class ManagedObjectContext;
}

// The first row of "FETCH_GET_ROOT" for the type on the context; when there
// is none a new node is inserted there (not saved: the next save keeps it).
// Null without a context.
std::shared_ptr<DocRelation> virtualRootOfType(const std::shared_ptr<cd::ManagedObjectContext>& context,
                                               std::int64_t docType);
