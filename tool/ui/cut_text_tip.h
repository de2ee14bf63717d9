#pragma once
// Labels of a fixed size whose caption may be longer than the label: when the
// user rests the pointer on such a label and its one-line text is cut at the
// label's edge, the tool tip shows the whole text. The tip follows the text
// as it is when the pointer rests, so a caption changed later (a new
// language, a caption set at run time) is covered too.

#include <QObject>

class QLabel;

namespace tev::ui {

// True when the label's text, on one line in its font, is wider than the
// room the label gives it.
bool labelTextCut(const QLabel& label);

class CutTextTips : public QObject {
 public:
  explicit CutTextTips(QObject* parent = nullptr) : QObject(parent) {}
  // Watches `label`; the watch ends when the label or this object goes.
  void watch(QLabel* label);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tev::ui
