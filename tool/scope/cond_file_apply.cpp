// The loaded copy of a condition file, copied into the live settings when the
// caller applies it.
#include "tool/scope/cond_file.h"

namespace tev::scope {

namespace {

// Every field but the reserved flag `boAssigned`.
void copyChannel(const ScopeChannelSetting& from, ScopeChannelSetting& to) {
  to.boOn = from.boOn;
  to.wSource = from.wSource;
  to.dUnitDiv = from.dUnitDiv;
  to.wPosition = from.wPosition;
  to.wParam2 = from.wParam2;
  to.boDigital = from.boDigital;
  to.boBitOn = from.boBitOn;
  to.wBitNo = from.wBitNo;
  to.dOffset = from.dOffset;
  to.wOperator = from.wOperator;
  to.boMath = from.boMath;
  to.boDisplay = from.boDisplay;
  to.boConverted = from.boConverted;
  to.udConvert = from.udConvert;
}

// Time base, trigger and cursors; the capture fields, the cursor the mouse
// moves, the refresh and the trigger bit keep their values.
void copyTrigger(const ScopeTriggerSetting& from, ScopeTriggerSetting& to) {
  to.wTimeDiv = from.wTimeDiv;
  to.wTrigMode = from.wTrigMode;
  to.wTrigEdge = from.wTrigEdge;
  to.wTrigCh = from.wTrigCh;
  to.dTrigLevel = from.dTrigLevel;
  to.wTrigPosi = from.wTrigPosi;
  to.boCursor = from.boCursor;
  to.wCursorMode = from.wCursorMode;
  to.wCursorCh = from.wCursorCh;
  to.wCursor1 = from.wCursor1;
  to.wCursor2 = from.wCursor2;
}

}  // namespace

void vApplyLoadedScopeData(Oscillo& scope, const CondFileContext& context, bool withData) {
  scope.boScopeApplying = kFlagOn;
  for (std::size_t i = 0; i < kScopeChannels; ++i) {
    // The file's samples become the frame shown and the frame a save stores
    // (a visible plot window's redraw then sets both from what it draws).
    if (withData) {
      const ScopeChannelSamples& from = scope.udLoadedBuf.channels[i];
      for (ScopeDisplayBuffer* frame : {&scope.udScopeShownBuf, &scope.udScopeSaveBuf}) {
        ScopeChannelSamples& to = frame->channels[i];
        for (std::size_t slot = 0; slot < kScreenSlots; ++slot) {
          to.raw[slot] = from.raw[slot];
          to.empty[slot] = from.empty[slot];
        }
      }
    }
    copyChannel(scope.udLoadedChannels[i], scope.udScopeChannels[i]);
  }
  copyTrigger(scope.udLoadedTrigger, scope.udScopeTrigger);

  if (ScopeAcqPanel* panel = context.panel; panel != nullptr && panel->boLoadedAndVisible()) {
    panel->WaveSet();
    panel->ChangeEnable();
    panel->SetParam();
    panel->SetUnit();
  }
  if (ScopePlotWindow* plot = context.plot; plot != nullptr) {
    if (plot->boLoadedAndVisible()) {
      if (withData)
        plot->RedrawGraph();
      else
        plot->DispInfo();
    }
    // The cursor controls follow the settings also while the window is hidden.
    plot->vDisCursor();
  }
  scope.boScopeApplying = kFlagOff;
}

}  // namespace tev::scope
