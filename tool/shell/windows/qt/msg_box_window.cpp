#include "tool/shell/windows/qt/msg_box_window.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/windows/qt/pictures.h"
#include "tool/ui/twips.h"

namespace tev::windows {
namespace {

using ui::ControlKind;

constexpr ui::ControlRow kMsgBoxWindowControls[] = {
    {.name = "picError", .kind = ControlKind::PictureBox, .left = 120, .top = 120, .width = 480, .height = 480,
     .visible = false},
    {.name = "picQues", .kind = ControlKind::PictureBox, .left = 120, .top = 120, .width = 480, .height = 480,
     .visible = false},
    {.name = "picWarn", .kind = ControlKind::PictureBox, .left = 120, .top = 120, .width = 480, .height = 480,
     .visible = false},
    {.name = "picInfo", .kind = ControlKind::PictureBox, .left = 120, .top = 120, .width = 480, .height = 480,
     .visible = false},
    {.name = "lblMsg", .kind = ControlKind::Label, .left = 660, .top = 240, .width = 3375, .height = 375},
    {.name = "cmdYes", .kind = ControlKind::CommandButton, .left = 840, .top = 720, .width = 1215, .height = 435},
    {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 1440, .top = 720, .width = 1215, .height = 435,
     .caption = "OK"},
    {.name = "cmdNo", .kind = ControlKind::CommandButton, .left = 2100, .top = 720, .width = 1215, .height = 435},
    {.name = "cmdCancel", .kind = ControlKind::CommandButton, .left = 2820, .top = 720, .width = 1215, .height = 435,
     .visible = false},
};
// Yes and No of the three-button set, left of cmdCancel.
constexpr std::int32_t kThreeYesLeft = 136;
constexpr std::int32_t kThreeNoLeft = 1478;
constexpr ui::WindowLayout kMsgBoxWindowLayout = {.name = "frmMsgBox", .width = 4170, .height = 1245, .controls = kMsgBoxWindowControls};

const char* pictureName(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Error: return "picError";
    case MsgIcon::Question: return "picQues";
    case MsgIcon::Warning: return "picWarn";
    case MsgIcon::Information: return "picInfo";
    case MsgIcon::None: break;
  }
  return nullptr;
}

// What a window's frame and title bar take of the screen's height, at most.
constexpr int kFrameAllowance = 64;

// Lines whose glyphs come closer than this overlap to the eye.
constexpr qreal kLineGap = 1.0;

// How far the glyphs of `line` reach above and below its baseline.
struct LineInk {
  qreal up = 0.0;
  qreal down = 0.0;
  qreal left = 0.0;
  qreal right = 0.0;
  bool any = false;
};

LineInk inkOf(const QTextLine& line) {
  LineInk ink;
  const qreal baseline = line.y() + line.ascent();
  for (const QGlyphRun& run : line.glyphRuns()) {
    // The glyphs' own outlines: a run's bounding rectangle is its font's
    // whole line height.
    QRectF box;
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < std::min(glyphs.size(), positions.size()); ++i) {
      const QRectF glyph = run.rawFont().boundingRect(glyphs[i]);
      if (!glyph.isEmpty()) box = box.united(glyph.translated(positions[i]));
    }
    if (box.isEmpty()) continue;
    const qreal up = baseline - box.top();
    const qreal down = box.bottom() - baseline;
    ink.up = ink.any ? std::max(ink.up, up) : up;
    ink.down = ink.any ? std::max(ink.down, down) : down;
    ink.left = ink.any ? std::min(ink.left, box.left()) : box.left();
    ink.right = ink.any ? std::max(ink.right, box.right()) : box.right();
    ink.any = true;
  }
  return ink;
}

// The text with its line ends ("\r\n", "\n" or "\r", as the windows append
// details to a message) as the line separators a text layout breaks at.
QString withLineSeparators(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar::LineSeparator);
  text.replace(QChar('\n'), QChar::LineSeparator);
  return text;
}

}  // namespace

MessageText::MessageText(const QString& text, const QFont& font, QSize box, bool closeUp)
    : text_(withLineSeparators(text)), box_(box) {
  if (layOut(font, closeUp) || !closeUp) return;
  layOut(font, false);
}

MessageText::~MessageText() = default;

