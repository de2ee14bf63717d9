/*
 * Runs the message box window under Qt in two ways. Calls through services::wShowMessage cover the
 * modal path: a callback registered beforehand reads the open box and presses a button, and the
 * result code returns to the test. Boxes built directly cover geometry and text: where the buttons
 * sit, how a long message makes the box grow or scroll, and that no character is left out. SetUp
 * loads the caption texts and installs the presenter first, as both ways rely on the captions.
 */
#include "tool/shell/windows/qt/msg_box_window.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

#include "tests/tool/shell/windows/windows_fixture.h"
#include "tool/ui/window_builder.h"

namespace tev::windows {
namespace {

class MsgBoxWindowTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // Each line holds an id and one text per language. The tests expect the second text, so 1150
    // reads Cancel and 1160 reads &Yes.
    loadTexts("1150,Annuler,Cancel,C,T\r\n1151,D'accord,OK,C,T\r\n1160,&Oui,&Yes,C,T\r\n1161,&Non,&No,C,T\r\n"
          "9904,Titre,Tool Title,C,T\r\n");
    services::setMessageBoxPresenter(presenter);
  }
  void TearDown() override {
    // The presenter was handed to a free function and would outlast this fixture, so it is taken
    // out before the base class goes down.
    services::setMessageBoxPresenter(nullptr);
    WindowsTest::TearDown();
  }
  // Shows the message through wShowMessage and presses `button` of the box.
  std::int32_t showAndPress(std::int32_t buttons, const char* button, const QString& title = {}) {
    // wShowMessage does not return until the box has ended, so the callback has to be registered
    // before the call.
    whenModal([this, button](QWidget* box) {
      seen.title = box->windowTitle();
      for (const char* name : {"picError", "picQues", "picWarn", "picInfo"}) {
        // Written just when a picture is visible, so an empty seen.picture means that no box of
        // the test so far has shown one.
        if (box->findChild<QLabel*>(name)->isVisible()) seen.picture = name;
      }
      auto* pressed = box->findChild<QPushButton*>(button);
      // Read before the click, because the click ends the box.
      seen.caption = pressed->text();
      pressed->click();
    });
    return services::wShowMessage(QStringLiteral("Message"), buttons, title, nullptr);
  }
  // Copies taken while the box is open, for comparison after wShowMessage has returned.
  struct Seen {
    QString title;
    QString picture;
    QString caption;
  } seen;
  // Held here as well as by the service, so a test can read the presenter's fields after the box
  // has ended.
  std::shared_ptr<MsgBoxPresenter> presenter = std::make_shared<MsgBoxPresenter>();
};

TEST_F(MsgBoxWindowTest, Style36AsksWithTheQuestionMarkAndNoGives7) {
  EXPECT_EQ(showAndPress(36, "cmdNo"), 7);
  EXPECT_EQ(seen.picture, "picQues");
  // The ampersand marks the keyboard shortcut and stays in QPushButton::text(), so the expected
  // captions include it.
  EXPECT_EQ(seen.caption, "&No");
  EXPECT_EQ(showAndPress(36, "cmdYes"), 6);
  EXPECT_EQ(seen.caption, "&Yes");
}

