// What both generations' document open screens decide alike: whether the
// downloaded copy of a document may be shown as it is, and which kinds the
// previewer is not given.
#pragma once

#include <functional>
#include <optional>
#include <string>

class DocRelation;

// The generation's absolute path (a file URL text) of a cached copy's
// relative path.
using CachedCopyPath = std::function<std::optional<std::string>(const std::optional<std::string>& relative)>;

// A current copy: the record has a download whose cached file is on disk, it
// finished (status 5), it is of the document's revision, and it is the kind
// of copy the server now asks for.
bool cachedCopyIsCurrent(const DocRelation& relation, const CachedCopyPath& absolutePath);

// The file kinds the previewer is not handed even when their extension is
// in the file-type table.
bool isKindOutsidePreviewer(const std::optional<std::string>& kind);
