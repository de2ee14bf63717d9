#pragma once
// Labels of a fixed size whose caption may be longer than the label: when the
// user rests the pointer on such a label and its one-line text is cut at the
// label's edge, the tool tip shows the whole text. The tip follows the text
// as it is when the pointer rests, so a caption changed later (a new
// language, a caption set at run time) is covered too.
//
// Name boxes (read-only one-line boxes that show a parameter's or monitor's
// label and may be narrower than it) show the label from its start, where
// its number stands, and always carry the whole label as their tool tip.
// Item views measure a cell's text against its column the way the style
// draws it, to tell a cut text.

#include <QObject>

class QAbstractItemView;
class QLabel;
class QLineEdit;
class QString;

namespace tev::ui {

// True when the label's text, on one line in its font, is wider than the
// room the label gives it.
bool labelTextCut(const QLabel& label);

// Shows `text` in the name box `box` from its start, with the whole text as
// the box's tool tip.
void showName(QLineEdit& box, const QString& text);

// The width a cell of `view` needs to show `text` whole: the text's exact
// width rounded up, and the margins the style leaves on each side.
int cellWidthNeeded(const QAbstractItemView& view, const QString& text);

class CutTextTips : public QObject {
 public:
  explicit CutTextTips(QObject* parent = nullptr) : QObject(parent) {}
  // Watches `label`; the watch ends when the label or this object goes.
  void watch(QLabel* label);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tev::ui