TEST_F(MsgBoxWindowTest, Style35AsksYesNoOrCancelWithTheQuestionMark) {
  EXPECT_EQ(showAndPress(35, "cmdYes"), 6);
  EXPECT_EQ(seen.picture, "picQues");
  EXPECT_EQ(seen.caption, "&Yes");
  EXPECT_EQ(showAndPress(35, "cmdNo"), 7);
  EXPECT_EQ(seen.caption, "&No");
  EXPECT_EQ(showAndPress(35, "cmdCancel"), 2);
  EXPECT_EQ(seen.caption, "Cancel");
  // Three buttons in a row inside the window, Cancel at the right.
  MsgBoxWindow box(QStringLiteral("t"), 35, QStringLiteral("m"), nullptr);
  auto* yes = box.findChild<QPushButton*>("cmdYes");
  auto* no = box.findChild<QPushButton*>("cmdNo");
  auto* cancel = box.findChild<QPushButton*>("cmdCancel");
  // This box is not shown, so isVisible() would be false for all its children. isVisibleTo() tells
  // whether a child would appear if the box were shown.
  EXPECT_FALSE(box.findChild<QPushButton*>("cmdOK")->isVisibleTo(&box));
  for (QPushButton* b : {yes, no, cancel}) {
    EXPECT_TRUE(b->isVisibleTo(&box)) << b->objectName().toStdString();
    EXPECT_GE(b->x(), 0);
    EXPECT_LE(b->geometry().right(), box.width());
  }
  // QRect::right() is x + width - 1, so a right edge below the next button's x means that the two
  // do not overlap.
  EXPECT_LT(yes->geometry().right(), no->x());
  EXPECT_LT(no->geometry().right(), cancel->x());
  EXPECT_EQ(yes->y(), cancel->y());
}

TEST_F(MsgBoxWindowTest, Style1GivesOkForTheLeftButtonAndCancelForTheRight) {
  // Style 1 does not use cmdOK: cmdYes carries the OK caption and gives 1, cmdNo carries Cancel
  // and gives 2.
  EXPECT_EQ(showAndPress(1, "cmdYes"), 1);
  EXPECT_EQ(seen.caption, "OK");
  EXPECT_EQ(showAndPress(1, "cmdNo"), 2);
  EXPECT_EQ(seen.caption, "Cancel");
  EXPECT_EQ(seen.picture, "");
}

TEST_F(MsgBoxWindowTest, AnEmptyTitleShowsTheProgramTitle) {
  EXPECT_EQ(showAndPress(64, "cmdOK"), 1);
  // showAndPress passes an empty title by default, and text 9904 takes its place.
  EXPECT_EQ(seen.title, "Tool Title");
  EXPECT_EQ(seen.picture, "picInfo");
  EXPECT_EQ(showAndPress(0, "cmdOK", QStringLiteral("Mine")), 1);
  EXPECT_EQ(seen.title, "Mine");
  // The presenter keeps the values of the latest box, so the title of the first one is gone here.
  EXPECT_EQ(presenter->Title, "Mine");
  EXPECT_EQ(presenter->Buttons, 0);
  EXPECT_EQ(presenter->Message, "Message");
  EXPECT_EQ(presenter->Result, 1);
}

TEST_F(MsgBoxWindowTest, ButtonsSitWhereTheWindowWasDrawn) {
  MsgBoxWindow question(QStringLiteral("t"), 36, QStringLiteral("m"), nullptr);
  auto* yes = question.findChild<QPushButton*>("cmdYes");
  auto* no = question.findChild<QPushButton*>("cmdNo");
  auto* ok = question.findChild<QPushButton*>("cmdOK");
  EXPECT_FALSE(ok->isVisibleTo(&question));
  EXPECT_LT(yes->x(), no->x()) << "Yes on the left, No on the right";
  MsgBoxWindow information(QStringLiteral("t"), 64, QStringLiteral("m"), nullptr);
  auto* single = information.findChild<QPushButton*>("cmdOK");
  EXPECT_TRUE(single->isVisibleTo(&information));
  // The check allows 4 pixels either way: in a window 278 wide the middle is 139, and a centre
  // from 135 to 143 passes.
  EXPECT_NEAR(single->geometry().center().x(), information.width() / 2, 4) << "the single OK in the middle";
  EXPECT_FALSE(information.findChild<QPushButton*>("cmdYes")->isVisibleTo(&information));
}

