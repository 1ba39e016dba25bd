// The local time zone's IANA name, from GLib.
#include "runner/plugins/plugins.h"

#include <glib.h>

namespace {

class GLibTimeZone : public qv::engine::TimeZoneLookup {
public:
    std::string localTimeZoneName() override {
        GTimeZone* zone = g_time_zone_new_local();
        const char* id = g_time_zone_get_identifier(zone);
        std::string name = id ? id : "";
        g_time_zone_unref(zone);
        // GLib answers "Local" when it could not tell; /etc/localtime's link names the zone.
        if (name.empty() || name == "Local" || name.front() == ':' || name.front() == '/') {
            gchar* link = g_file_read_link("/etc/localtime", nullptr);
            if (link) {
                std::string target = link;
                g_free(link);
                auto at = target.find("zoneinfo/");
                name = at == std::string::npos ? "" : target.substr(at + 9);
            } else if (name != "UTC") {
                name.clear();
            }
        }
        return name;
    }
};

} // namespace

void time_zone_plugin_register_with_registrar(qv::engine::PluginRegistrar* registrar) {
    registrar->plugins().timeZone = std::make_shared<GLibTimeZone>();
}
