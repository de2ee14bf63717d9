/*
 * Builds the version window from a table of controls in twips, then fills in pictures, version,
 * disclaimer and the drive's data. The drive text goes into a rich text control if one can be
 * created, else into a plain text box, and the accessors hide which one is in use. That box must
 * exist before applyBrand() runs, because a brand without contacts moves it up with the controls
 * around it. Clicks on the mail and web labels pass through eventFilter() to openContact(), which
 * builds the URL and hands it to a replaceable opener.
 */
#include "tool/shell/windows/qt/about_window.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "platform/codepage/utf.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/windows/model/program_version.h"
#include "tool/shell/windows/model/shell_access.h"
#include "tool/shell/windows/qt/pictures.h"
#include "tool/ui/rich_text_box.h"
#include "tool/ui/twips.h"

namespace tev::windows {
namespace {

using ui::ControlKind;

// The notice line of the branded windows; not a language text.
constexpr std::string_view kNoticeLine = "(C) The TevH6 Support Tool developers";

// The three pictures share one top left corner; applyBrand() switches only brand 0 and brand 1.
// The two Line1 rows share a name, so finding one of them takes its index as well. applyBrand()
// reads positions from this table again, so a row moved here moves in both layouts.
constexpr ui::ControlRow kAboutWindowControls[] = {
    {.name = "picBrandNeutral", .kind = ControlKind::PictureBox, .left = 240, .top = 240, .width = 720,
     .height = 720},
    {.name = "picBrand0", .kind = ControlKind::PictureBox, .left = 240, .top = 240, .width = 720, .height = 720},
    {.name = "picBrand1", .kind = ControlKind::PictureBox, .left = 240, .top = 240, .width = 1920, .height = 720},
    {.name = "lblTitle", .kind = ControlKind::Label, .left = 2280, .top = 240, .width = 3405, .height = 375},
    {.name = "lblVersion", .kind = ControlKind::Label, .left = 2280, .top = 660, .width = 3405, .height = 255},
    {.name = "lbCopy1", .kind = ControlKind::Label, .left = 240, .top = 1140, .width = 5445, .height = 255,
     .caption = kNoticeLine},
    {.name = "lbCopy2", .kind = ControlKind::Label, .left = 240, .top = 1395, .width = 5445, .height = 255},
    {.name = "lblSupport", .kind = ControlKind::Label, .left = 240, .top = 1770, .width = 5445, .height = 255,
     .textId = kTextSupport},
    {.name = "lbMail", .kind = ControlKind::Label, .left = 480, .top = 2040, .width = 5205, .height = 255},
    {.name = "lbHP", .kind = ControlKind::Label, .left = 480, .top = 2295, .width = 5205, .height = 255},
    {.name = "lbTel", .kind = ControlKind::Label, .left = 480, .top = 2550, .width = 5205, .height = 255},
    {.name = "lblInfo", .kind = ControlKind::Label, .left = 240, .top = 2940, .width = 5445, .height = 255,
     .textId = kTextDriveInfo},
    {.name = "Line1", .kind = ControlKind::Line, .left = 240, .top = 5130, .width = 5445, .height = 15, .index = 0},
    {.name = "Line1", .kind = ControlKind::Line, .left = 240, .top = 5145, .width = 5445, .height = 15, .index = 1},
    {.name = "txtDisclaimer", .kind = ControlKind::MultiLineText, .left = 240, .top = 5280, .width = 3960,
     .height = 1020},
    {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 4440, .top = 5280, .width = 1245, .height = 375,
     .textId = 1151},
};
constexpr ui::WindowLayout kAboutWindowLayout = {
    .name = "frmAbout", .titleTextId = kTextAboutTitle, .width = 5925, .height = 6540, .controls = kAboutWindowControls};

// The drive box (txtAmp), a control of its own kind.
constexpr ui::ControlRow kDriveBox = {.name = "txtAmp", .left = 240, .top = 3210, .width = 5445, .height = 1800};

// Gives a control's designed position, which stays the same after the widget has been moved. A
// name and index pair that is not in the table yields the drive box row.
const ui::ControlRow& windowOf(std::string_view name, std::int32_t index = -1) {
  for (const ui::ControlRow& row : kAboutWindowControls) {
    if (row.name == name && row.index == index) return row;
  }
  return kDriveBox;
}

// Returns the label it was given so that the caller can chain installEventFilter() onto the call.
QLabel* linkLabel(QLabel* label, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

// The opener is made on first use and shared by all version windows, so replacing it affects
// windows that are already open.
AboutWindow::UrlOpener& urlOpener() {
  static AboutWindow::UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return opener;
}

}  // namespace

void AboutWindow::setUrlOpener(UrlOpener opener) {
  // An empty opener restores the desktop one, so openContact() can call the stored function
  // without testing it.
  urlOpener() = opener ? std::move(opener) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

AboutWindow::AboutWindow(ShellAccess& access, QWidget* owner) : CommonDialog(kAboutWindowLayout, owner, {.escapeCloses = true}), access_(access) {
  const ui::ControlMap& c = controls();
  c.get<QLabel>("picBrandNeutral")->setPixmap(neutralPicture(c.get<QLabel>("picBrandNeutral")->size()));
  c.get<QLabel>("picBrand0")->setPixmap(brandPicture(0, c.get<QLabel>("picBrand0")->size()));
  c.get<QLabel>("picBrand1")->setPixmap(brandPicture(1, c.get<QLabel>("picBrand1")->size()));
  c.get<QLabel>("lblTitle")->setText(services::uiText(services::csGetLangText(services::kTextProgramTitle)));
  QFont titleFont = c.get<QLabel>("lblTitle")->font();
  titleFont.setBold(true);
  c.get<QLabel>("lblTitle")->setFont(titleFont);
  c.get<QLabel>("lblVersion")->setText(QString::fromStdString(aboutVersionText(programVersion())));
  auto* disclaimer = c.get<QPlainTextEdit>("txtDisclaimer");
  disclaimer->setReadOnly(true);
  disclaimer->setPlainText(services::uiText(services::csGetLangText(kTextDisclaimer)));
  for (std::int32_t index : {0, 1}) {
    // The cast is unchecked and relies on a Line control being built as a QFrame.
    auto* line = static_cast<QFrame*>(c.find("Line1", index));
    line->setFrameShadow(QFrame::Plain);
    QPalette palette = line->palette();
    // The grey line lies 15 twips above the white one (5130 and 5145), which together look like an
    // engraved groove.
    palette.setColor(QPalette::WindowText, index == 0 ? QColor(128, 128, 128) : QColor(Qt::white));
    line->setPalette(palette);
  }
  // QLabel has no clicked signal, so the window watches the mouse events of these two labels
  // itself.
  linkLabel(c.get<QLabel>("lbMail"), Qt::blue)->installEventFilter(this);
  linkLabel(c.get<QLabel>("lbHP"), Qt::blue)->installEventFilter(this);
  linkLabel(c.get<QLabel>("lbTel"), Qt::black);
  for (const char* name : {"lbMail", "lbHP"}) {
    QFont font = c.get<QLabel>(name)->font();
    font.setUnderline(true);
    c.get<QLabel>(name)->setFont(font);
  }

  // A false result here selects the plain box below, which takes the same name and rectangle, so
  // that the layout and lookups by object name do not depend on the choice.
  driveBox_ = ui::RichTextBox::create(this, "txtAmp", kDriveBox.left, kDriveBox.top, kDriveBox.width,
                                      kDriveBox.height);
  if (driveBox_) {
    driveBox_->setListFontAttr();
    driveBox_->setLocked(true);
    driveBox_->setBackColor(QStringLiteral("buttonface"));
    driveBox_->setEnabled(true);
  } else {
    plainDriveBox_ = new QPlainTextEdit(this);
    plainDriveBox_->setObjectName(QStringLiteral("txtAmp"));
    plainDriveBox_->setReadOnly(true);
    plainDriveBox_->setGeometry(
        ui::twipsRect(kDriveBox.left, kDriveBox.top, kDriveBox.width, kDriveBox.height));
    services::vSetListFontAttr(plainDriveBox_);
  }

  applyBrand(access_.settings().wCorp);

  const QString text = services::uiText(codepage::toUtf8(aboutDriveText(access_)));
  if (driveBox_) {
    driveBox_->setText(text);
  } else {
    plainDriveBox_->setPlainText(text);
  }

  auto* ok = c.get<QPushButton>("cmdOK");
  // As the default button, OK is also pressed by Enter.
  ok->setDefault(true);
  ok->setFocus();
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

AboutWindow::~AboutWindow() = default;

// Once the constructor has made its choice, one of the two boxes exists, so the plain pointer is
// used just when driveBox_ is empty.
QWidget* AboutWindow::driveBoxWidget() const {
  return driveBox_ ? driveBox_->widget() : static_cast<QWidget*>(plainDriveBox_);
}

QString AboutWindow::driveText() const {
  return driveBox_ ? driveBox_->text() : plainDriveBox_->toPlainText();
}

void AboutWindow::applyBrand(std::int32_t corp) {
  const ui::ControlMap& c = controls();
  const AboutBrand brand = aboutBrand(corp);
  c.get<QLabel>("picBrand0")->setVisible(brand.brand0);
  c.get<QLabel>("picBrand1")->setVisible(brand.brand1);
  // With contacts only the captions change, and the controls keep their places from the table.
  if (brand.contacts) {
    auto langText = [](std::int32_t id) { return services::uiText(services::csGetLangText(id)); };
    c.get<QLabel>("lbMail")->setText(langText(brand.mailId));
    c.get<QLabel>("lbHP")->setText(langText(brand.webId));
    c.get<QLabel>("lbCopy2")->setText(langText(brand.noticeId));
    c.get<QLabel>("lbTel")->setText(langText(brand.telId));
    return;
  }
  for (const char* name : {"lbMail", "lbHP", "lbCopy1", "lbCopy2", "lblSupport", "lbTel", "txtDisclaimer"}) {
    c.find(name)->setVisible(false);
  }
  // The hidden block from lbCopy1 to lblInfo spans 2940 - 1140 = 1800 twips. The result holds two
  // amounts: shift raises the controls that stay, and shrink shortens the window.
  const AboutGap gap = aboutGap(windowOf("lblInfo").top, windowOf("lbCopy1").top, kDriveBox.height);
  // The new place is counted from the table row and not from the widget, so a repeated call would
  // not raise it further.
  const auto moveUp = [&](QWidget* widget, const ui::ControlRow& row) {
    widget->setGeometry(ui::twipsRect(row.left, row.top - gap.shift, row.width, row.height));
  };
  moveUp(c.find("lblInfo"), windowOf("lblInfo"));
  moveUp(c.find("cmdOK"), windowOf("cmdOK"));
  moveUp(c.find("Line1", 0), windowOf("Line1", 0));
  moveUp(c.find("Line1", 1), windowOf("Line1", 1));
  moveUp(driveBoxWidget(), kDriveBox);
  // The height is fixed again because the window would otherwise keep the table's 6540 twips, with
  // empty space below the raised controls.
  setFixedHeight(ui::twipsToPixels(kAboutWindowLayout.height - gap.shrink));
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
  // The type is tested first, since the cast to QMouseEvent is valid only for a mouse event.
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    openContact(watched);
  }
  // The event is passed on even after a link was opened, so the label and the base dialog still
  // handle it.
  return CommonDialog::eventFilter(watched, event);
}

// The address comes from the caption on show, so it follows the text that applyBrand() set. The
// object name chooses the mail or web form; a label with another name, or a caption that yields no
// address, opens nothing.
void AboutWindow::openContact(QObject* label) {
  const auto* text = qobject_cast<QLabel*>(label);
  if (!text) return;
  const std::string caption = text->text().toStdString();
  std::optional<std::string> address;
  if (label->objectName() == QLatin1String("lbMail")) address = mailAddressUrl(caption);
  if (label->objectName() == QLatin1String("lbHP")) address = webAddressUrl(caption);
  if (!address) return;
  // Strict mode makes a malformed address invalid where the tolerant mode would try to repair it,
  // and an invalid one is dropped silently.
  const QUrl url(QString::fromStdString(*address), QUrl::StrictMode);
  if (url.isValid()) urlOpener()(url);
}

}  // namespace tev::windows