TEST_F(MsgBoxWindowTest, AnUnknownIconShowsNoPictureAndTheMessageAsUsual) {
  // 80 is 64 + 16, yet it shows neither the information nor the error picture: the picture part is
  // read as one number, not as separate flags.
  MsgBoxWindow box(QStringLiteral("t"), 80, QStringLiteral("Shown"), nullptr);
  for (const char* name : {"picError", "picQues", "picWarn", "picInfo"}) {
    EXPECT_FALSE(box.findChild<QLabel*>(name)->isVisibleTo(&box)) << name;
  }
  EXPECT_EQ(box.findChild<QLabel*>("lblMsg")->text(), "Shown");
}

TEST_F(MsgBoxWindowTest, ShowsTheMessageAsPlainText) {
  MsgBoxWindow box(QStringLiteral("t"), 0, QStringLiteral("<b>bold</b>"), nullptr);
  // QLabel's default format guesses from the text and would draw the tags as bold type. Plain text
  // shows them as they were written.
  EXPECT_EQ(box.findChild<QLabel*>("lblMsg")->textFormat(), Qt::PlainText);
}

// The fixed label shows every line of a message that can wrap: wrapped at
// word boundaries or, in Japanese, anywhere, the lines closed up, in the
// label's own font.
TEST_F(MsgBoxWindowTest, AMessageThatCanWrapShowsEveryLineInsideTheLabel) {
  // minLines is a lower bound because the exact number of lines depends on the font the machine
  // provides.
  struct Case {
    const char* name;
    const char* message;
    int minLines;
  };
  const Case cases[] = {
      {"short", "The COM port is closed.", 1},
      {"English question", "Windows that use the drive are open. Close them and go on?", 2},
      {"Japanese definition files", "[JVI Parameter Files]の読み込みに失敗しました。", 1},
      {"Japanese without spaces",
       "ドライバとの通信に失敗しました。ケーブルを確認してください。", 2},
      {"Chinese", "无法读取定义文件。请检查数据文件夹中的文件是否齐全并重新启动程序。", 2},
  };
  for (const Case& c : cases) {
    const QString message = QString::fromUtf8(c.message);
    MsgBoxWindow box(QStringLiteral("t"), 16, message, nullptr);
    auto* label = box.findChild<QLabel*>("lblMsg");
    const MessageText& text = box.messageText();
    EXPECT_TRUE(text.fits()) << c.name;
    EXPECT_GE(text.lineCount(), c.minLines) << c.name;
    // Equal lengths mean that each character of the message was given a place in some line and
    // none was dropped at the end.
    EXPECT_EQ(text.laidOutLength(), message.size()) << c.name;
    EXPECT_EQ(text.font(), label->font()) << c.name;
    EXPECT_EQ(label->font(), MsgBoxWindow(QStringLiteral("t"), 16, QStringLiteral("OK"), nullptr).messageText().font())
        << c.name << ": one font for every message";
    EXPECT_TRUE(label->toolTip().isEmpty()) << c.name << ": nothing is cut";
    // Every line inside the label (a glyph may overhang its start by a pixel,
    // as in any label).
    const QRectF ink = text.inkRect();
    EXPECT_TRUE(ink.top() >= 0 && ink.bottom() <= label->height() && ink.right() <= label->width())
        << c.name << ": glyphs from " << ink.top() << " to " << ink.bottom() << " and to " << ink.right()
        << " across, in a label " << label->width() << " x " << label->height();
    EXPECT_EQ(label->text(), message) << c.name;
  }
}

