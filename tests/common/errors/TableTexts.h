// The texts an error table can show: its errors' names, its rows' fixed
// messages and its clauses' titles, buttons and fixed messages (alerts and
// notices alike).
#pragma once

#include <set>
#include <string>

#include "common/errors/ErrorMapping.h"

inline std::set<std::string> errorTableTexts(const ErrorTable& table) {
  std::set<std::string> texts = {table.connectionFailedName, table.errorName};
  auto addText = [&texts](const TextSpec& spec) {
    if (spec.source == TextSpec::Source::Fixed) texts.insert(spec.key);
  };
  for (const ErrcodeRow& row : table.rows) addText(row.message);
  addText(table.otherCodes.message);
  auto reactions = table.reactions;
  reactions.push_back(table.otherException);
  for (const ReactionRow& r : reactions) {
    if (r.show == Presentation::Nothing) continue;
    addText(r.message);
    if (r.show != Presentation::Alert) continue;
    texts.insert(r.title);
    texts.insert(r.cancelButton);
    if (r.otherButton) texts.insert(*r.otherButton);
  }
  return texts;
}
