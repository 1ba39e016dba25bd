/*
 * Builds the GTK application that hosts appcore. my_application_new sets process-wide state before
 * GTK starts; local_command_line keeps the arguments after the program name, registers, activates
 * in this process and returns TRUE so GApplication does not handle the command line itself.
 * Activation builds the window, creates the engine view from a temporary project, registers
 * plugins before the view's start idle runs, and maps the window transparent until first_frame_cb
 * makes it opaque.
 */
#include "runner/my_application.h"

#include "engine/engine_project.h"
#include "engine/engine_view.h"
#include "qv/build_config.h"
#include "runner/plugins/plugins.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {
constexpr const char* kTitle = "QuorVik Gifted Test Prep";
}

struct _MyApplication {
    GtkApplication parent_instance;
    char** entry_point_arguments;
};

G_DEFINE_TYPE(MyApplication, my_application, GTK_TYPE_APPLICATION)

static void first_frame_cb(QvEngineView* view, gpointer) {
    // Undoes the transparent map from activate. With QUORVIK_REPORT_FIRST_FRAME set,
    // CLOCK_MONOTONIC is printed in nanoseconds, so 2 s and 500 ns print 2000000500; the value
    // quit also ends the application.
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
    gtk_widget_set_opacity(window, 1.0);
    gtk_widget_show(window);
    // Start-up timing for the benchmark scripts.
    if (g_getenv("QUORVIK_REPORT_FIRST_FRAME")) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-frame-monotonic-ns %lld\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        if (g_strcmp0(g_getenv("QUORVIK_REPORT_FIRST_FRAME"), "quit") == 0)
            g_application_quit(G_APPLICATION(gtk_window_get_application(GTK_WINDOW(window))));
    }
}

static void my_application_activate(GApplication* application) {
    MyApplication* self = MY_APPLICATION(application);
    GtkWindow* window = GTK_WINDOW(gtk_application_window_new(GTK_APPLICATION(application)));

    // A header bar under GNOME Shell and Wayland; elsewhere the window manager decorates.
    gboolean use_header_bar = TRUE;
#ifdef GDK_WINDOWING_X11
    GdkScreen* screen = gtk_window_get_screen(window);
    if (GDK_IS_X11_SCREEN(screen)) {
        const gchar* wm_name = gdk_x11_screen_get_window_manager_name(screen);
        // g_strcmp0 accepts a null name, which counts as not GNOME Shell.
        if (g_strcmp0(wm_name, "GNOME Shell") != 0)
            use_header_bar = FALSE;
    }
#endif
    if (use_header_bar) {
        GtkHeaderBar* header_bar = GTK_HEADER_BAR(gtk_header_bar_new());
        gtk_widget_show(GTK_WIDGET(header_bar));
        gtk_header_bar_set_title(header_bar, kTitle);
        gtk_header_bar_set_show_close_button(header_bar, TRUE);
        gtk_window_set_titlebar(window, GTK_WIDGET(header_bar));
    } else {
        gtk_window_set_title(window, kTitle);
    }

    // The default size is what the window returns to when unmaximized.
    gtk_window_set_default_size(window, 1280, 720);
    gtk_window_maximize(window);

    g_autofree gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
    std::string exe_dir;
    // When the link cannot be read, exe_dir stays empty and no icon is set.
    if (exe) {
        g_autofree gchar* dir = g_path_get_dirname(exe);
        exe_dir = dir;
        g_autofree gchar* icon = g_build_filename(dir, "data", "app_icon.png", nullptr);
        gtk_window_set_icon_from_file(window, icon, nullptr);
    }

    // Lives only through activate: the view copies it, and it is deleted at the end.
    auto* project = new qv::engine::EngineProject(exe_dir);
    std::vector<std::string> args;
    // Stops at the terminating null and accepts a null array too.
    for (char** a = self->entry_point_arguments; a && *a; ++a)
        args.emplace_back(*a);
    project->setArguments(std::move(args));

    QvEngineView* view = qv_engine_view_new(project);
    GdkRGBA background;
    gdk_rgba_parse(&background, "#000000");
    // The background override is deprecated, so only that call's warning is silenced.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_widget_override_background_color(GTK_WIDGET(view), GTK_STATE_FLAG_NORMAL, &background);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_widget_show(GTK_WIDGET(view));
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));

    g_signal_connect(view, "first-frame", G_CALLBACK(first_frame_cb), self);
    // Order matters: realize queues appcore's start as an idle, and register_plugins fills the
    // registry before the loop can run it, so appcore sees every plugin.
    gtk_widget_realize(GTK_WIDGET(view));
    register_plugins(qv_engine_view_get_registry(view));

    // GTK paints only a mapped window: map it fully transparent and let the first frame that
    // shows appcore's content make it visible.
    gtk_widget_set_opacity(GTK_WIDGET(window), 0.0);
    gtk_widget_show(GTK_WIDGET(window));

    delete project;
}

