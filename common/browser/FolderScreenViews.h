// Views the folder screens of both generations make alike: the search
// field of their search strips and the no-network page.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Geometry.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"
#include "platform/uikit/View.h"

class MyDefineViewCore;
class SortChooseViewCore;

namespace browser {

// A list's search field, 30 high and inset 10 in a strip fieldWidth wide: the
// placeholder grey, or the platform's grey where systemGreyPlaceholder, and the
// magnifier on its left (inside a holder view where magnifierInHolder).
std::shared_ptr<ui::TextField> makeSearchField(double fieldWidth, const std::string& placeholder,
                                               bool systemGreyPlaceholder, bool magnifierInHolder,
                                               std::weak_ptr<ui::TextFieldDelegate> delegate);

// The empty page under a 44-high bar of a screen of these bounds: the network
// picture and the text below it. label, where given, receives the text's label.
std::shared_ptr<ui::View> makeEmptyView(const ui::Rect& bounds, const std::string& text,
                                        std::shared_ptr<ui::Label>* label = nullptr);

// What a folder screen that left the top closes 0.1 s later on the main
// queue: the more menu's pull-down (a menu it opened, or none) and the sort
// chooser, which is then no longer kept open.
void closeMenusAfterLeaving(std::shared_ptr<MyDefineViewCore> menu, std::shared_ptr<SortChooseViewCore> chooser);

// The more menu's pull-down, when it is open: it folds up in 0.1 s and
// goes (true); a second tap on the more button closes the menu this way.
bool foldOpenPullDown(const std::shared_ptr<MyDefineViewCore>& menu);
// The more menu's pictures and titles (through the generation's
// localiser): new folder, camera shot, album, and the online spreadsheet
// when the server offers it.
struct MoreMenuItems {
  std::vector<std::string> images;
  std::vector<std::string> titles;
};
MoreMenuItems moreMenuItems(bool spreadsheet, const std::function<std::string(const std::string&)>& text);

}  // namespace browser
