#pragma once
// How the program's oscilloscope session holds the scope dialogs that the
// plot window opens: one host per dialog, which makes the dialog when it is
// shown and knows whether it is open. The hosts see the program and the
// scope windows through ScopeDialogEnv, not through the session, so that a
// dialog needs nothing of the session's own code. UI thread only.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "tool/scope/cond_file.h"
#include "tool/scope/oscillo.h"
#include "tool/scope/plot_window_links.h"

namespace tev::shell {
class ProgramContext;
}

namespace tev::scope {

struct ScopeDialogEnv {
  shell::ProgramContext& context;
  Oscillo& scope;
  // The plot window and the acquisition panel while they are loaded, or null.
  std::function<ScopePlotForm*()> plot;
  std::function<ScopePlotPanel*()> panel;
};

// The condition files' view of the program and of the loaded scope windows.
CondFileContext dialogCondContext(const ScopeDialogEnv& env);
// The plot window's widget (frmOscilloB on the loaded-window list), or null.
QWidget* plotWindowWidget();

class ScopeDialogHost {
 public:
  virtual ~ScopeDialogHost() = default;
  // Loaded and visible.
  virtual bool visible() const = 0;
  // Shows the dialog owned by the plot window; a visible one is left as it is.
  virtual void show(ScopePlotForm& plot) = 0;
  // Closes the dialog when it is loaded.
  virtual void unload() = 0;
};

// A host over one dialog class: `make` builds the dialog over its owner; it
// is shown modal or modeless and deleted when it closes.
class WidgetDialogHost final : public ScopeDialogHost {
 public:
  using Make = std::function<QWidget*(QWidget* owner)>;
  WidgetDialogHost(Make make, bool modal) : make_(std::move(make)), modal_(modal) {}
  ~WidgetDialogHost() override;

  bool visible() const override { return dialog_ && dialog_->isVisible(); }
  void show(ScopePlotForm& plot) override;
  void unload() override;
  QWidget* dialog() const { return dialog_.data(); }

 private:
  Make make_;
  bool modal_;
  QPointer<QWidget> dialog_;
};

// The hosts of EASY SETTING, FILE & PRINT and MEASURE.
std::unique_ptr<ScopeDialogHost> makePresetDialogHost(const ScopeDialogEnv& env);
std::unique_ptr<ScopeDialogHost> makeFilePrintDialogHost(const ScopeDialogEnv& env);
std::unique_ptr<ScopeDialogHost> makeMeasureDialogHost(const ScopeDialogEnv& env);

}  // namespace tev::scope