// Every message is drawn in the windows' font (texts 9998 and 9999), the font
// a window's labels are given, in each language: a message longer than the
// label's two lines grows the box instead of making the font smaller.
TEST_F(MsgBoxWindowTest, MessagesAreDrawnInTheWindowsFont) {
  // The font family differs from language to language while text 9999 is the same, so a box that
  // ignored wLanguage would show the wrong family in some row.
  loadTexts("9998,Noto Sans CJK JP,DejaVu Sans,Noto Sans CJK SC,Noto Sans CJK TC\r\n9999,9,9,9,9\r\n");
  // A one-label window made by the ordinary builder supplies the font that the message box has to
  // match.
  constexpr ui::ControlRow kLabel[] = {{.name = "lblText", .kind = ui::ControlKind::Label, .left = 120, .top = 120,
                                         .width = 3375, .height = 375, .textId = 1151}};
  const ui::WindowLayout labelWindow{.name = "frmLabel", .width = 4000, .height = 1000, .controls = kLabel};
  struct Row {
    const char* name;
    std::int32_t language;
    const char* message;
  };
  const Row rows[] = {
      {"short, English", 1, "The COM port is closed."},
      {"two lines, English", 1, "Windows that use the drive are open. Close them and go on?"},
      {"two lines, Japanese", 0, "ドライバとの通信に失敗しました。ケーブルを確認してください。"},
  };
  for (const Row& r : rows) {
    // Set before both windows are built, so that the reference label and the box take their font
    // for the same language.
    settings.wLanguage = r.language;
    QWidget window;
    const QFont windowFont = ui::buildWindow(window, labelWindow).get<QLabel>("lblText")->font();
    MsgBoxWindow box(QStringLiteral("t"), 16, QString::fromUtf8(r.message), nullptr);
    const QFont drawn = box.messageText().font();
    EXPECT_EQ(drawn.family(), windowFont.family()) << r.name;
    // Compared through QFontInfo, because QFont::pixelSize() gives -1 for a font whose size was
    // set in points.
    EXPECT_EQ(QFontInfo(drawn).pixelSize(), QFontInfo(windowFont).pixelSize()) << r.name;
    EXPECT_TRUE(box.messageText().fits()) << r.name;
  }
}

