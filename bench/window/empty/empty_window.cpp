// The floor of the window benchmark: the least that a WebKitGTK program can do to show a word.
#include <webkit2/webkit2.h>

int main() {
  gtk_init(nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* view = webkit_web_view_new();
  gtk_window_set_default_size(GTK_WINDOW(window), 1180, 860);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<h1>An empty window</h1>", nullptr);
  gtk_widget_show_all(window);
  gtk_main();
}
