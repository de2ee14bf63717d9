#pragma once
// How a window built from a control table tells its controls and their text ids.
//
// A window's controls are its descendant widgets that carry an object name (the
// name in the control table); Qt's own inner widgets (no name, or a name
// starting "qt_") are not controls, and neither are the windows it owns (a
// dialog shown over it) with their controls. Menu items are the window's actions that
// carry a help context id.
//
// Properties the window builder sets (all optional):
//   tevKind           the control's kind by the names the windows were drawn
//                     with: "Label", "Menu", "TabStrip", "Toolbar", "StatusBar",
//                     "ListView", "TextBox", "RichTextBox", "DataGrid",
//                     "MSHFlexGrid", "MultiPage", "ImageList", "Line", "Timer",
//                     "Amp", or any other ("CommandButton", "Frame", ...).
//                     Without it the kind follows the Qt class (controlKind()).
//   tevTag            the text id of the window's title or the control's caption
//                     (decimal, as text or number); "" or absent: none.
//   tevToolTipId      the text id of the tool tip; absent: a tool tip that is a
//                     plain number is taken as the id.
//   tevHelpContextId  on a QAction: the text id of the menu item.
// Tabs of a TabStrip (QTabBar, or the tab bar of a QTabWidget) keep their ids in
// the tab data: a QVariantMap with "tag" and "toolTipId".
// Column headers of a ListView keep their ids in the model's header data,
// role kHeaderTextIdRole.

#include <QString>
#include <QVariant>
#include <Qt>
#include <optional>
#include <vector>

class QAction;
class QObject;
class QTabBar;
class QWidget;

namespace tev::services {

inline constexpr char kKindProperty[] = "tevKind";
inline constexpr char kTagProperty[] = "tevTag";
inline constexpr char kToolTipIdProperty[] = "tevToolTipId";
inline constexpr char kHelpContextIdProperty[] = "tevHelpContextId";
inline constexpr int kHeaderTextIdRole = Qt::UserRole + 100;

// The named descendant widgets of `window`, in creation order, without the
// windows it owns and their controls. `window` may also be a panel placed
// inside another window.
std::vector<QWidget*> windowControls(QWidget* window);
// The window's menu items (actions with a help context id).
std::vector<QAction*> windowMenuItems(QWidget* window);

// The kind of a control: its tevKind, else by class: QLabel "Label", QTabBar and
// QTabWidget "TabStrip", QToolBar "Toolbar", QStatusBar "StatusBar", QTreeView
// and QListView "ListView", QLineEdit and QPlainTextEdit "TextBox", QTextEdit
// "RichTextBox", QTableView "MSHFlexGrid", a horizontal or vertical line
// "Line", otherwise the class name.
QString controlKind(const QWidget* control);

// The text of the tag property ("" when absent).
QString tagText(const QObject* object, const char* property = kTagProperty);
// The tag as a whole number, when it holds one.
std::optional<int> tagNumber(const QObject* object, const char* property = kTagProperty);

// The text of a control with a text: a QLineEdit, a QComboBox (its current
// text), a QPlainTextEdit or QTextEdit (plain text), or a widget with a "text"
// property.
QString controlText(QWidget* control);
void setControlText(QWidget* control, const QString& text);

// Puts the text ids of tab `index` into the tab data.
void setTabTextIds(QTabBar* tabs, int index, int tagId, int toolTipId = 0);

}  // namespace tev::services
