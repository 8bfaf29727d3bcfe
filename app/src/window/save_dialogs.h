#pragma once

#include <gtk/gtk.h>

#include <list>
#include <string>

#include "commands/desktop.h"
#include "window/glib_pointers.h"

namespace vemra {

// The open save dialogs, on the window's thread. The window stays usable behind them.
class SaveDialogs {
 public:
  void open(GtkWindow* parent, const std::string& name, Desktop::SaveChoice choose);
  // Closes them as if the user had cancelled.
  void cancel_all();

 private:
  struct Dialog {
    Owned<GtkFileChooserNative> chooser;
    Desktop::SaveChoice choose;
  };

  static void on_response(GtkFileChooserNative* chooser, int response, SaveDialogs* self);

  std::list<Dialog> open_;
};

}  // namespace vemra