// A message longer than two lines grows the label by whole lines, in the
// same font, the picture staying and the buttons and the window's bottom
// moving down as far; a message longer than the screen lets the box grow
// scrolls in the label's place, the box as high as the screen allows.
TEST_F(MsgBoxWindowTest, ALongMessageGrowsTheBoxByWholeLinesThenScrolls) {
  // The detail adds five lines. After a sentence of at least one line that makes six, and after
  // the longer Japanese text of at least two it makes seven.
  const QString detail = QStringLiteral("\nPn100: no answer\nPn101: no answer\nPn102: refused\nPn103: no answer"
                                        "\nPn104: out of range");
  // AsDrawn keeps the label's original height, Grown makes the label and the box taller, and
  // Scrolled puts the label into a scroll area.
  enum class Shown { AsDrawn, Grown, Scrolled };
  struct Case {
    const char* name;
    QString message;
    Shown shown;
    int minLines;
  };
  // The two huge messages hold no spaces, so they can be wrapped just by breaking inside the run.
  const Case cases[] = {
      {"two lines", QStringLiteral("Windows that use the drive are open. Close them and go on?"), Shown::AsDrawn, 2},
      {"three lines",
       QStringLiteral("A message of three lines or more, which is more than the label of this box can hold in its "
                      "font, however closely set."),
       Shown::Grown, 3},
      {"five-line detail", QStringLiteral("Some values could not be read from the drive.") + detail, Shown::Grown, 6},
      {"Japanese five-line detail",
       QString::fromUtf8("ドライバからの読み込みに失敗しました。ケーブルを確認してください。") + detail, Shown::Grown, 7},
      {"huge run", QString(2000, QChar('x')), Shown::Scrolled, 13},
      {"huge Japanese", QString(1000, QChar(0x65E5)), Shown::Scrolled, 13},
  };
  // A one-line message gives the baseline for the measurements below. Its style 16 hides cmdYes,
  // cmdNo and picQues, but their geometry is still set and can be compared with that of the style
  // 36 boxes.
  const MsgBoxWindow asDrawn(QStringLiteral("t"), 16, QStringLiteral("Hi"), nullptr);
  ASSERT_EQ(asDrawn.size(), QSize(278, 83));
  const QLabel* drawnLabel = asDrawn.findChild<QLabel*>("lblMsg");
  // The line spacing can be a fraction, so it is rounded up to whole pixels: 14.2 would count as
  // 15.
  const int pitch = static_cast<int>(std::ceil(QFontMetricsF(drawnLabel->font()).lineSpacing()));
  for (const Case& c : cases) {
    MsgBoxWindow box(QStringLiteral("t"), 36, c.message, nullptr);
    // A scroll area gets its viewport size and scroll bar range through events that a window
    // receives when it is shown.
    box.show();
    const QLabel* label = box.findChild<QLabel*>("lblMsg");
    const MessageText& text = box.messageText();
    const QScrollArea* scroll = box.messageScroll();
    ASSERT_EQ(scroll != nullptr, c.shown == Shown::Scrolled) << c.name << ": " << text.lineCount() << " lines";
    // The label's place in the window: the label itself, or the scroll area
    // that holds it.
    const QRect place = scroll ? scroll->geometry() : label->geometry();
    // The single value the rest is measured by. With a pitch of 15 and a growth of 45, three lines
    // were added: the window has to be 83 + 45 = 128 high and the buttons 45 lower, while the
    // width and the picture stay as drawn.
    const int grown = place.height() - drawnLabel->height();
    EXPECT_EQ(text.font(), drawnLabel->font()) << c.name << ": one font for every message";
    EXPECT_EQ(text.laidOutLength(), c.message.size()) << c.name;
    EXPECT_GE(text.lineCount(), c.minLines) << c.name;
    EXPECT_EQ(place.topLeft(), drawnLabel->geometry().topLeft()) << c.name;
    EXPECT_EQ(place.width(), drawnLabel->width()) << c.name;
    EXPECT_EQ(box.width(), asDrawn.width()) << c.name;
    EXPECT_EQ(box.height(), asDrawn.height() + grown) << c.name << ": the window's bottom moves with the label";
    EXPECT_EQ(grown % pitch, 0) << c.name << ": grown by " << grown << " pixels, whole lines of " << pitch;
    EXPECT_EQ(box.findChild<QLabel*>("picQues")->geometry(), asDrawn.findChild<QLabel*>("picQues")->geometry())
        << c.name << ": the picture stays";
    for (const char* name : {"cmdYes", "cmdNo"}) {
      const QRect button = box.findChild<QPushButton*>(name)->geometry();
      EXPECT_EQ(button, asDrawn.findChild<QPushButton*>(name)->geometry().translated(0, grown)) << c.name << name;
      EXPECT_GE(button.top(), place.bottom()) << c.name << name << ": below the text";
      EXPECT_LE(button.bottom(), box.height()) << c.name << name << ": inside the window";
    }
    switch (c.shown) {
      case Shown::AsDrawn: EXPECT_EQ(grown, 0) << c.name; break;
      case Shown::Grown: EXPECT_GT(grown, 0) << c.name; break;
      case Shown::Scrolled: {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // One more line would take the box to the screen height less 64 pixels or beyond. On a
        // screen 600 high with a pitch of 15 the box therefore has to be higher than 521.
        EXPECT_GT(box.height() + pitch, screen.height() - 64) << c.name << ": as high as the screen allows";
        EXPECT_LE(box.height(), screen.height()) << c.name;
        // With a label 900 high in a viewport of 500, the maximum has to be 400. A smaller one
        // would leave the last lines out of reach.
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), label->height() - scroll->viewport()->height())
            << c.name << ": the scroll bar reaches the label's last line";
        EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << c.name;
        break;
      }
    }
    const QRectF ink = text.inkRect();
    EXPECT_TRUE(text.fits()) << c.name;
    EXPECT_TRUE(label->toolTip().isEmpty()) << c.name << ": nothing is cut";
    // In a box as drawn the lines may be closed up to less than their natural spacing, so the
    // needed height can exceed the label and is not checked there.
    EXPECT_GE(label->height(), c.shown == Shown::AsDrawn ? 0 : text.neededHeight()) << c.name;
    EXPECT_TRUE(ink.top() >= 0 && ink.bottom() <= label->height() && ink.right() <= label->width())
        << c.name << ": glyphs from " << ink.top() << " to " << ink.bottom() << " and to " << ink.right()
        << " across, in a label " << label->width() << " x " << label->height();
    // Style 36 has no Cancel and does not give way to a close request, so the box is ended through
    // its own button before the next case.
    box.findChild<QPushButton*>("cmdYes")->click();
  }
}

