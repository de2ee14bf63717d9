/*
 * Checks how a window's texts and fonts are filled in from the language table. The fixture loads a
 * small table, chooses a language and builds a window whose controls carry text ids in properties,
 * item roles or a tooltip. Tests then run vLocalizeForm over the window and read the widgets back.
 * The last tests call the font, mnemonic and control kind helpers directly.
 */
#include "tool/services/qt/localize.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "qt_fixture.h"
#include "tool/services/qt/controls.h"

namespace tev::services {
namespace {

// The window owns the controls through the Qt parent chain, so these raw pointers only borrow and
// must not be deleted.
class Localize : public QtServices {
 protected:
  void SetUp() override {
    QtServices::SetUp();
    // Each record is an id followed by one text per language; language 1 takes the second, so 1200
    // gives Group. 9996 and 9997 hold the list font's name and size, 9998 and 9999 those of the
    // window font.
    loadTexts("0,J0,Zero text,C0,T0\r\n"
          "4000,窓,Window Title,窗口,視窗\r\n"
          "1151,&OK,&OK,确定(&O),確定(&O)\r\n"
          "1160,はい(&Y),&Yes,是(&Y),是(&Y)\r\n"
          "1200,枠,Group,组,組\r\n"
          "1300,ヒント,Tip text,提示,提示\r\n"
          "1400,タブ&1,Tab &One,标签1,標籤1\r\n"
          "1401,タブ2,Tab Two,标签2,標籤2\r\n"
          "1402,タブのヒント,Tab tip,,\r\n"
          "1500,見出し,Header A,标题,標題\r\n"
          "1600,パネル,Panel,面板,面板\r\n"
          "1700,メニュー(&M),Menu &Item,菜单,菜單\r\n"
          "1800,箱,Box text\\nsecond line,箱,箱\r\n"
          "1900,<b>x</b>,<b>markup</b>,<b>x</b>,<b>x</b>\r\n"
          "9996,LJ,DejaVu Sans Mono,LC,LT\r\n9997,13,13,13,13\r\n"
          "9998,WJ,DejaVu Serif,WC,WT\r\n9999,11,11,11,11\r\n");
    settings.wLanguage = 1;

    window.setProperty(kTagProperty, 4000);
    window.setWindowTitle("Designed title");
    ok = addControl(window, new QPushButton("Designed"), "cmdOK");
    // An id may be a string, as here, or an integer, as on the check box below.
    ok->setProperty(kTagProperty, "1151");
    // A tooltip made of digits is itself a text id, replaced by the text of record 1300.
    ok->setToolTip("1300");
    keep = addControl(window, new QPushButton("Designed"), "cmdKeep");
    keep->setProperty(kTagProperty, "");
    zero = addControl(window, new QLabel("Designed"), "lblZero");
    // 0 is an id with a record of its own and must not be taken for a missing tag.
    zero->setProperty(kTagProperty, "0");
    untagged = addControl(window, new QLabel("Designed"), "lblNone");
    check = addControl(window, new QCheckBox("Designed"), "chkYes");
    check->setProperty(kTagProperty, 1160);
    check->setProperty(kToolTipIdProperty, 1300);
    group = addControl(window, new QGroupBox("Designed"), "fraGroup");
    group->setProperty(kTagProperty, 1200);
    tabs = addControl(window, new QTabBar, "tabMain");
    tabs->addTab("one");
    tabs->addTab("two");
    setTabTextIds(tabs, 0, 1400, 1402);
    setTabTextIds(tabs, 1, 1401);
    list = addControl(window, new QTreeWidget, "lvwList");
    list->setColumnCount(2);
    // Only column 0 gets an id, so column 1 must keep its label h1. The id has its own role, so
    // the labels set next do not overwrite it.
    list->model()->setHeaderData(0, Qt::Horizontal, 1500, kHeaderTextIdRole);
    list->setHeaderLabels({"h0", "h1"});
    status = addControl(window, new QStatusBar, "sbStatus");
    panel = new QLabel("designed panel", status);
    panel->setProperty(kTagProperty, 1600);
    status->addWidget(panel);
    box = addControl(window, new QLineEdit("designed"), "txtBox");
    box->setProperty(kTagProperty, 1800);
    grid = addControl(window, new QTableView, "grdData");
    // The tag names an existing text, but a separator line has no place for it, and its tooltip
    // must stay empty.
    line = addControl(window, new QFrame, "linSep");
    line->setFrameShape(QFrame::HLine);
    line->setProperty(kTagProperty, 1200);
    link = addControl(window, new QWidget, "cAmp");
    link->setProperty(kKindProperty, "Amp");
    link->setProperty(kTagProperty, 1200);
    menu = new QAction("designed menu", &window);
    menu->setProperty(kHelpContextIdProperty, 1700);
  }

