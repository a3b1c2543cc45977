// Helpers the store's own files share; nothing outside newgen/store includes this.
#pragma once

#include <memory>

namespace cd {
class ManagedObjectContext;
}
namespace ns {
class Value;
}
namespace ui {
class ViewController;
}

namespace pxdstore {

// The document tree's context of the store.
std::shared_ptr<cd::ManagedObjectContext> treeContext();

// The router's parameter that names a screen ("crl").
ns::Value screenParameter(const std::shared_ptr<ui::ViewController>& screen);

}  // namespace pxdstore
