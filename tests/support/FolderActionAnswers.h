// The folder actions both browsers' suites answer with bodies that are no
// answer of the action (AnswerFaults.h): each row names the action's route,
// whether the server's "{}" is the action done and whether an answer without
// one is silent.
#pragma once

#include <ostream>
#include <string>

#include "tests/support/AnswerFaults.h"
#include "tests/support/TestServer.h"

namespace corvane::test {

enum class FolderAct { Rename, DeleteOne, DeleteSeveral };

struct FolderActionRow {
  const char* name;
  FolderAct act;
  const char* resource;
  const char* method;
  // "{}" is what the server answers when the action is done.
  bool emptyObjectIsDone;
  // A 200 without a body, or a "{}" that is not the action done, gives
  // nothing back and tells nothing: the rename's dialog stays.
  bool withoutAnswerIsSilent;
};

// The action's failure is told for the fault: nothing is told for the done
// and the silent ones.
inline bool toldFor(const FolderActionRow& row, AnswerFault fault) {
  if (fault == AnswerFault::EmptyObject && row.emptyObjectIsDone) return false;
  return !(row.withoutAnswerIsSilent && (fault == AnswerFault::EmptyBody || fault == AnswerFault::EmptyObject));
}

inline void PrintTo(const FolderActionRow& row, std::ostream* os) { *os << row.name; }

inline const FolderActionRow kFolderActions[] = {
    {"Rename", FolderAct::Rename, "/file", "rename", false, true},
    {"DeleteOne", FolderAct::DeleteOne, "/file", "delete", true, false},
    {"DeleteSeveral", FolderAct::DeleteSeveral, "/file", "delete", true, false},
};

inline const AnswerFault kAnswersThatAreNone[] = {AnswerFault::EmptyBody, AnswerFault::EmptyObject,
                                                  AnswerFault::HtmlPage, AnswerFault::XmlError};

// The action's route on the file service answered with the fault.
inline void faultAction(TestServer& files, const FolderActionRow& row, AnswerFault fault) {
  for (const auto& route : files.routeRows())
    if (route.resource == row.resource && route.method == row.method) files.faultRoute(route, fault);
}

// "Rename_emptyobj".
inline std::string folderActionCaseName(const FolderActionRow& row, AnswerFault fault) {
  return std::string(row.name) + "_" + answerFaultRow(fault).stem;
}

}  // namespace corvane::test
