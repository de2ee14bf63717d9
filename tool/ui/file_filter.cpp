/*
 * Passes the filter through uiText, splits the result at "|" and rebuilds its description and
 * pattern pairs as Qt filter entries.
 */
#include "tool/ui/file_filter.h"

#include <QStringList>

#include "tool/services/qt/localize.h"

namespace tev::ui {

QString qtFileFilter(std::string_view filter) {
  const QStringList parts = services::uiText(filter).split(QLatin1Char('|'));
  QStringList entries;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    const QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
    if (description.isEmpty() && patterns.isEmpty()) continue;
    QString spaced = patterns;
    spaced.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (!spaced.isEmpty()) {
      // The patterns in parentheses, separated by blanks as Qt reads them.
      const qsizetype open = description.lastIndexOf(QLatin1Char('('));
      // The description's own list is replaced: "Files (*.prm)|*.prm;*.wha" is cut to "Files" and
      // becomes "Files (*.prm *.wha)". A parenthesis at the very start stays, so the cut cannot
      // leave an empty description.
      if (open > 0 && description.endsWith(QLatin1Char(')'))) description = description.left(open).trimmed();
      description += QStringLiteral(" (") + spaced + QLatin1Char(')');
    }
    entries << description;
  }
  return entries.join(QStringLiteral(";;"));
}

}  // namespace tev::ui
