// A class as a value: what a class query of the router answers, so that a
// caller can ask whether an object (a screen on top of a stack, say) is of
// that class or one derived from it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace kit {

class ClassToken : public ns::Object {
 public:
  template <class T>
  static std::shared_ptr<ClassToken> of(std::string name) {
    return std::make_shared<ClassToken>(std::move(name), [](const ns::Object& object) {
      return dynamic_cast<const T*>(&object) != nullptr;
    });
  }

  ClassToken(std::string name, std::function<bool(const ns::Object&)> isInstance)
      : name_(std::move(name)), isInstance_(std::move(isInstance)) {}

  // The class's own name ("PXDCategorySearchViewController").
  const std::string& name() const { return name_; }
  // The object is of this class or of a class derived from it.
  bool isKindOf(const ns::Object& object) const { return isInstance_ && isInstance_(object); }
  std::string className() const override { return "Class"; }

 private:
  std::string name_;
  std::function<bool(const ns::Object&)> isInstance_;
};

using ClassTokenPtr = std::shared_ptr<ClassToken>;

// False for no object or no class, as a message to nothing answers.
inline bool isKindOfClass(const ns::Object* object, const ClassTokenPtr& token) {
  return object && token && token->isKindOf(*object);
}
inline bool isKindOfClass(const std::shared_ptr<ns::Object>& object, const ClassTokenPtr& token) {
  return isKindOfClass(object.get(), token);
}

}  // namespace kit
