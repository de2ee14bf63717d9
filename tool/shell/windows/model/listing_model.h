#pragma once
// The developers' listing window (frmListing): the drive-type definition list
// beside the working parameter list. One row per definition record; each row
// shows the record's number and, from the working list's record at the same
// position, its hidden flag, range, default, name, unit, graph category and
// memo. A position beyond the working list's count shows the number alone.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tev::model {
class ParamList;
}

namespace tev::windows {

struct ListingColumn {
  std::string_view title;
  std::int32_t width;  // twips
};

inline constexpr std::array<ListingColumn, 11> kListingColumns{{
    {"No", 500},
    {"Hide", 500},
    {"Low", 1000},
    {"Up", 1000},
    {"Ini", 1000},
    {"Enable", 500},
    {"Name", 2000},
    {"Prompt", 2000},
    {"Unit", 1000},
    {"ComID", 500},
    {"Comment", 2000},
}};

using ListingRow = std::array<std::string, kListingColumns.size()>;

std::vector<ListingRow> listingRows(const model::ParamList& params);

}  // namespace tev::windows
