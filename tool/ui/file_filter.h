#pragma once
// File-dialog filters as the language tables write them, "Description|pattern"
// pairs joined by "|" with patterns separated by ";" ("Parameter files
// (*.prm)|*.prm"), turned into a Qt file-dialog filter ("Parameter files
// (*.prm)" entries joined by ";;"). The patterns follow each description in
// parentheses, separated by blanks ("Files (*.prm *.wha)").

#include <QString>
#include <string_view>

namespace tev::ui {

QString qtFileFilter(std::string_view filter);

}  // namespace tev::ui
