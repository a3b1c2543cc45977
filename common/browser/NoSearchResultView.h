// The no-result view of both generations' search screens: a picture and a
// line in the upper half of the hits' table, made on first use and kept;
// and the steps those screens share around their hits.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DocRelation;
class DetailNavigationControllerCore;
namespace ui {
class Label;
class TableView;
class ViewController;
}  // namespace ui

namespace browser {

// Shows the view in the table (made in `view` when there is none: the
// picture "no-searchResult" a third of `width` wide above `text`), or hides
// and takes it out.
void setNoSearchResultShown(std::shared_ptr<ui::Label>& view, ui::TableView& table, double width,
                            const std::string& text, bool show);

// A deleted hit leaves the list and its row, wherever a search meanwhile
// has moved it; false when it is no longer listed.
bool removeDeletedHit(std::vector<std::shared_ptr<DocRelation>>& hits, const std::shared_ptr<ui::TableView>& table,
                      const std::shared_ptr<DocRelation>& deleted);

// The search screen's cancel: the keyboard goes and the screen is popped.
void leaveSearchScreen(ui::ViewController& screen);

// A typed link's preview: pushed over the search on a phone; on a pad it
// takes the detail side, once the side's player is closed (`closePlayer`)
// and the store holds the preview (`keep`). Nothing without a detail side.
void showLinkPreview(ui::ViewController& screen, const std::shared_ptr<ui::ViewController>& preview,
                     const std::function<void(DetailNavigationControllerCore&)>& closePlayer,
                     const std::function<void()>& keep);

}  // namespace browser
