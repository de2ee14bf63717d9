/*
 * Gives code without a context parameter access to the link state. Each function asks for the
 * bound program context at every call and otherwise falls back to one built-in state, so binding a
 * context switches all of them at once. Values are not carried over between the two.
 */
#include "tool/shell/link/link_globals.h"

#include "tool/shell/program/program_context.h"

namespace tev::shell {
namespace {

// The state of the code that runs without a program context.
struct BuiltIn {
  std::unique_ptr<AmpProxy> proxy = std::make_unique<AmpProxy>();
  LinkRegisters registers;
  std::function<void()> redraw;
};

BuiltIn& builtIn() {
  // Built on first use, so it does not depend on the initialisation order of other statics.
  static BuiltIn state;
  return state;
}

}  // namespace

LinkRegisters& linkRegisters() {
  ProgramContext* context = ProgramContext::bound();
  return context ? context->registers : builtIn().registers;
}

void vClearStatusRegisters() {
  linkRegisters().wStatusReg1 = 0;
  linkRegisters().wStatusReg2 = 0;
  linkRegisters().wStatusReg3 = 0;
}

AmpProxy& cAmp() {
  ProgramContext* context = ProgramContext::bound();
  return context ? context->cAmp() : *builtIn().proxy;
}

void attachAmp(std::shared_ptr<automation::IDispatch> control) {
  if (ProgramContext* context = ProgramContext::bound()) {
    context->attachAmp(std::move(control));
  } else {
    // Replaces the built-in proxy, so references obtained earlier from cAmp() without a context
    // dangle.
    builtIn().proxy = std::make_unique<AmpProxy>(std::move(control));
  }
}

void setStatusRedrawHook(std::function<void()> hook) {
  ProgramContext* context = ProgramContext::bound();
  (context ? context->statusRedraw : builtIn().redraw) = std::move(hook);
}

void redrawStatusWindows() {
  ProgramContext* context = ProgramContext::bound();
  const std::function<void()>& hook = context ? context->statusRedraw : builtIn().redraw;
  if (hook) hook();
}

}  // namespace tev::shell
