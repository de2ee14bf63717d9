#pragma once
// The window icon of the partner brand.

#include <QIcon>
#include <cstdint>

class QWidget;

namespace tev::services {

// The program's brand icon (the icon that the Corp setting 1 selects).
QIcon brandIcon();
// When `wCorp` (the settings' AppSettings::wCorp) is 1 the window's icon
// becomes the brand icon; otherwise nothing changes.
void vSetFormIcon(QWidget* window, std::int32_t wCorp);

}  // namespace tev::services
