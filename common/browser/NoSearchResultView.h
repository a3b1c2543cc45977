// The no-result view of both generations' search screens: a picture and a
// line in the upper half of the hits' table, made on first use and kept.
#pragma once

#include <memory>
#include <string>

namespace ui {
class Label;
class TableView;
}  // namespace ui

namespace browser {

// Shows the view in the table (made in `view` when there is none: the
// picture "no-searchResult" a third of `width` wide above `text`), or hides
// and takes it out.
void setNoSearchResultShown(std::shared_ptr<ui::Label>& view, ui::TableView& table, double width,
                            const std::string& text, bool show);

}  // namespace browser
