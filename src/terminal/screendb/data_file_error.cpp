/*
 * Draws the error box and blocks until Esc; the window object outlives the wait.
 */
#include "terminal/screendb/data_file_error.h"

namespace dorv {

void showDataFileError(WindowLibrary& windows) {
  PopupWindow window(windows, 30, 11, 55, 17, "[ E R R O R ]");
  windows.writeAt(3, 3, "Data File Error !");
  windows.writeAt(3, 5, "<Esc> To Continue");
  windows.waitForEsc();
}

}  // namespace dorv
