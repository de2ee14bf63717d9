/*
 * Picks a constant table by window form and reduces each row's three states to the one that fits
 * the run flag and point count, so the enable rules change by editing rows.
 */
#include "tool/tuning/fra_enables.h"

namespace tev::tuning {
namespace {

// No state turns cmdFilterRegist on: with points its enable stays as last set elsewhere.
constexpr FraEnableRow kFull[] = {
    {kAxisButtons, Enable::Off, Enable::On, Enable::On},
    {"txtData", Enable::Off, Enable::On, Enable::On},
    {"cmdFile", Enable::Off, Enable::Off, Enable::On},
    {"cmdAutoFilter", Enable::Off, Enable::Off, Enable::On},
    {"cmdFilterRegist", Enable::Off, Enable::Off, Enable::Unchanged},
    {"cmdUpdate", Enable::Unchanged, Enable::Off, Enable::On},  // its frame is disabled while running
    {"tbSetting", Enable::Off, Enable::On, Enable::On},
};

constexpr FraEnableRow kPlain[] = {
    {kAxisButtons, Enable::Off, Enable::On, Enable::On},
    {"txtData", Enable::Off, Enable::On, Enable::On},
    {"cmdFile", Enable::Off, Enable::Off, Enable::On},
};

}  // namespace

// The span views static constants, so it stays valid after the return.
std::span<const FraEnableRow> fraEnableTable(FraForm form) {
  if (form == FraForm::Plain) return kPlain;
  return kFull;
}

std::vector<ControlEnable> vEnableFraControls(FraForm form, bool boAction, std::int32_t wFraCount) {
  std::vector<ControlEnable> out;
  for (const FraEnableRow& row : fraEnableTable(form)) {
    // A run outranks the count: running with 0 points gives txtData Off, not its idleEmpty On.
    const Enable e = boAction ? row.running : (wFraCount < 1 ? row.idleEmpty : row.idleWithPoints);
    // Skipped rows shorten the result: the full table's 7 rows give 6 entries while running,
    // without cmdUpdate.
    if (e != Enable::Unchanged) out.push_back({row.control, e == Enable::On});
  }
  return out;
}

}  // namespace tev::tuning
