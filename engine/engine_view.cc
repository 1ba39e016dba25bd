/*
 * Implements the engine view as a GtkEventBox subclass that owns its own copy of the project and
 * the plugin registry. Realizing connects an after-paint handler to the frame clock and queues a
 * high-priority idle that starts appcore, so plugins registered before the loop turns are in the
 * registry it passes. The first paint after the start that finds a child emits first-frame once.
 */
#include "engine/engine_view.h"

#include "engine/appcore_entry.h"

#include <dlfcn.h>

#include <memory>

struct _QvEngineView {
    GtkEventBox parent;
    qv::engine::EngineProject* project;
    qv::engine::PluginRegistry* registry;
    guint startSource;
    gulong afterPaint;
    GdkFrameClock* clock;
    gboolean started;
    gboolean firstFrameSent;
};

G_DEFINE_TYPE(QvEngineView, qv_engine_view, GTK_TYPE_EVENT_BOX)

enum { SIGNAL_FIRST_FRAME, N_SIGNALS };
static guint signals[N_SIGNALS];

namespace {

// Stays connected across paints until one comes after the start with a child present; the error
// label from startOnIdle counts as a child, so a failed start still emits first-frame.
void onAfterPaint(GdkFrameClock* clock, gpointer data) {
    auto* self = QV_ENGINE_VIEW(data);
    // Only a frame that shows appcore's content counts.
    if (!self->started || !gtk_bin_get_child(GTK_BIN(self)))
        return;
    g_signal_handler_disconnect(clock, self->afterPaint);
    self->afterPaint = 0;
    if (!self->firstFrameSent) {
        self->firstFrameSent = TRUE;
        g_signal_emit(self, signals[SIGNAL_FIRST_FRAME], 0);
    }
}

gboolean startOnIdle(gpointer data) {
    auto* self = QV_ENGINE_VIEW(data);
    // Zeroed first: returning G_SOURCE_REMOVE destroys the source, and dispose must not remove it
    // again.
    self->startSource = 0;
    self->started = TRUE;
    std::string error =
        qv::engine::startAppcore(*self->project, self->registry->plugins(), GTK_WIDGET(self));
    if (!error.empty()) {
        g_critical("%s", error.c_str());
        GtkWidget* label = gtk_label_new(error.c_str());
        gtk_label_set_selectable(GTK_LABEL(label), TRUE);
        gtk_widget_show(label);
        gtk_container_add(GTK_CONTAINER(self), label);
    }
    // Queues a paint so an after-paint follows the start.
    gtk_widget_queue_draw(GTK_WIDGET(self));
    return G_SOURCE_REMOVE;
}

} // namespace

// Chains up first so the widget has a frame clock; the guards keep a repeated realize from
// connecting or scheduling twice.
static void qv_engine_view_realize(GtkWidget* widget) {
    GTK_WIDGET_CLASS(qv_engine_view_parent_class)->realize(widget);
    auto* self = QV_ENGINE_VIEW(widget);
    self->clock = gtk_widget_get_frame_clock(widget);
    if (self->clock && !self->afterPaint) {
        g_object_ref(self->clock);
        self->afterPaint =
            g_signal_connect(self->clock, "after-paint", G_CALLBACK(onAfterPaint), self);
    }
    // Plugins are registered right after realisation; appcore starts on the next turn of the loop.
    if (!self->started && !self->startSource)
        self->startSource = g_idle_add_full(G_PRIORITY_HIGH_IDLE, startOnIdle, self, nullptr);
}

static void qv_engine_view_dispose(GObject* object) {
    auto* self = QV_ENGINE_VIEW(object);
    // Each release zeroes its field, so a repeated dispose does nothing.
    if (self->startSource) {
        g_source_remove(self->startSource);
        self->startSource = 0;
    }
    if (self->clock) {
        if (self->afterPaint)
            g_signal_handler_disconnect(self->clock, self->afterPaint);
        self->afterPaint = 0;
        g_clear_object(&self->clock);
    }
    G_OBJECT_CLASS(qv_engine_view_parent_class)->dispose(object);
}

static void qv_engine_view_finalize(GObject* object) {
    auto* self = QV_ENGINE_VIEW(object);
    // Both came from qv_engine_view_new; deleting null does nothing for a view made another way.
    delete self->registry;
    delete self->project;
    G_OBJECT_CLASS(qv_engine_view_parent_class)->finalize(object);
}

static void qv_engine_view_class_init(QvEngineViewClass* klass) {
    G_OBJECT_CLASS(klass)->dispose = qv_engine_view_dispose;
    G_OBJECT_CLASS(klass)->finalize = qv_engine_view_finalize;
    GTK_WIDGET_CLASS(klass)->realize = qv_engine_view_realize;
    // first-frame takes no arguments and has no class handler.
    signals[SIGNAL_FIRST_FRAME] =
        g_signal_new("first-frame", G_TYPE_FROM_CLASS(klass), G_SIGNAL_RUN_LAST, 0, nullptr,
                     nullptr, nullptr, G_TYPE_NONE, 0);
}

static void qv_engine_view_init(QvEngineView* self) {
    self->project = nullptr;
    self->registry = nullptr;
    self->startSource = 0;
    self->afterPaint = 0;
    self->clock = nullptr;
    self->started = FALSE;
    self->firstFrameSent = FALSE;
}

QvEngineView* qv_engine_view_new(const qv::engine::EngineProject* project) {
    auto* self = QV_ENGINE_VIEW(g_object_new(QV_TYPE_ENGINE_VIEW, nullptr));
    // The view keeps its own copy, so the caller may free its project once this returns.
    self->project = new qv::engine::EngineProject(*project);
    self->registry = new qv::engine::PluginRegistry(GTK_WIDGET(self));
    // The view only holds appcore's widgets; it never takes the focus itself. A container that
    // can take the focus keeps Tab to itself, so keyboard users could never reach a control.
    return self;
}

qv::engine::PluginRegistry* qv_engine_view_get_registry(QvEngineView* view) {
    return view->registry;
}

namespace qv::engine {

std::string startAppcore(const EngineProject& project, const Plugins& plugins, GtkWidget* host) {
    std::string path = project.appcorePath();
    // RTLD_NOW resolves all symbols at load, so an unresolved one fails here with dlerror's text;
    // RTLD_LOCAL keeps appcore's symbols from resolving later libraries.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        return "Could not load " + path + ": " + (why ? why : "unknown error");
    }
    auto entry = reinterpret_cast<AppcoreMain>(dlsym(lib, appcoreEntryName));
    if (!entry)
        return "appcore has no entry " + std::string(appcoreEntryName);
    // context lives on this frame, so appcore must copy what it keeps before entry returns.
    AppcoreContext context;
    context.arguments = project.arguments();
    context.exeDir = project.exeDir();
    context.host = host;
    context.plugins = plugins;
    entry(&context);
    // The library stays loaded for the rest of the run.
    return {};
}

} // namespace qv::engine
