/*
 * Pairs each definition record with the working record at the same position and turns both into
 * rows of text cells.
 */
#include "tool/shell/windows/model/listing_model.h"

#include <algorithm>

#include "tool/services/model/param_list.h"

namespace tev::windows {

std::vector<ListingRow> listingRows(const model::ParamList& params) {
  std::vector<ListingRow> rows;
  // Capping at kDefSlots bounds the index for both lists.
  const std::int32_t count = std::max<std::int32_t>(0, std::min(params.wPrmDefCount, model::kDefSlots));
  rows.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    ListingRow row;
    // Cell indexes follow the order of kListingColumns, so the two must change together.
    row[0] = std::to_string(params.udPrmDefs[at].wNo);
    // With five definitions and a working count of 3, rows 3 and 4 keep cells 1 to 10 empty.
    if (i < params.wParamCount) {
      const model::ParamDef& def = params.udParams[at];
      row[1] = std::to_string(def.boHidden);
      row[2] = std::to_string(def.wMin);
      row[3] = std::to_string(def.wMax);
      row[4] = std::to_string(def.wDefault);
      row[5] = std::to_string(def.boRange);
      row[6] = def.csAlias;
      row[7] = def.csName;
      row[8] = def.csUnit;
      row[9] = def.csGraph;
      row[10] = def.csMemo;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace tev::windows
