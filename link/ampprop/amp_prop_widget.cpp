/*
 * Lays out a label and an edit from dialog units scaled by the font, and passes the user's edits
 * on to the callback, if one is set.
 */
#include "link/ampprop/amp_prop_widget.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

namespace tev::link::ampprop {

AmpPropWidget::AmpPropWidget(QWidget* parent) : QWidget(parent) {
  // Set before any toPixels call, since the font decides every size.
  setFont(QFont("MS Sans Serif", 10));
  auto* label = new QLabel("CycleTime : ", this);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setGeometry(toPixels(kLabelUnits));
  edit_ = new QLineEdit(this);
  edit_->setObjectName(kEditName);
  edit_->setGeometry(toPixels(kEditUnits));
  connect(edit_, &QLineEdit::textEdited, this, [this] {
    if (onEdited_) onEdited_();
  });
  resize(pageSize());
}

QRect AmpPropWidget::toPixels(const QRect& units) const {
  const QFontMetrics metrics(font());
  const int baseX = metrics.averageCharWidth();
  const int baseY = metrics.height();
  // With an average width of 6 and a height of 16, 40 by 12 units become 60 by 24 pixels.
  return {units.x() * baseX / 4, units.y() * baseY / 8, units.width() * baseX / 4, units.height() * baseY / 8};
}

QSize AmpPropWidget::pageSize() const { return toPixels(kPageUnits).size(); }

}  // namespace tev::link::ampprop
