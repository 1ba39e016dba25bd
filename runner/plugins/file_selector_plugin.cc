// Open and save dialogs through GtkFileChooserNative, so desktop portals are used where present.
#include "runner/plugins/plugins.h"

#include <gtk/gtk.h>

namespace {

// Wraps each request in a GtkFileChooserNative whose answer arrives later on the main loop; view_
// only supplies the parent window and may be null.
class NativeFileSelector : public qv::engine::FileSelector {
public:
    explicit NativeFileSelector(GtkWidget* view) : view_(view) {}

    void openFile(std::string title, std::vector<Filter> filters, Answer answer) override {
        run(GTK_FILE_CHOOSER_ACTION_OPEN, title, "", filters, std::move(answer));
    }
    void saveFile(std::string title, std::string suggestedName, std::vector<Filter> filters,
                  Answer answer) override {
        run(GTK_FILE_CHOOSER_ACTION_SAVE, title, suggestedName, filters, std::move(answer));
    }

private:
    struct Pending {
        Answer answer;
    };

    void run(GtkFileChooserAction action, const std::string& title, const std::string& name,
             const std::vector<Filter>& filters, Answer answer) {
        // A dialog gets a transient parent only when the view sits inside a GtkWindow; otherwise
        // gtk_widget_get_toplevel returns the widget itself, which the GTK_IS_WINDOW test rejects.
        GtkWidget* top = view_ ? gtk_widget_get_toplevel(view_) : nullptr;
        GtkWindow* parent = top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
        const char* accept = action == GTK_FILE_CHOOSER_ACTION_SAVE ? "_Save" : "_Open";
        GtkFileChooserNative* dialog =
            gtk_file_chooser_native_new(title.c_str(), parent, action, accept, "_Cancel");
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        // Only save dialogs ask before overwriting and prefill a name; an empty name leaves the
        // field as GTK sets it.
        if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
            gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
            if (!name.empty())
                gtk_file_chooser_set_current_name(chooser, name.c_str());
        }
        for (const auto& f : filters) {
            GtkFileFilter* filter = gtk_file_filter_new();
            gtk_file_filter_set_name(filter, f.name.c_str());
            for (const auto& p : f.patterns)
                gtk_file_filter_add_pattern(filter, p.c_str());
            for (const auto& m : f.mimeTypes)
                gtk_file_filter_add_mime_type(filter, m.c_str());
            gtk_file_chooser_add_filter(chooser, filter);
        }
        // The answer moves to the heap because the dialog outlives run; onResponse takes back
        // ownership and frees it.
        g_signal_connect(dialog, "response", G_CALLBACK(&NativeFileSelector::onResponse),
                         new Pending{std::move(answer)});
        gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
    }

    // Handles one response: accept yields the local filename, while cancel, close or a non-local
    // choice with no filename answers nullopt. The dialog from run is unreferenced before the
    // answer is called.
    static void onResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
        std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        std::optional<std::string> path;
        if (response == GTK_RESPONSE_ACCEPT) {
            gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
            if (file) {
                path = file;
                g_free(file);
            }
        }
        g_object_unref(dialog);
        if (pending->answer)
            pending->answer(std::move(path));
    }

    GtkWidget* view_;
};

} // namespace

void file_selector_plugin_register_with_registrar(qv::engine::PluginRegistrar* registrar) {
    // The selector keeps the registrar's view pointer without taking a reference.
    registrar->plugins().files = std::make_shared<NativeFileSelector>(registrar->view());
}
