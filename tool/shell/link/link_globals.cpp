#include "tool/shell/link/link_globals.h"

namespace tev::shell {
namespace {

std::unique_ptr<AmpProxy>& proxySlot() {
  static std::unique_ptr<AmpProxy> proxy = std::make_unique<AmpProxy>();
  return proxy;
}

std::function<void()>& redrawHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

LinkRegisters& linkRegisters() {
  static LinkRegisters registers;
  return registers;
}

void vClearStatusRegisters() {
  linkRegisters().wStatusReg1 = 0;
  linkRegisters().wStatusReg2 = 0;
  linkRegisters().wStatusReg3 = 0;
}

AmpProxy& cAmp() { return *proxySlot(); }

void attachAmp(std::shared_ptr<automation::IDispatch> control) {
  proxySlot() = std::make_unique<AmpProxy>(std::move(control));
}

void setStatusRedrawHook(std::function<void()> hook) { redrawHook() = std::move(hook); }

void redrawStatusWindows() {
  if (redrawHook()) redrawHook()();
}

}  // namespace tev::shell