// Every text shows whole: several lines and paragraphs, words longer than a
// line, Japanese, and the report of a job that ended early, which runs to
// more lines than a box of a dozen lines shows. The height the label's lines
// need at their natural spacing fits in what the box shows of the label:
// the label itself, or what its scroll area reaches.
TEST_F(MsgBoxWindowTest, EveryTextShowsWholeWhateverItsLength) {
  struct Row {
    const char* name;
    QString message;
  };
  const QString englishReport = QStringLiteral(
      "Restore of a backup did not reach its end: the link to the drive was lost.\n"
      "Written: machine parameters, parameters up to #40.\n"
      "Refused: #41 (The drive said: out of range).\n"
      "Not known: #45.\n"
      "Not written: parameters after #45, I/O assignment, logic and initial values, operation tables, restart of the "
      "drive.\n"
      "The drive may still have its protected parameters open. Check the drive before going on.");
  const QString japaneseReport = QString::fromUtf8(
      "ドライバとの通信が切断されたため、バックアップの復元は最後まで実行されませんでした。\n"
      "書き込み済み: 機械パラメータ、パラメータ (#40 まで)。\n"
      "拒否: #41 (ドライバの応答: 範囲外)。\n"
      "不明: #45。\n"
      "未書き込み: パラメータ (#45 より後)、I/O割付・論理・初期値、運転テーブル、ドライバの再起動。\n"
      "ドライバの保護パラメータが開いたままの可能性があります。続ける前にドライバを確認してください。");
  // The path in "long word" has no space for more than a line's length, so it has to break inside
  // the word. The empty lines in "paragraphs" take up height like lines of text, and the doubled
  // reports test heights well beyond a single one.
  const Row rows[] = {
      {"English report", englishReport},
      {"Japanese report", japaneseReport},
      {"two reports", englishReport + QStringLiteral("\n\n") + englishReport},
      {"two Japanese reports", japaneseReport + QStringLiteral("\n\n") + japaneseReport},
      {"long word",
       QStringLiteral("The file could not be written: /home/user/backups/") + QString(160, QChar('d')) +
           QStringLiteral("/drive.wha. Check the folder.")},
      {"paragraphs", QStringLiteral("First.\n\nSecond.\n\nThird.\n\nFourth.\n\nFifth.\n\nSixth.\n\nSeventh.")},
      {"huge", QString(3000, QChar('m'))},
  };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const Row& r : rows) {
    // Style 48 is the warning picture with a single OK, so cmdOK is the button that the text has
    // to stay clear of.
    MsgBoxWindow box(QStringLiteral("t"), 48, r.message, nullptr);
    box.show();
    const QLabel* label = box.findChild<QLabel*>("lblMsg");
    const MessageText& text = box.messageText();
    EXPECT_EQ(text.laidOutLength(), r.message.size()) << r.name;
    EXPECT_GE(label->height(), text.neededHeight()) << r.name << ": the label holds every line";
    // Whether a text scrolls depends on the screen and the font, so both outcomes are accepted and
    // each has its own condition.
    if (const QScrollArea* scroll = box.messageScroll()) {
      EXPECT_EQ(scroll->verticalScrollBar()->maximum(), label->height() - scroll->viewport()->height()) << r.name;
      // A label wider than the viewport would have its line ends hidden at the side.
      EXPECT_LE(label->width(), scroll->viewport()->width()) << r.name;
    } else {
      // Without a scroll area the label lies directly in the window and has to end above the
      // button.
      EXPECT_LE(label->geometry().bottom(), box.findChild<QPushButton*>("cmdOK")->geometry().top()) << r.name;
    }
    EXPECT_LE(box.height(), screen.height()) << r.name << ": the box stays on the screen";
    const QRectF ink = text.inkRect();
    EXPECT_TRUE(text.fits() && ink.top() >= 0 && ink.bottom() <= label->height() && ink.right() <= label->width())
        << r.name << ": glyphs from " << ink.top() << " to " << ink.bottom() << " and to " << ink.right()
        << " across, in a label " << label->width() << " x " << label->height();
    box.findChild<QPushButton*>("cmdOK")->click();
  }
}

