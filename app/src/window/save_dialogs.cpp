/*
 * Shows save dialogs without blocking and reports each outcome through the dialog's `choose`. The
 * list owns a dialog from `open` until the user responds or `cancel_all` ends it; the callback
 * gets a path, or nullopt for a cancelled dialog.
 */
#include "window/save_dialogs.h"

namespace vemra {
namespace {

// A place that is no local file comes as its address.
Path chosen_path(GtkFileChooser* chooser) {
  Owned<char, g_free> text(gtk_file_chooser_get_filename(chooser));
  if (!text) text.reset(gtk_file_chooser_get_uri(chooser));
  return text ? text.get() : "";
}

}  // namespace

void SaveDialogs::open(GtkWindow* parent, const std::string& name, Desktop::SaveChoice choose) {
  GtkFileChooserNative* chooser =
      gtk_file_chooser_native_new(nullptr, parent, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  open_.push_back({Owned<GtkFileChooserNative>(chooser), std::move(choose)});
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name.c_str());
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), true);
  g_signal_connect(chooser, "response", G_CALLBACK(on_response), this);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void SaveDialogs::cancel_all() {
  // The list is moved out first, so a `choose` that opens another dialog does not disturb this
  // loop.
  for (const Dialog& dialog : std::exchange(open_, {})) {
    gtk_native_dialog_hide(GTK_NATIVE_DIALOG(dialog.chooser.get()));
    dialog.choose(std::nullopt);
  }
}

void SaveDialogs::on_response(GtkFileChooserNative* chooser, int response, SaveDialogs* self) {
  const auto dialog = std::ranges::find(self->open_, chooser, [](const Dialog& open) { return open.chooser.get(); });
  const bool accepted = response == GTK_RESPONSE_ACCEPT;
  dialog->choose(accepted ? std::optional(chosen_path(GTK_FILE_CHOOSER(chooser))) : std::nullopt);
  // Comes last, because it destroys the callback and drops the list's reference to the chooser
  // that the path is read from.
  self->open_.erase(dialog);
}

}  // namespace vemra
