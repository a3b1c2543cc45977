// The new generation's security-device code dialog (common/signin/SecondCertifyDialog.h)
// with the new store's texts; the code and the cancel go to its delegate.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/signin/SecondCertifyDialog.h"

class PXDMyDefineSecondCertifyDelegate {
 public:
  virtual ~PXDMyDefineSecondCertifyDelegate() = default;
  // The code as typed (possibly empty), on the main queue.
  virtual void checkSecondCertifyKey(const std::string& key) = 0;
  // The user cancelled: whoever waits for the code stops waiting.
  virtual void secondCertifyViewDidCancel() {}
};

class PXDMyDefineSecondCertifyView : public SecondCertifyDialog {
 public:
  static std::shared_ptr<PXDMyDefineSecondCertifyView> init() {
    return std::make_shared<PXDMyDefineSecondCertifyView>();
  }

  std::weak_ptr<PXDMyDefineSecondCertifyDelegate> secondCertifyDelegate() const { return secondCertifyDelegate_; }
  void setSecondCertifyDelegate(std::weak_ptr<PXDMyDefineSecondCertifyDelegate> delegate) {
    secondCertifyDelegate_ = std::move(delegate);
  }

 protected:
  std::string localizedText(std::string_view key) const override;
  void keyEntered(const std::string& key) override;
  void cancelled() override;

 private:
  std::weak_ptr<PXDMyDefineSecondCertifyDelegate> secondCertifyDelegate_;
};
