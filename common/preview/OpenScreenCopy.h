// What both generations' document open screens decide alike: whether the
// downloaded copy of a document may be shown as it is, which documents the
// previewer is given, how many items it shows, and which downloads a close
// pauses.
#pragma once

#include <cstdint>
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

// The extension after the last "." of the last path component, lower-cased.
std::optional<std::string> lowerExtensionOf(const std::string& name);
// The previewer is given a document its name's kind supports, unless the
// name has an extension of a kind outside the previewer.
bool previewerTakes(const std::string& name, bool supportedKind, const std::optional<std::string>& kind);
// By its name or its cached copy's path the document is a PDF.
bool isPDFDocument(const std::string& name, const std::optional<std::string>& cachePath);
// An empty document shows nothing; otherwise its items, the placeholder
// when it has none.
std::int64_t previewItemCount(const DocRelation* relation, std::size_t items);
// The document's own download is paused on a close while it runs or waits
// for the network; the paused status it is given.
bool closePausesDownload(std::int64_t status);
inline constexpr std::int64_t kOpenDownloadPaused = 2;
