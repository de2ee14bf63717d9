#pragma once
// The dialog of the property page AmpProp: the label "CycleTime : " and the
// edit box of the cycle time in ms (control 201), placed in dialog units of
// its font as the page's layout gives them.

#include <QWidget>
#include <functional>

class QLineEdit;

namespace tev::link::ampprop {

class AmpPropWidget : public QWidget {
 public:
  // The page's size in dialog units, and its controls' rectangles.
  static constexpr QRect kPageUnits{0, 0, 107, 51};
  static constexpr QRect kLabelUnits{5, 5, 45, 12};
  static constexpr QRect kEditUnits{50, 5, 50, 13};
  static constexpr const char* kEditName = "edtCycleTime";  // control 201

  explicit AmpPropWidget(QWidget* parent = nullptr);

  QLineEdit* edit() const { return edit_; }
  // Called when the user changes the text (not when the page sets it).
  void setOnEdited(std::function<void()> onEdited) { onEdited_ = std::move(onEdited); }
  // The page's size in pixels for this widget's font.
  QSize pageSize() const;
  // Dialog units to pixels: x by a quarter of the font's average character
  // width, y by an eighth of its height.
  QRect toPixels(const QRect& units) const;

 private:
  QLineEdit* edit_;
  std::function<void()> onEdited_;
};

}  // namespace tev::link::ampprop