TEST_F(MsgBoxWindowTest, EscAndTheCloseRequestDoNotEndIt) {
  // Style 4 is Yes and No without Cancel, so there is no answer that Escape or closing the window
  // could stand for.
  MsgBoxWindow box(QStringLiteral("t"), 4, QStringLiteral("m"), nullptr);
  box.show();
  QTest::keyClick(&box, Qt::Key_Escape);
  EXPECT_TRUE(box.isVisible());
  // close() asks the window through a close event, which the box turns down, so it is still
  // visible afterwards.
  box.close();
  EXPECT_TRUE(box.isVisible());
  EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  box.findChild<QPushButton*>("cmdNo")->click();
  EXPECT_FALSE(box.isVisible());
  // The box is a local object, so its result can still be read after the click has hidden it.
  EXPECT_EQ(box.pressedResult(), 7);
}

// Escape in a question with Cancel is Cancel; a box without Cancel stays
// open and ends only through its buttons. The key goes to the button that has
// the focus, as a user's key does.
TEST_F(MsgBoxWindowTest, EscapeIsCancelInEveryBoxWithCancel) {
  struct Row {
    const char* name;
    std::int32_t buttons;
    bool closes;            // Escape ends the box
    const char* thenPress;  // the button that ends a box Escape left open
    std::int32_t result;    // what wShowMessage gives
  };
  // The styles are sums: 33 is 1 + 32, 35 is 3 + 32 and 51 is 3 + 48. In the rows that Escape
  // closes, thenPress is cmdYes, which gives 1 or 6. If Escape failed to end such a box, the
  // result would therefore differ from the expected 2.
  const Row rows[] = {
      {"OK and Cancel", 1, true, "cmdYes", 2},
      {"OK and Cancel, question", 33, true, "cmdYes", 2},
      {"Yes, No and Cancel", 3, true, "cmdYes", 2},
      {"Yes, No and Cancel, question", 35, true, "cmdYes", 2},
      {"Yes, No and Cancel, warning", 51, true, "cmdYes", 2},
      {"OK alone", 0, false, "cmdOK", 1},
      {"OK, information", 64, false, "cmdOK", 1},
      {"Yes and No", 4, false, "cmdNo", 7},
      {"Yes and No, question", 36, false, "cmdYes", 6},
  };
  for (const Row& r : rows) {
    bool openAfterEscape = false;
    whenModal([&](QWidget* box) {
      QWidget* focused = box->focusWidget();
      // A push button has no use for Escape and passes it on to its parent, so the key reaches the
      // box from there. If nothing has the focus, the key goes to the box directly.
      QTest::keyClick(focused ? focused : box, Qt::Key_Escape);
      openAfterEscape = box->isVisible();
      // Without this click a box that Escape leaves open would keep wShowMessage from returning,
      // and the test would hang.
      if (openAfterEscape) box->findChild<QPushButton*>(r.thenPress)->click();
    });
    EXPECT_EQ(services::wShowMessage(QStringLiteral("Message"), r.buttons, {}, nullptr), r.result) << r.name;
    // Checked apart from the result, since the right code alone would not tell whether Escape or
    // the button ended the box.
    EXPECT_EQ(openAfterEscape, !r.closes) << r.name;
  }
}

}  // namespace
}  // namespace tev::windows
