// A design host of the link control's property page, built against the
// installed libraries only: it registers the control (which registers its
// page), creates the control by its ProgID, asks it for its pages, creates
// the page by the class id it names, shows it on the control in a frame of
// its own, types a cycle time into it as a user would and applies it, then
// reads the control's CycleTime back. Each step is printed; the exit code is
// 0 when every step worked. Needs a Qt platform (QT_QPA_PLATFORM=offscreen
// without a display).

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "link/ampprop/property_page.h"
#include "link/control/amp_client.h"
#include "link/control/amp_typelib.h"
#include "platform/automation/class_registry.h"
#include "platform/automation/persistence.h"

namespace {

using tev::automation::succeeded;
using tev::link::ampprop::PropertyPage;
using tev::link::ampprop::PropertyPageSite;
using tev::link::control::AmpClient;

int failures = 0;

bool step(const char* what, bool ok, const std::string& detail = {}) {
  std::printf("%-40s %s%s%s\n", what, ok ? "ok" : "FAILED", detail.empty() ? "" : ": ", detail.c_str());
  std::fflush(stdout);
  if (!ok) ++failures;
  return ok;
}

// The host's side of the page: it learns that the page has changes to apply.
class Site : public PropertyPageSite {
 public:
  void onPageDirty() override { dirty = true; }
  bool dirty = false;
};

// Types `text` into `edit` key by key, after selecting what it holds.
void type(QLineEdit& edit, const QString& text) {
  edit.setFocus();
  edit.selectAll();
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(&edit, &press);
    QApplication::sendEvent(&edit, &release);
  }
}

void editThePage(const std::shared_ptr<tev::automation::IDispatch>& control) {
  AmpClient amp(control);
  step("put CycleTime 10 ms", succeeded(amp.put_CycleTime(10)));

  const auto named = tev::automation::query<tev::automation::SpecifyPropertyPages>(control);
  if (!step("the control names its pages", named != nullptr && !named->propertyPages().empty())) return;
  const tev::automation::Guid pageId = named->propertyPages().front();
  step("the page is AmpProp", pageId == tev::link::control::kClsidAmpProp, pageId.toString());

  const tev::automation::CreateResult created = tev::automation::ClassRegistry().createObject(pageId.toString());
  if (!step("create the page by its class id", static_cast<bool>(created), created.error)) return;
  const auto page = tev::automation::query<PropertyPage>(created.object);
  if (!step("the object is a property page", page != nullptr)) return;
  const auto site = std::make_shared<Site>();
  page->setPageSite(site);
  step("the page's title", !page->pageInfo().title.empty(), page->pageInfo().title);

  QWidget frame;
  frame.resize(page->pageInfo().size.expandedTo(QSize(200, 80)));
  step("set the control as the page's object", succeeded(page->setObjects({control})));
  step("activate the page in the frame", succeeded(page->activate(&frame, QRect(QPoint(0, 0), page->pageInfo().size))));
  step("show the page", succeeded(page->show(true)));
  frame.show();
  QLineEdit* edit = frame.findChild<QLineEdit*>();
  if (!step("the page shows the cycle time", edit != nullptr && edit->text() == "10",
            edit ? edit->text().toStdString() : "no field")) {
    page->deactivate();
    return;
  }
  type(*edit, "25");
  step("the page tells the site it changed", site->dirty && page->isPageDirty());
  step("apply the page", succeeded(page->apply()));
  std::int32_t cycle = 0;
  const bool read = succeeded(amp.get_CycleTime(&cycle));
  step("the control's CycleTime is the typed one", read && cycle == 25, std::to_string(cycle));
  step("deactivate the page", succeeded(page->deactivate()));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::string error;
  if (!step("register " TEV_CONTROL_LIBRARY,
            succeeded(tev::automation::registerServerLibrary(TEV_CONTROL_LIBRARY, &error)), error)) {
    return 1;
  }
  {
    const tev::automation::CreateResult created =
        tev::automation::ClassRegistry().createObject(tev::link::control::kAmpProgId);
    if (step("create TEV09PRO.Amp by its ProgID", static_cast<bool>(created), created.error)) editThePage(created.object);
  }
  step("unregister the control", succeeded(tev::automation::unregisterServerLibrary(TEV_CONTROL_LIBRARY, &error)),
       error);
  std::printf("%s\n", failures == 0 ? "all steps worked" : "some steps failed");
  return failures == 0 ? 0 : 1;
}
