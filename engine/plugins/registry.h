#pragma once
// How the runner registers its plugins with the view that hosts appcore.

#include "engine/plugins/plugins.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

namespace qv::engine {

class PluginRegistry;

// Handed to one plugin's registration function.
class PluginRegistrar {
public:
    PluginRegistrar(PluginRegistry& registry, std::string name)
        : registry_(registry), name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    // The view that hosts appcore (file dialogs need its window).
    GtkWidget* view() const;
    Plugins& plugins();

private:
    PluginRegistry& registry_;
    std::string name_;
};

class PluginRegistry {
public:
    explicit PluginRegistry(GtkWidget* view) : view_(view) {}
    std::unique_ptr<PluginRegistrar> registrarForPlugin(const std::string& name) {
        order_.push_back(name);
        return std::make_unique<PluginRegistrar>(*this, name);
    }
    GtkWidget* view() const { return view_; }
    Plugins& plugins() { return plugins_; }
    // Names in the order the plugins were registered.
    const std::vector<std::string>& order() const { return order_; }

private:
    GtkWidget* view_;
    Plugins plugins_;
    std::vector<std::string> order_;
};

inline GtkWidget* PluginRegistrar::view() const {
    return registry_.view();
}
inline Plugins& PluginRegistrar::plugins() {
    return registry_.plugins();
}

} // namespace qv::engine