static gboolean my_application_local_command_line(GApplication* application, gchar*** arguments,
                                                  int* exit_status) {
    MyApplication* self = MY_APPLICATION(application);
    // The program name stays here; appcore gets what follows it.
    self->entry_point_arguments = g_strdupv(*arguments + 1);

    g_autoptr(GError) error = nullptr;
    // A failed registration exits with status 1 without activating; returning TRUE tells
    // GApplication the command line is handled.
    if (!g_application_register(application, nullptr, &error)) {
        g_warning("Failed to register: %s", error->message);
        *exit_status = 1;
        return TRUE;
    }
    g_application_activate(application);
    *exit_status = 0;
    return TRUE;
}

static void my_application_startup(GApplication* application) {
    G_APPLICATION_CLASS(my_application_parent_class)->startup(application);
}

static void my_application_shutdown(GApplication* application) {
    G_APPLICATION_CLASS(my_application_parent_class)->shutdown(application);
}

static void my_application_dispose(GObject* object) {
    MyApplication* self = MY_APPLICATION(object);
    // g_clear_pointer nulls the field, so a second dispose frees nothing.
    g_clear_pointer(&self->entry_point_arguments, g_strfreev);
    G_OBJECT_CLASS(my_application_parent_class)->dispose(object);
}

static void my_application_class_init(MyApplicationClass* klass) {
    G_APPLICATION_CLASS(klass)->activate = my_application_activate;
    G_APPLICATION_CLASS(klass)->local_command_line = my_application_local_command_line;
    G_APPLICATION_CLASS(klass)->startup = my_application_startup;
    G_APPLICATION_CLASS(klass)->shutdown = my_application_shutdown;
    G_OBJECT_CLASS(klass)->dispose = my_application_dispose;
}

static void my_application_init(MyApplication* self) {}

MyApplication* my_application_new() {
    // Everything on screen is drawn with Cairo. Left on, GDK probes the GL driver while it
    // opens the display, and Mesa's software renderer loads all of LLVM for it: about a third
    // of the time to the first frame, for nothing. A value the user set is kept.
    g_setenv("GDK_GL", "disable", FALSE);
    // Fonts first: Pango must find them when GTK starts.
    std::string exe_dir = qv::engine::EngineProject::executableDir();
    // Fonts are added only when the executable's folder is known; the result of registerFonts is
    // ignored.
    if (!exe_dir.empty())
        qv::engine::registerFonts(exe_dir + "/data/fonts");
    // Program name and application id share the build identifier; G_APPLICATION_NON_UNIQUE lets
    // each launch run its own instance instead of handing off to a running one.
    g_set_prgname(qv::build::appId);
    return MY_APPLICATION(g_object_new(my_application_get_type(), "application-id",
                                       qv::build::appId, "flags", G_APPLICATION_NON_UNIQUE,
                                       nullptr));
}
