// Plain stand-ins of the common windows, until the windows themselves are
// installed: a progress window, a connection-error window, a splash window and
// the standard variant file of the family.
#include "tool/shell/common/common_windows.h"

#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "tool/services/common/drive_globals.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/definition_files.h"
#include "tool/services/qt/localize.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/sequence/connection_report.h"
#include "tool/ui/tool_window.h"

namespace tev::shell {
namespace {

constexpr ui::ControlSpec kProgressControls[] = {
    {.name = "pgConnect", .kind = ui::ControlKind::ProgressBar, .left = 240, .top = 240, .width = 4200,
     .height = 300},
};
constexpr ui::WindowSpec kProgressSpec = {
    .name = "frmMainStatus", .width = 4680, .height = 780, .controls = kProgressControls};

// The bar counts in hundredths, so that fractional steps show.
constexpr double kBarScale = 100.0;

class ProgressWindow : public ui::ToolWindow {
 public:
  explicit ProgressWindow(QWidget* owner)
      : ui::ToolWindow(kProgressSpec, {.deleteOnClose = true}, owner) {
    setWindowFlag(Qt::WindowCloseButtonHint, false);
  }
  bool boGet = false;

 protected:
  bool queryUnload() override { return !boGet; }
};

class ProgressStandIn : public ProgressView {
 public:
  ~ProgressStandIn() override {
    if (window_) {
      window_->boGet = false;
      window_->close();
    }
  }
  void SetCaption(std::int32_t id) override { ensure()->setWindowTitle(services::uiText(services::windowTitleText(id))); }
  void setMaximum(double max) override {
    max_ = max;
    bar()->setMaximum(static_cast<int>(std::lround(max * kBarScale)));
  }
  void setValue(double value) override {
    value_ = value;
    bar()->setValue(static_cast<int>(std::lround(std::min(value, max_) * kBarScale)));
  }
  double value() const override { return value_; }
  double maximum() const override { return max_; }
  void setBoGet(bool get) override {
    if (window_) window_->boGet = get;
    boGet_ = get;
  }
  void showOver(QWidget* owner) override {
    ProgressWindow* w = ensure(owner);
    w->boGet = boGet_;
    w->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->raise();
  }
  bool shown() const override { return window_ && window_->isVisible(); }
  void focus() override {
    if (window_) window_->activateWindow();
  }
  void unload() override {
    if (!window_) return;
    window_->boGet = false;
    window_->close();
    window_ = nullptr;
  }

 private:
  ProgressWindow* ensure(QWidget* owner = nullptr) {
    if (!window_) window_ = new ProgressWindow(owner);
    return window_;
  }
  QProgressBar* bar() { return ensure()->controls().get<QProgressBar>("pgConnect"); }

  QPointer<ProgressWindow> window_;
  double max_ = 100.0;
  double value_ = 0.0;
  bool boGet_ = false;
};

class SplashStandIn : public QWidget {
 public:
  explicit SplashStandIn(QWidget* owner) : QWidget(owner, Qt::SplashScreen) {
    setObjectName("frmSplash");
    auto layout = new QVBoxLayout(this);
    auto title = new QLabel(services::uiText(services::csGetLangText(services::kTextProgramTitle)), this);
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 6);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(360, 160);
  }

 protected:
  void keyPressEvent(QKeyEvent*) override { close(); }
};

class StandIns : public CommonWindows {
 public:
  std::unique_ptr<ProgressView> makeProgress() override { return std::make_unique<ProgressStandIn>(); }

  void showConnectionError(const std::string& errorText, QWidget* owner) override {
    QDialog dialog(owner);
    dialog.setObjectName("frmMainErr");
    dialog.setWindowTitle(services::uiText(services::csGetLangText(services::kTextProgramTitle)));
    auto layout = new QVBoxLayout(&dialog);
    auto box = new QPlainTextEdit(&dialog);
    box->setObjectName("txtErr");
    box->setReadOnly(true);
    box->setPlainText(services::uiText(connectionErrorText(errorText)));
    auto ok = new QPushButton(services::uiText(services::csGetLangText(1151)), &dialog);
    ok->setObjectName("cmdOK");
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(box);
    layout->addWidget(ok);
    dialog.resize(420, 260);
    dialog.exec();
  }

  QWidget* showSplash(QWidget* owner) override {
    auto splash = new SplashStandIn(owner);
    splash->show();
    return splash;
  }

  void loadDefFile() override {
    const char* name = services::driveGlobals().wDriveFamily == 1 ? "L6_STD1_PRMDEF.DEF" : "J6_STD1_PRMDEF.DEF";
    (void)model::wLoadPrmDefFile(std::filesystem::path(services::csMakeAppPath("\\RES\\")) / name);
  }
};

std::shared_ptr<CommonWindows>& installed() {
  static std::shared_ptr<CommonWindows> windows = standInCommonWindows();
  return windows;
}

}  // namespace

CommonWindows& commonWindows() { return *installed(); }

void setCommonWindows(std::shared_ptr<CommonWindows> windows) {
  installed() = windows ? std::move(windows) : standInCommonWindows();
}

std::shared_ptr<CommonWindows> standInCommonWindows() { return std::make_shared<StandIns>(); }

}  // namespace tev::shell
