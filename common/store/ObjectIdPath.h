// Document ids as the server writes them ("gns://" followed by the object
// ids of the library and each folder down to the entry, joined by "/") and
// their plain path form ("/" followed by the same object ids). Both
// generations' id operators are thin over these.
#pragma once

#include <string>
#include <string_view>

namespace ObjectIdPath {

// "gns://A/B" → "/A/B". A leading "gns:" goes, then every leading "/";
// "" gives "/".
std::string gnsWithNoPrefix(std::string_view text);
// "/A/B", "//A/B" or "A/B" → "gns://A/B"; "" gives "gns://".
std::string stringWithGNSPrefix(std::string_view text);
// The entry's own object id: the last path component, a trailing "/"
// ignored ("gns://A/B" → "B"; "/" stays "/", "" stays "").
std::string objectId(std::string_view text);

}  // namespace ObjectIdPath
