// The About box: the product, its version, the credits and the links to the web pages.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

namespace tessora {

class TFormAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TFormAbout(QWidget* parent = nullptr);

  // Opens an address in the user's browser; each link line calls it with its address.
  std::function<void(const std::string&)> openAddress;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Label4Click();
  void Label7Click();
  void Label18Click();
  void Label20Click();
  void Open(int addressId);
};

}  // namespace tessora
