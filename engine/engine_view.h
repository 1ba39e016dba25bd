#pragma once
// The engine view: the widget that hosts appcore inside the runner's window and is the plugin
// registry. It loads appcore once it is realised and the plugins are registered, and emits
// "first-frame" after the first frame that shows appcore's content has been painted.

#include "engine/engine_project.h"
#include "engine/plugins/registry.h"

#include <gtk/gtk.h>

G_BEGIN_DECLS

#define QV_TYPE_ENGINE_VIEW (qv_engine_view_get_type())
G_DECLARE_FINAL_TYPE(QvEngineView, qv_engine_view, QV, ENGINE_VIEW, GtkEventBox)

// Takes a copy of the project.
QvEngineView* qv_engine_view_new(const qv::engine::EngineProject* project);
qv::engine::PluginRegistry* qv_engine_view_get_registry(QvEngineView* view);

G_END_DECLS

namespace qv::engine {
// Loads appcore from the project's library and calls its entry. Returns an error text, or empty.
std::string startAppcore(const EngineProject& project, const Plugins& plugins, GtkWidget* host);
} // namespace qv::engine
