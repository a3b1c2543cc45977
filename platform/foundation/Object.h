// The common root of the objects the system's code passes inside dictionaries
// (records, screens, views, blocks): something a value can hold by reference
// and a receiver can test for its kind.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace ns {

class Object {
 public:
  virtual ~Object() = default;
  // A readable class name for logs and screen trees.
  virtual std::string className() const;
};

// A block carried as an object (completion handlers in parameter dictionaries).
template <class Signature>
class BlockObject : public Object {
 public:
  explicit BlockObject(std::function<Signature> f) : block(std::move(f)) {}
  std::function<Signature> block;
  std::string className() const override { return "Block"; }
};

}  // namespace ns