bool MessageText::layOut(const QFont& font, bool closeUp) {
  font_ = font;
  layout_ = std::make_unique<QTextLayout>(text_, font);
  QTextOption option(Qt::AlignLeft | Qt::AlignTop);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout_->setTextOption(option);
  layout_->beginLayout();
  qreal y = 0.0;
  for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
    line.setLineWidth(box_.width());
    line.setPosition(QPointF(0.0, y));
    y += line.height();
  }
  layout_->endLayout();

  const int count = layout_->lineCount();
  std::vector<LineInk> inks;
  baselines_.clear();
  laidOut_ = 0;
  for (int i = 0; i < count; ++i) {
    const QTextLine line = layout_->lineAt(i);
    inks.push_back(inkOf(line));
    baselines_.push_back(line.y() + line.ascent());
    laidOut_ += line.textLength();
  }

  // The glyphs inside the label, a gap between lines; the extent they take.
  const auto place = [&] {
    bool inside = true;
    ink_ = QRectF();
    qreal lastBottom = 0.0;
    bool above = false;
    for (int i = 0; i < count; ++i) {
      const LineInk& ink = inks[static_cast<std::size_t>(i)];
      if (!ink.any) continue;
      const qreal top = baselines_[static_cast<std::size_t>(i)] - ink.up;
      const qreal bottom = baselines_[static_cast<std::size_t>(i)] + ink.down;
      inside = inside && top >= 0.0 && bottom <= box_.height() && (!above || top - lastBottom >= kLineGap);
      ink_ = ink_.united(QRectF(QPointF(ink.left, top), QPointF(ink.right, bottom)));
      lastBottom = bottom;
      above = true;
    }
    return inside;
  };
  fits_ = place();
  // At the natural spacing: the lines' own height, or their glyphs' where
  // these reach further.
  const QRectF natural = layout_->boundingRect();
  needed_ = static_cast<int>(std::ceil(std::max({natural.bottom(), ink_.bottom(), 0.0})));
  if (fits_ || !closeUp || count == 0) return fits_;

  // Closed up: the first line's glyphs at the top, the last one's at the
  // bottom, the others evenly between, never wider apart than they were.
  const qreal naturalPitch = count > 1 ? baselines_[1] - baselines_[0] : 0.0;
  const qreal first = std::ceil(inks.front().any ? inks.front().up : 0.0);
  qreal pitch = 0.0;
  if (count > 1) {
    const qreal last = std::ceil(inks.back().any ? inks.back().down : 0.0);
    pitch = std::min(naturalPitch, std::floor((box_.height() - first - last) / (count - 1)));
  }
  for (int i = 0; i < count; ++i) baselines_[static_cast<std::size_t>(i)] = first + i * pitch;
  fits_ = place();
  return fits_;
}

void MessageText::draw(QPainter& painter) const {
  for (int i = 0; i < layout_->lineCount(); ++i) {
    const QTextLine line = layout_->lineAt(i);
    line.draw(&painter, QPointF(0.0, baselines_[static_cast<std::size_t>(i)] - (line.y() + line.ascent())));
  }
}

MsgBoxWindow::MsgBoxWindow(const QString& title, std::int32_t buttons, const QString& message, QWidget* owner)
    : CommonDialog(kMsgBoxWindowLayout, owner, {.localize = false}), buttons_(buttons) {
  const MsgBoxLayout layout = msgBoxLayout(buttons);
  auto* ok = controls().get<QPushButton>("cmdOK");
  auto* yes = controls().get<QPushButton>("cmdYes");
  auto* no = controls().get<QPushButton>("cmdNo");
  auto* cancel = controls().get<QPushButton>("cmdCancel");
  ok->setVisible(layout.okVisible);
  yes->setVisible(layout.yesVisible);
  no->setVisible(layout.noVisible);
  cancel->setVisible(layout.cancelVisible);
  if (layout.yesVisible) yes->setText(services::mnemonicCaption(services::csGetLangText(layout.yesTextId)));
  if (layout.noVisible) no->setText(services::mnemonicCaption(services::csGetLangText(layout.noTextId)));
  if (layout.cancelVisible) {
    cancel->setText(services::mnemonicCaption(services::csGetLangText(layout.cancelTextId)));
    yes->move(ui::twipsToPixels(kThreeYesLeft), yes->y());
    no->move(ui::twipsToPixels(kThreeNoLeft), no->y());
  }
  if (const char* name = pictureName(layout.icon)) {
    auto* picture = controls().get<QLabel>(name);
    picture->setPixmap(messagePicture(layout.icon, ui::twipsSize(480, 480)));
    picture->setVisible(true);
  }
  // The label keeps the message as its text; it is drawn wrapped to fit.
  label_ = controls().get<QLabel>("lblMsg");
  base_.window = size();
  base_.label = label_->geometry();
  for (QPushButton* button : {ok, yes, no, cancel}) base_.buttonTops.emplace_back(button, button->y());
  label_->setWordWrap(true);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label_->setText(message);
  // The windows' font: a message longer than the label's lines grows the box.
  label_->setFont(services::windowTextFont(label_->font()));
  showMessageText();
  label_->installEventFilter(this);
  setWindowTitle(title);
  connect(ok, &QPushButton::clicked, this, [this] { press(MsgButton::Ok); });
  connect(yes, &QPushButton::clicked, this, [this] { press(MsgButton::Yes); });
  connect(no, &QPushButton::clicked, this, [this] { press(MsgButton::No); });
  connect(cancel, &QPushButton::clicked, this, [this] { press(MsgButton::Cancel); });
  (layout.okVisible ? ok : yes)->setFocus();
}

