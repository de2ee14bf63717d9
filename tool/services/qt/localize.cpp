/*
 * Puts the texts and fonts of the current language onto an open window. vLocalizeForm sets the
 * title, works out one window font, and passes each control with its kind name to localizeControl,
 * which picks the steps for that kind; menu items come last. Text ids are read from the controls
 * themselves, looked up in the language tables and turned into Qt strings by uiText, or by
 * mnemonicCaption where an accelerator has to survive. The window font, the list fonts and
 * windowTextFont all go through fontOf, which lays a chosen name and size over a base font.
 */
#include "tool/services/qt/localize.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVariantMap>
#include <QWidget>
#include <optional>

#include "tool/services/lang/language.h"
#include "tool/services/qt/controls.h"
#include "tool/services/qt/qt_language.h"

namespace tev::services {
namespace {

QString langText(int id) { return uiText(csGetLangText(id)); }

// The caption and accelerator of a text id, as a Qt mnemonic text.
QString captionOf(int id) { return mnemonicCaption(csGetLangText(id)); }

// No value means the choice names neither a family nor a size, so callers leave the control's font
// alone. Otherwise the missing half comes from the base: an empty name with size 9 gives the base
// family at 9 points.
std::optional<QFont> fontOf(const FontChoice& choice, QFont base) {
  if (choice.name.empty() && choice.pointSize <= 0) return std::nullopt;
  if (!choice.name.empty()) base.setFamily(QString::fromStdString(choice.name));
  if (choice.pointSize > 0) base.setPointSizeF(choice.pointSize);
  return base;
}

void applyFont(QWidget* control, const std::optional<QFont>& font) {
  if (font) control->setFont(*font);
}

// Texts of the tables are plain text: markup in a data file is shown as it
// stands, never interpreted.
void setPlainLabelText(QLabel* label, const QString& text) {
  // QLabel's default format guesses from the text whether it is rich text, so the format is fixed
  // before the text goes in.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
}

// A caption is the text of a button, the title of a group box, or a "caption"
// property that a control declares; other controls have none.
void setCaption(QWidget* control, const QString& caption) {
  if (auto button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(caption);
  } else if (auto group = qobject_cast<QGroupBox*>(control)) {
    group->setTitle(caption);
  } else if (control->metaObject()->indexOfProperty("caption") >= 0) {
    // indexOfProperty finds declared properties only; without that test setProperty would just
    // store a new dynamic property on the control.
    control->setProperty("caption", caption);
  }
}

// The tool tip id: the tevToolTipId property, else a tool tip that is a number.
std::optional<int> toolTipId(QWidget* control) {
  // A valid property decides alone: the tool tip's own text is not tried, even when the property
  // yields no number.
  if (control->property(kToolTipIdProperty).isValid()) return tagNumber(control, kToolTipIdProperty);
  bool ok = false;
  // " 1200 " gives 1200; an empty or worded tool tip fails the conversion and counts as no id.
  int id = control->toolTip().trimmed().toInt(&ok);
  return ok ? std::optional<int>(id) : std::nullopt;
}

void localizeTabs(QTabBar* tabs) {
  for (int i = 0; i < tabs->count(); ++i) {
    // A tab whose data is not a map yields an empty one here, so it keeps its caption and tool
    // tip.
    const QVariantMap ids = tabs->tabData(i).toMap();
    if (ids.contains(QStringLiteral("tag"))) tabs->setTabText(i, captionOf(ids.value(QStringLiteral("tag")).toInt()));
    if (ids.contains(QStringLiteral("toolTipId"))) {
      tabs->setTabToolTip(i, langText(ids.value(QStringLiteral("toolTipId")).toInt()));
    }
  }
}

void localizeHeaders(QAbstractItemView* view) {
  QAbstractItemModel* model = view->model();
  if (!model) return;
  for (int column = 0; column < model->columnCount(); ++column) {
    const QVariant id = model->headerData(column, Qt::Horizontal, kHeaderTextIdRole);
    // The id is read from its own role and the text is written to the display role, so the two do
    // not share a place in the header.
    if (id.isValid()) model->setHeaderData(column, Qt::Horizontal, langText(id.toInt()), Qt::DisplayRole);
  }
}

void localizeControl(QWidget* control, const QString& kind, const std::optional<QFont>& windowFont) {
  // These kinds leave here because the last branch takes every unlisted kind and would give them a
  // caption or tool tip.
  if (kind == QLatin1String("ImageList") || kind == QLatin1String("Amp") || kind == QLatin1String("Line") ||
      kind == QLatin1String("Timer") || kind == QLatin1String("Toolbar") || kind == QLatin1String("Menu")) {
    return;
  }
  if (kind == QLatin1String("Label")) {
    applyFont(control, windowFont);
    // Only a missing tag leaves the text as it is. An id of 0 is looked up here, unlike in the
    // last branch, which wants ids above 0.
    if (auto id = tagNumber(control)) {
      if (auto label = qobject_cast<QLabel*>(control)) {
        setPlainLabelText(label, langText(*id));
      } else {
        setCaption(control, langText(*id));
      }
    }
  } else if (kind == QLatin1String("TabStrip")) {
    applyFont(control, windowFont);
    // The control may be a bare tab bar or a tab widget holding one; neither class derives from
    // the other, so at most one of the two lines acts.
    if (auto tabs = qobject_cast<QTabBar*>(control)) localizeTabs(tabs);
    if (auto pages = qobject_cast<QTabWidget*>(control)) localizeTabs(pages->tabBar());
  } else if (kind == QLatin1String("StatusBar")) {
    for (QLabel* panel : control->findChildren<QLabel*>()) {
      if (auto id = tagNumber(panel)) setPlainLabelText(panel, langText(*id));
    }
  } else if (kind == QLatin1String("ListView")) {
    applyFont(control, windowFont);
    if (auto view = qobject_cast<QAbstractItemView*>(control)) localizeHeaders(view);
  } else if (kind == QLatin1String("TextBox") || kind == QLatin1String("RichTextBox")) {
    applyFont(control, windowFont);
    if (auto id = tagNumber(control)) setControlText(control, langText(*id));
  } else if (kind == QLatin1String("DataGrid") || kind == QLatin1String("MSHFlexGrid")) {
    applyFont(control, windowFont);
    if (auto table = qobject_cast<QTableView*>(control); table && windowFont) {
      table->horizontalHeader()->setFont(*windowFont);
      table->verticalHeader()->setFont(*windowFont);
    }
  } else if (kind == QLatin1String("MultiPage")) {
    applyFont(control, windowFont);
  } else {
    // Captions here go through captionOf, so the accelerator stays usable; tool tips take the text
    // without that treatment.
    if (auto id = tagNumber(control); id && *id > 0) setCaption(control, captionOf(*id));
    if (auto id = toolTipId(control); id && *id > 0) control->setToolTip(langText(*id));
  }
}

void setListFont(QWidget* control, QFont base) {
  if (!control) return;
  if (auto font = fontOf(listFontChoice(), std::move(base))) control->setFont(*font);
}

}  // namespace

// The size is passed along because a string_view need not end in a zero byte.
QString uiText(std::string_view text) {
  QString out = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return out;
}

// The insert position is the length of the converted text before the mark, not its byte offset:
// four three-byte Japanese letters and a "(" are 13 bytes but 5 QString units.
QString mnemonicCaption(std::string_view text) {
  std::string accelerator;
  QString caption = uiText(csSplitAccel(text, accelerator));
  // An accelerator of "&" comes from a doubled mark. Putting a mark back into the "AB" of "A&&B"
  // at position 1 would give "A&B" and make B the accelerator.
  if (accelerator.empty() || accelerator == "&") return caption;
  // The accelerator stands where the first "&" stood; no "&" comes before it.
  caption.insert(uiText(text.substr(0, text.find('&'))).size(), QLatin1Char('&'));
  return caption;
}

void vLocalizeForm(QWidget* window) {
  if (!window) return;
  // Qt's own texts (dialog buttons, context menus) follow the language too.
  followQtLanguage();
  if (auto id = tagNumber(window)) window->setWindowTitle(uiText(windowTitleText(*id)));
  // Built once on the window's font, not on each control's own, so bold or italic set on a control
  // itself is not carried over.
  std::optional<QFont> windowFont = fontOf(windowFontChoice(), window->font());
  for (QWidget* control : windowControls(window)) {
    localizeControl(control, controlKind(control), windowFont);
  }
  for (QAction* item : windowMenuItems(window)) {
    // The text keeps its "&" marks, which QAction itself reads as the mnemonic.
    if (auto id = tagNumber(item, kHelpContextIdProperty)) item->setText(langText(*id));
  }
}

QFont windowTextFont(const QFont& base) { return fontOf(windowFontChoice(), base).value_or(base); }

// The base is the application's default font, so the control's former attributes are dropped.
void vSetListFont(QWidget* control) { setListFont(control, QFont()); }

void vSetListFontAttr(QWidget* control) {
  // The null test is needed here as well, since control->font() is evaluated before setListFont
  // can check.
  if (control) setListFont(control, control->font());
}

}  // namespace tev::services
