// The old generation's security-device code dialog
// (common/signin/SecondCertifyDialog.h) with the old store's texts; the code and
// the cancel go to its delegate, the old sign-in screen.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/signin/SecondCertifyDialog.h"

class MyDefineSecondCertifyDelegate {
 public:
  virtual ~MyDefineSecondCertifyDelegate() = default;
  // The code as typed (possibly empty), on the main queue.
  virtual void checkSecondCertifyKey(const std::string& key) = 0;
  // The user cancelled: the sign-in waiting for the code ends.
  virtual void secondCertifyViewDidCancel() {}
};

class MyDefineSecondCertifyView : public SecondCertifyDialog {
 public:
  static std::shared_ptr<MyDefineSecondCertifyView> init() { return std::make_shared<MyDefineSecondCertifyView>(); }
  std::string className() const override { return "MyDefineSecondCertifyView"; }

  std::weak_ptr<MyDefineSecondCertifyDelegate> secondCertifyDelegate() const { return secondCertifyDelegate_; }
  void setSecondCertifyDelegate(std::weak_ptr<MyDefineSecondCertifyDelegate> delegate) {
    secondCertifyDelegate_ = std::move(delegate);
  }

 protected:
  std::string localizedText(std::string_view key) const override;
  void keyEntered(const std::string& key) override;
  void cancelled() override;

 private:
  std::weak_ptr<MyDefineSecondCertifyDelegate> secondCertifyDelegate_;
};
