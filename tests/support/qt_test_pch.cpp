// Compiles the shared header of the window tests once (qt_test_pch.h).