  QWidget window;
  QPushButton* ok = nullptr;
  QPushButton* keep = nullptr;
  QLabel* zero = nullptr;
  QLabel* untagged = nullptr;
  QCheckBox* check = nullptr;
  QGroupBox* group = nullptr;
  QTabBar* tabs = nullptr;
  QTreeWidget* list = nullptr;
  QStatusBar* status = nullptr;
  QLabel* panel = nullptr;
  QLineEdit* box = nullptr;
  QTableView* grid = nullptr;
  QFrame* line = nullptr;
  QWidget* link = nullptr;
  QAction* menu = nullptr;
};

TEST_F(Localize, TextsByKind) {
  vLocalizeForm(&window);
  EXPECT_EQ(window.windowTitle(), "Window Title");
  EXPECT_EQ(ok->text(), "&OK");
  EXPECT_EQ(ok->toolTip(), "Tip text");
  EXPECT_EQ(keep->text(), "Designed");
  EXPECT_EQ(zero->text(), "Zero text");
  EXPECT_EQ(untagged->text(), "Designed");
  EXPECT_EQ(check->text(), "&Yes");
  EXPECT_EQ(check->toolTip(), "Tip text");
  EXPECT_EQ(group->title(), "Group");
  EXPECT_EQ(tabs->tabText(0), "Tab &One");
  EXPECT_EQ(tabs->tabToolTip(0), "Tab tip");
  EXPECT_EQ(tabs->tabText(1), "Tab Two");
  EXPECT_EQ(list->headerItem()->text(0), "Header A");
  EXPECT_EQ(list->headerItem()->text(1), "h1");
  EXPECT_EQ(panel->text(), "Panel");
  // The record holds a backslash and the letter n, which must arrive as a line break.
  EXPECT_EQ(box->text(), "Box text\nsecond line");
  EXPECT_EQ(menu->text(), "Menu &Item");
  EXPECT_EQ(line->toolTip(), "");
}

// The font must be set on each text control, not on the window, from which the button would
// inherit it.
TEST_F(Localize, WindowFontGoesToTextKindsOnly) {
  vLocalizeForm(&window);
  for (QWidget* w : {static_cast<QWidget*>(zero), static_cast<QWidget*>(tabs), static_cast<QWidget*>(list),
                     static_cast<QWidget*>(box), static_cast<QWidget*>(grid)}) {
    EXPECT_EQ(w->font().family(), "DejaVu Serif") << w->objectName().toStdString();
    EXPECT_EQ(w->font().pointSizeF(), 11) << w->objectName().toStdString();
  }
  EXPECT_EQ(grid->horizontalHeader()->font().family(), "DejaVu Serif");
  EXPECT_NE(ok->font().family(), "DejaVu Serif");
  EXPECT_NE(window.font().family(), "DejaVu Serif");
}

TEST_F(Localize, ChineseTitleIsEnglishAndControlsChinese) {
  settings.wLanguage = 2;
  vLocalizeForm(&window);
  // The title takes the second text, although language 2 takes the third for the controls.
  EXPECT_EQ(window.windowTitle(), "Window Title");
  EXPECT_EQ(ok->text(), "确定(&O)");
  EXPECT_EQ(group->title(), "组");
  settings.wLanguage = 0;
  vLocalizeForm(&window);
  EXPECT_EQ(window.windowTitle(), "窓");
  EXPECT_EQ(check->text(), "はい(&Y)");
}

TEST_F(Localize, NullWindowIsIgnored) { vLocalizeForm(nullptr); }

// By default a QLabel detects markup and would render the tags, so it must be switched to plain
// text to show them literally.
TEST_F(Localize, LabelTextsArePlainText) {
  zero->setProperty(kTagProperty, 1900);
  vLocalizeForm(&window);
  EXPECT_EQ(zero->text(), "<b>markup</b>");
  EXPECT_EQ(zero->textFormat(), Qt::PlainText);
}

TEST_F(Localize, ListFonts) {
  QFont bold = box->font();
  bold.setBold(true);
  box->setFont(bold);
  // Replaces family and size but keeps other attributes, so bold survives here; vSetListFont below
  // drops it.
  vSetListFontAttr(box);
  EXPECT_EQ(box->font().family(), "DejaVu Sans Mono");
  EXPECT_EQ(box->font().pointSizeF(), 13);
  EXPECT_TRUE(box->font().bold());
  vSetListFont(box);
  EXPECT_EQ(box->font().family(), "DejaVu Sans Mono");
  EXPECT_FALSE(box->font().bold());
}

// At most one mnemonic mark survives: A&B&C becomes A&BC. &&Both becomes Both, although Qt itself
// reads a doubled mark as a literal ampersand.
TEST_F(Localize, MnemonicText) {
  EXPECT_EQ(mnemonicCaption("Save &As"), "Save &As");
  EXPECT_EQ(mnemonicCaption("&Save As"), "&Save As");
  EXPECT_EQ(mnemonicCaption("Open"), "Open");
  EXPECT_EQ(mnemonicCaption("&&Both"), "Both");
  EXPECT_EQ(mnemonicCaption("A&B&C"), "A&BC");
  EXPECT_EQ(mnemonicCaption("確定(&O)"), "確定(&O)");
  EXPECT_EQ(mnemonicCaption("End&"), "End");
}

// QLabel and QTableView derive from QFrame too, so being a frame is not enough to count as a Line.
// A class without a kind name of its own, such as QPushButton, gives its Qt class name, and the
// kind property overrides the class.
TEST_F(Localize, ControlKindByClass) {
  QLabel label;
  QTabBar tabs;
  QLineEdit line;
  QTreeWidget tree;
  QTableView table;
  QFrame frame;
  frame.setFrameShape(QFrame::VLine);
  QPushButton button;
  EXPECT_EQ(controlKind(&label), "Label");
  EXPECT_EQ(controlKind(&tabs), "TabStrip");
  EXPECT_EQ(controlKind(&line), "TextBox");
  EXPECT_EQ(controlKind(&tree), "ListView");
  EXPECT_EQ(controlKind(&table), "MSHFlexGrid");
  EXPECT_EQ(controlKind(&frame), "Line");
  EXPECT_EQ(controlKind(&button), "QPushButton");
  button.setProperty(kKindProperty, "CommandButton");
  EXPECT_EQ(controlKind(&button), "CommandButton");
}

}  // namespace
}  // namespace tev::services
