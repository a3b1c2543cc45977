// The text keys the code hands to its lookups, read from the source: the
// literal keys of every lookup call, where a lookup is the store's or the
// package's own, or a function or lambda that hands one of its parameters to
// a lookup or keeps it in a key field (a field some lookup reads, like
// "titleKey" or a row's "title"); the literals kept in key fields
// (assignments, default values, brace tables of a struct with key fields);
// and named constants and local names bound to literals, followed to them.
// A lookup counts where it is seen: in its own file and in files that include
// its header; a free function of a source file is not reached as x.name().
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

struct CodeTextKeys {
  // Key -> the first file (relative to the source folder) that looks it up.
  std::map<std::string, std::string> keys;
  // The lookups found: name -> the positions of their key parameters.
  std::map<std::string, std::set<std::size_t>> lookups;
  std::set<std::string> keyFields;
};

// Reads every .cpp and .h under the folders of `sourceDir`.
CodeTextKeys readCodeTextKeys(const std::string& sourceDir, const std::vector<std::string>& folders);
