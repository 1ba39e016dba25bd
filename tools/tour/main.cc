// tour OUTDIR [--only NAME[,NAME...]] [--sizes WxH[,WxH...]] [--themes NAME[,NAME...]]
// Draws every scene of the tour in each theme and size into OUTDIR as
// {scene}_{theme}_{W}x{H}.png and prints each path. Run it under a display (scripts/tour).
// Animations are off, so each image is the settled screen and the same on every run.

#include "engine/engine_project.h"
#include "src/platform.h"
#include "src/ui/theme_controller.h"
#include "tools/tour/tour.h"

#include <gtkmm/main.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <cairomm/surface.h>
#include <glib/gstdio.h>

#include <iostream>
#include <set>
#include <sstream>

using namespace qv;
using namespace qv::tour;

namespace {

// Splits on commas and drops empty parts: "a,,b" gives {a, b}, and "" gives nothing, which callers
// treat as no filter.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty())
            out.push_back(part);
    return out;
}

struct Size {
    int width, height;
};

// Runs the main loop for at least 400 ms and then until the window's allocation equals the
// requested size. It gives up 5 s after that deadline, so it waits at most about 5.4 s. The inner
// loop drains pending events without blocking, and the 5 ms sleep keeps it from spinning.
void settle(Gtk::Window& window, int width, int height) {
    // Layout, the screens' rebuilds and their pictures all come from the main loop.
    const gint64 until = g_get_monotonic_time() + 400 * 1000;
    while (g_get_monotonic_time() < until || window.get_allocated_width() != width ||
           window.get_allocated_height() != height) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        g_usleep(5000);
        if (g_get_monotonic_time() > until + 5 * G_USEC_PER_SEC)
            break;
    }
}

bool draw(const Scene& scene, Households& households, const TourTheme& theme, Size size,
          const std::string& path) {
    // The theme is set and its transition finished before the widgets are built, so the first
    // layout already uses the settled colours.
    ThemeController::forScreen(Gdk::Screen::get_default()).set(theme.palette, theme.appearance);
    ThemeController::forScreen(Gdk::Screen::get_default()).finishAnimation();
    Gtk::Window window;
    // Without decorations the window's allocation is the content's own size, which settle and the
    // size check compare against.
    window.set_decorated(false);
    window.set_default_size(size.width, size.height);
    window.add(*scene.build(households, theme));
    window.show_all();
    window.resize(size.width, size.height);
    settle(window, size.width, size.height);
    // open is optional. When present it acts on the built content, such as pressing a button, and
    // needs another settle for the result to lay out.
    if (scene.open) {
        scene.open(*window.get_child());
        settle(window, size.width, size.height);
    }
    // Finished again because open may have started a theme transition.
    ThemeController::forScreen(Gdk::Screen::get_default()).finishAnimation();
    settle(window, size.width, size.height);

    // RGB24 has no alpha, so the PNG is opaque. flush must come before write_to_png so the drawing
    // reaches the surface's pixels.
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, size.width, size.height);
    auto cr = Cairo::Context::create(surface);
    gtk_widget_draw(GTK_WIDGET(window.gobj()), cr->cobj());
    surface->flush();
    surface->write_to_png(path);
    // The PNG is written even when the size was not reached; the caller reports that case as a
    // failure.
    const bool reached =
        window.get_allocated_width() == size.width && window.get_allocated_height() == size.height;
    window.hide();
    return reached;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: tour OUTDIR [--only NAMES] [--sizes WxH,...] [--themes NAMES]\n";
        return 2;
    }
    const std::string out = argv[1];
    std::set<std::string> only, themes;
    std::vector<Size> sizes = {{800, 600}, {1280, 720}, {1920, 1080}};
    // Options are read in flag–value pairs; parsing stops when fewer than two arguments remain.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--only") {
            for (auto& n : splitList(value))
                only.insert(n);
        } else if (flag == "--themes") {
            for (auto& n : splitList(value))
                themes.insert(n);
        } else if (flag == "--sizes") {
            // --sizes replaces the three defaults rather than adding to them.
            sizes.clear();
            for (auto& s : splitList(value)) {
                Size size{};
                // "1024x768" gives 1024 and 768; "1024" matches one field and ends the program
                // with status 2.
                if (std::sscanf(s.c_str(), "%dx%d", &size.width, &size.height) != 2) {
                    std::cerr << "tour: not a size: " << s << "\n";
                    return 2;
                }
                sizes.push_back(size);
            }
        } else {
            std::cerr << "tour: unknown option " << flag << "\n";
            return 2;
        }
    }

    const std::string exeDir = engine::EngineProject::executableDir() + "/../../bin";
    // The FALSE overwrite flag leaves any value already in the environment alone, so a caller can
    // override these.
    g_setenv("GDK_GL", "disable", FALSE);
    // Nothing leaves this machine: no pack server, no update feed.
    g_setenv("QUORVIK_PACK_BASE", "http://127.0.0.1:9/packs/", FALSE);
    g_setenv("QUORVIK_SITE_BASE", "http://127.0.0.1:9", FALSE);
    engine::registerFonts(exeDir + "/data/fonts");
    Gtk::Main kit(argc, argv);
    // These settings are changed after Gtk::Main, which sets up GTK before they are reached.
    Gtk::Settings::get_default()->property_gtk_enable_animations() = false;
    // A steady text cursor: a blinking one would be caught on or off by chance.
    Gtk::Settings::get_default()->property_gtk_cursor_blink() = false;
    Platform::init(engine::Plugins{}, exeDir, {});
    g_mkdir_with_parents(out.c_str(), 0755);

    // One Households serves every scene, so every state lives under its one temporary directory,
    // which goes away when main returns.
    Households households(exeDir);
    int failures = 0;
    for (const Scene& scene : tourScenes()) {
        if (!only.empty() && !only.contains(scene.name))
            continue;
        for (const TourTheme& theme : tourThemes()) {
            if (!themes.empty() && !themes.contains(theme.name))
                continue;
            for (Size size : sizes) {
                // For example, scene "splash", theme "night" and 800×600 give
                // OUTDIR/splash_night_800x600.png.
                const std::string path = out + "/" + scene.name + "_" + theme.name + "_" +
                                         std::to_string(size.width) + "x" +
                                         std::to_string(size.height) + ".png";
                try {
                    // A picture that missed its size is still printed and counted as a failure. An
                    // exception skips the print, and the loop goes on with the next size.
                    if (!draw(scene, households, theme, size, path)) {
                        std::cerr << "tour: " << path << " did not reach its size\n";
                        ++failures;
                    }
                    std::cout << path << "\n";
                } catch (const std::exception& e) {
                    std::cerr << "tour: " << scene.name << ": " << e.what() << "\n";
                    ++failures;
                }
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
