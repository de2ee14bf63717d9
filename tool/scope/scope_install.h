#pragma once
// Registers the oscilloscope's plot window (with its settings panel) and its
// test window frmOscEasy in the main window's window catalog. The program's
// oscilloscope session (the shared scope state, the panel's model and the
// acquisition controller) is made with the first window and lives as long as
// the registration, so that a stop the drive refused is retried after the
// windows have closed. Called once at program start.

#include <QWidget>
#include <memory>

#include "tool/scope/osc_test_window.h"
#include "tool/scope/plot_window.h"
#include "tool/scope/scope_session.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/context/program_context.h"

namespace tev::scope {

inline void installScopeWindows(shell::ProgramContext& context) {
  auto session = std::make_shared<std::unique_ptr<ScopeSession>>();
  ui::registerWindow("frmOscilloB", [&context, session](QWidget* owner) -> QWidget* {
    if (!*session) *session = std::make_unique<ScopeSession>(context);
    ScopeSession& s = **session;
    return new OscilloPlotWindow(context, s.scope(), s, owner);
  });
  // The test window the oscilloscope button opens while Esc, left Ctrl and Shift are held.
  ui::registerWindow("frmOscEasy",
                        [&context](QWidget* owner) -> QWidget* { return new OscTestWindow(context, owner); });
}

}  // namespace tev::scope
