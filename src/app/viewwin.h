// Viewer windows: a document window that owns the table document it shows,
// and OpenTableWin, which makes one for a file name and puts it on the
// desktop at an offset that moves with every window made.
#pragma once

class VIEWWIN;

// Opens the table `name` in a new viewer window on the desktop (shown when
// `show` is non-zero). Returns the window, or nullptr when the application
// refused it. A table that cannot be opened still gets its (empty) window.
VIEWWIN* OpenTableWin(const char* name, int show);