MsgBoxWindow::~MsgBoxWindow() { label_->removeEventFilter(this); }

bool MsgBoxWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label_) {
    if (event->type() == QEvent::FontChange) {
      showMessageText();
    } else if (event->type() == QEvent::Paint) {
      QPainter painter(label_);
      painter.setPen(label_->palette().color(label_->foregroundRole()));
      text_->draw(painter);
      return true;
    }
  }
  return CommonDialog::eventFilter(watched, event);
}

void MsgBoxWindow::showMessageText() {
  // Back to the window as drawn; a message that does not fit its two lines
  // grows the label by whole lines, the buttons and the window's bottom
  // moving down as far, up to the screen's available height. A message
  // longer still scrolls.
  unscrollMessage();
  setFixedSize(base_.window);
  label_->setGeometry(base_.label);
  const auto grownBy = [this](int pixels) {
    label_->resize(base_.label.width(), base_.label.height() + pixels);
    for (const auto& [button, top] : base_.buttonTops) button->move(button->x(), top + pixels);
    setFixedSize(base_.window.width(), base_.window.height() + pixels);
  };
  text_ = std::make_unique<MessageText>(label_->text(), label_->font(), base_.label.size());
  if (text_->fits()) return;
  const int pitch = std::max(1, static_cast<int>(std::ceil(QFontMetricsF(label_->font()).lineSpacing())));
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  const int room = screen ? screen->availableGeometry().height() - kFrameAllowance - base_.window.height() : 0;
  const int most = std::max(0, room / pitch);
  // The whole lines that show the message at its natural spacing (more if
  // its glyphs come too close even so), as far as the screen has room: only
  // the box as drawn sets its lines closer.
  const auto grownText = [this, pitch](int lines) {
    return std::make_unique<MessageText>(label_->text(), label_->font(),
                                         QSize(base_.label.width(), base_.label.height() + lines * pitch), false);
  };
  const int missing = text_->neededHeight() - base_.label.height();
  int lines = std::clamp((missing + pitch - 1) / pitch, 1, std::max(1, most));
  std::unique_ptr<MessageText> grown = grownText(lines);
  while (!grown->fits() && lines < most) grown = grownText(++lines);
  if (grown->fits() && lines <= most) {
    text_ = std::move(grown);
    grownBy(lines * pitch);
    return;
  }
  grownBy(most * pitch);
  scrollMessage(base_.label.height() + most * pitch);
}

void MsgBoxWindow::scrollMessage(int height) {
  if (!scroll_) {
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("lblMsgScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->viewport()->setAutoFillBackground(false);
  }
  scroll_->setGeometry(QRect(base_.label.topLeft(), QSize(base_.label.width(), height)));
  const int width = base_.label.width() - scroll_->verticalScrollBar()->sizeHint().width();
  // Laid out at the narrower width, then the label as high as its lines.
  const MessageText measured(label_->text(), label_->font(), QSize(width, height), false);
  const QSize whole(width, std::max(height, measured.neededHeight()));
  text_ = std::make_unique<MessageText>(label_->text(), label_->font(), whole, false);
  label_->resize(whole);
  scroll_->setWidget(label_);
  scroll_->show();
  scrolled_ = true;
}

void MsgBoxWindow::unscrollMessage() {
  if (!scrolled_) return;
  scrolled_ = false;
  scroll_->takeWidget();
  label_->setParent(this);
  label_->show();
  scroll_->hide();
}

void MsgBoxWindow::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel) && msgBoxEscapeCancels(buttons_)) {
    press(MsgButton::Cancel);
    return;
  }
  CommonDialog::keyPressEvent(event);
}

void MsgBoxWindow::press(MsgButton button) {
  result_ = msgBoxResult(buttons_, button);
  accept();
}

std::int32_t MsgBoxPresenter::present(const services::MessageBoxRequest& request) {
  Title = request.title;
  Buttons = request.buttons;
  Message = request.message;
  MsgBoxWindow window(Title, Buttons, Message, request.owner);
  window.exec();
  if (window.pressedResult() != 0) Result = window.pressedResult();
  return Result;
}

}  // namespace tev::windows
