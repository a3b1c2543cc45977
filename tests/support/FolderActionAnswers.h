// The folder actions both browsers' suites answer with bodies that are no
// answer of the action (AnswerFaults.h): each row names the action's route
// and whether the server's "{}" is the action done.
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
};

inline void PrintTo(const FolderActionRow& row, std::ostream* os) { *os << row.name; }

inline const FolderActionRow kFolderActions[] = {
    {"Rename", FolderAct::Rename, "/file", "rename", false},
    {"DeleteOne", FolderAct::DeleteOne, "/file", "delete", true},
    {"DeleteSeveral", FolderAct::DeleteSeveral, "/file", "delete", true},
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
