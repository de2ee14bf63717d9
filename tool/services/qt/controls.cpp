/*
 * Finds the controls and menu items below a window, works out a control's kind, and reads and
 * writes texts and text ids. The ids sit in Qt properties, or in the tab data for tabs, so no
 * state is kept here and the functions need no order of calls. Only the two listing functions
 * accept a null pointer; the others use the object they are given straight away.
 */
#include "tool/services/qt/controls.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QVariantMap>
#include <QWidget>

#include "tool/services/util/number_text.h"

namespace tev::services {

std::vector<QWidget*> windowControls(QWidget* window) {
  std::vector<QWidget*> controls;
  if (!window) return controls;
  for (QWidget* child : window->findChildren<QWidget*>()) {
    const QString name = child->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
    // A window the window owns (a dialog shown over it) and its controls are
    // not the window's controls. A panel built inside another window has the
    // controls of its own that lie in that window.
    if (child->window() != window->window()) continue;
    controls.push_back(child);
  }
  return controls;
}

std::vector<QAction*> windowMenuItems(QWidget* window) {
  std::vector<QAction*> items;
  if (!window) return items;
  for (QAction* action : window->findChildren<QAction*>()) {
    // Having the property is what counts, not its value, so an action whose id is an empty string
    // is listed too.
    if (action->property(kHelpContextIdProperty).isValid()) items.push_back(action);
  }
  return items;
}

QString controlKind(const QWidget* control) {
  const QVariant kind = control->property(kKindProperty);
  // An empty kind counts as none and falls through to the class tests.
  if (kind.isValid() && !kind.toString().isEmpty()) return kind.toString();
  if (qobject_cast<const QLabel*>(control)) return QStringLiteral("Label");
  if (qobject_cast<const QTabBar*>(control) || qobject_cast<const QTabWidget*>(control)) {
    return QStringLiteral("TabStrip");
  }
  if (qobject_cast<const QToolBar*>(control)) return QStringLiteral("Toolbar");
  if (qobject_cast<const QStatusBar*>(control)) return QStringLiteral("StatusBar");
  if (qobject_cast<const QTableView*>(control)) return QStringLiteral("MSHFlexGrid");
  if (qobject_cast<const QTreeView*>(control) || qobject_cast<const QListView*>(control)) {
    return QStringLiteral("ListView");
  }
  if (qobject_cast<const QTextEdit*>(control)) return QStringLiteral("RichTextBox");
  if (qobject_cast<const QLineEdit*>(control) || qobject_cast<const QPlainTextEdit*>(control)) {
    return QStringLiteral("TextBox");
  }
  // A QLabel is a QFrame too, so this test comes after the label's; a plain frame of any other
  // shape falls through to the class name.
  if (auto frame = qobject_cast<const QFrame*>(control)) {
    if (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine) return QStringLiteral("Line");
  }
  return QString::fromLatin1(control->metaObject()->className());
}

QString tagText(const QObject* object, const char* property) {
  const QVariant value = object->property(property);
  return value.isValid() ? value.toString() : QString();
}

std::optional<int> tagNumber(const QObject* object, const char* property) {
  const QString text = tagText(object, property);
  if (text.isEmpty()) return std::nullopt;
  std::optional<double> value = parseDecimal(text.toStdString());
  // Checking the range first keeps the cast to int defined: 2147483647.4 is refused here, and what
  // passes still fits after rounding, as when a parsed 12.5 becomes 13.
  if (!value || *value < -2147483648.0 || *value > 2147483647.0) return std::nullopt;
  return static_cast<int>(qRound64(*value));
}

QString controlText(QWidget* control) {
  if (auto line = qobject_cast<QLineEdit*>(control)) return line->text();
  if (auto combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
  if (auto plain = qobject_cast<QPlainTextEdit*>(control)) return plain->toPlainText();
  if (auto rich = qobject_cast<QTextEdit*>(control)) return rich->toPlainText();
  return control->property("text").toString();
}

void setControlText(QWidget* control, const QString& text) {
  if (auto line = qobject_cast<QLineEdit*>(control)) {
    line->setText(text);
  } else if (auto combo = qobject_cast<QComboBox*>(control)) {
    // This reaches the line edit of an editable combo box; one that is not editable stays as it
    // is, although controlText reads it.
    combo->setEditText(text);
  } else if (auto plain = qobject_cast<QPlainTextEdit*>(control)) {
    plain->setPlainText(text);
  } else if (auto rich = qobject_cast<QTextEdit*>(control)) {
    rich->setPlainText(text);
  } else if (control->metaObject()->indexOfProperty("text") >= 0) {
    // The class has to declare the property, as setProperty would otherwise just attach a new
    // dynamic one to the widget.
    control->setProperty("text", text);
  }
}

void setTabTextIds(QTabBar* tabs, int index, int tagId, int toolTipId) {
  QVariantMap ids;
  ids.insert(QStringLiteral("tag"), tagId);
  // A tool tip id of 0 or less leaves the key out, and since the map replaces the tab's former
  // data, an older tool tip id disappears with it.
  if (toolTipId > 0) ids.insert(QStringLiteral("toolTipId"), toolTipId);
  tabs->setTabData(index, ids);
}

}  // namespace tev::services
