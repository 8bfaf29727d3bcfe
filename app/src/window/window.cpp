/*
 * Builds the GTK window around the web view and runs it until something quits the loop. The
 * constructor opens the display before it touches any other part of GTK. The calls that commands
 * make, such as `emit`, do not touch the window themselves but post the work to the loop.
 */
#include "window/window.h"

#include "embedded/icons.h"
#include "util/error.h"
#include "util/text.h"
#include "window/addresses.h"
#include "window/app_scheme.h"
#include "window/bridge/bridge.h"
#include "window/save_dialogs.h"
#include "window/web_view.h"

namespace vemra {
namespace {

constexpr char PRODUCT_NAME[] = "vemra";
constexpr GtkRequisition FIRST_SIZE{1180, 860};
// Requested for the view, so the frame around it cannot shrink below this either.
constexpr GtkRequisition SMALLEST_SIZE{680, 720};

void open_display() {
  // The desktop finds the window's entry by this name.
  g_set_prgname(PRODUCT_NAME);
  // Unlike `gtk_init`, this returns on failure instead of ending the process, so the caller gets
  // an error to report.
  if (!gtk_init_check(nullptr, nullptr)) throw Error("cannot open a display; Vemra needs a graphical session");
}

// The page has no dark variant, and its scroll bars and menus follow the theme. Each setting that is written loads the
// theme again, which would hold up the first paint, so only a dark one is changed.
void force_light_theme() {
  GtkSettings* settings = gtk_settings_get_default();
  char* name = nullptr;
  gboolean prefers_dark = FALSE;
  g_object_get(settings, "gtk-theme-name", &name, "gtk-application-prefer-dark-theme", &prefers_dark, nullptr);
  const Owned<char, g_free> theme(name);
  // Lower case first, so `Adwaita-dark` and `Yaru-Dark` both match.
  if (contains(to_ascii_lower(theme.get()), "dark")) g_object_set(settings, "gtk-theme-name", "Adwaita", nullptr);
  if (prefers_dark) g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
}

Owned<GdkPixbuf> load_icon() {
  const std::string_view png = embedded::ICONS.at("vemra-128.png");
  // The stream reads the embedded bytes in place, and the null at the end means that it frees
  // nothing.
  const Owned<GInputStream> stream(g_memory_input_stream_new_from_data(png.data(), std::ssize(png), nullptr));
  return Owned<GdkPixbuf>(gdk_pixbuf_new_from_stream(stream.get(), nullptr, nullptr));
}

gboolean on_close_request(GtkWidget*, GdkEvent*, MainLoop* loop) {
  loop->quit();
  // True keeps GTK from destroying the window, which `Parts` owns and `run` still has to hide.
  return true;
}

GtkWidget* create_frame(WebKitWebView* view, MainLoop& loop) {
  GtkWidget* frame = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(frame), PRODUCT_NAME);
  gtk_window_set_icon(GTK_WINDOW(frame), load_icon().get());
  gtk_window_set_default_size(GTK_WINDOW(frame), FIRST_SIZE.width, FIRST_SIZE.height);
  gtk_widget_set_size_request(GTK_WIDGET(view), SMALLEST_SIZE.width, SMALLEST_SIZE.height);
  gtk_container_add(GTK_CONTAINER(frame), GTK_WIDGET(view));
  g_signal_connect(frame, "delete-event", G_CALLBACK(on_close_request), &loop);
  return frame;
}

}  // namespace

// Members are destroyed from last to first: the dialogs, then the frame with the view in it, then
// the loop that their handlers point to. `view` is only borrowed from the frame.
struct Window::Parts {
  MainLoop loop;
  WebKitWebView* view = nullptr;
  Owned<GtkWidget, gtk_widget_destroy> frame;
  SaveDialogs save_dialogs;
  WindowExit exit = WindowExit::Quit;
};

Window::Window(const WindowOptions& options) : parts_(std::make_unique<Parts>()) {
  open_display();
  force_light_theme();
  parts_->view = create_web_view(options);
  parts_->frame.reset(create_frame(parts_->view, parts_->loop));
}

Window::~Window() = default;

WindowExit Window::run(const WindowContent& content) {
  // These names follow the order of the fields in `Parts`, so a change there must be repeated
  // here.
  auto& [loop, view, frame, save_dialogs, exit] = *parts_;
  const AppScheme scheme(webkit_web_view_get_context(view), loop, content.page, content.local_files);
  const Bridge bridge(view, loop, content.commands);
  // The scheme and the bridge must exist before this load, and they last until `run` returns.
  webkit_web_view_load_uri(view, PAGE_URL);
  gtk_widget_show_all(frame.get());
  gtk_widget_grab_focus(GTK_WIDGET(view));

  loop.run();

  // The loop has ended, so no dialog can respond any more; each waiting `choose` gets nullopt
  // here.
  save_dialogs.cancel_all();
  // Winding down may take seconds, in which the window would look frozen.
  gtk_widget_hide(frame.get());
  // Sends the hiding to the display now, as no loop runs that would do it later.
  gdk_display_flush(gdk_display_get_default());
  return exit;
}

void Window::emit(std::string_view event, const OrderedJson& payload) {
  // The closure owns its texts, because `event` and `payload` may be gone when the loop gets to
  // it.
  parts_->loop.post([this, event = std::string(event), payload = to_json_text(payload)] {
    deliver_event(parts_->view, event, payload);
  });
}

void Window::bring_to_front() {
  parts_->loop.post([this] { gtk_window_present(GTK_WINDOW(parts_->frame.get())); });
}

void Window::ask_where_to_save(const std::string& name, SaveChoice choose) {
  parts_->loop.post([this, name, choose] { parts_->save_dialogs.open(GTK_WINDOW(parts_->frame.get()), name, choose); });
}

void Window::relaunch() {
  parts_->loop.post([this] {
    // Set before `quit` on the window's thread, so `run` finds it when the loop returns.
    parts_->exit = WindowExit::Relaunch;
    parts_->loop.quit();
  });
}

}  // namespace vemra
