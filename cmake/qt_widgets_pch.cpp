// Compiles the shared header of the windows' libraries once (qt_widgets_pch.h).
