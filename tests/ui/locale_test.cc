// Number texts other programs parse (GTK's CSS, figure geometry) under desktops with a decimal
// comma, and the theme coming up and following changes when the program starts under one.
// Runs under Xvfb, started as the program would be under LC_ALL=de_DE.UTF-8.
#include "content_model/figures/geometry.h"
#include "src/ui/color.h"
#include "src/ui/palette.h"
#include "src/ui/theme_controller.h"
#include "src/ui/theme_css.h"
#include "tests/kit_gallery/gallery.h"

#include <gtest/gtest.h>
#include <gtkmm.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace qv {
namespace {

constexpr const char* kStartLocale = "de_DE.UTF-8";

// Everything this file checks for one locale, written as text.
struct Texts {
    std::vector<std::string> css;
    std::string translucent, opaque, point;
};

Texts textsNow() {
    Texts t;
    for (AppPalette p : kAppPalettes)
        t.css.push_back(themeCss(lightThemeFor(p)));
    t.css.push_back(themeCss(nightTheme()));
    t.translucent = brand::deepGreen.withAlpha(0.08).css();
    t.opaque = brand::amber.css();
    t.point = V{0.5, -1.25}.toString();
    return t;
}

// Switches LC_ALL for the scope and back to what was in force.
class LocaleScope {
public:
    explicit LocaleScope(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleScope() { std::setlocale(LC_ALL, saved_.c_str()); }
    bool ok() const { return ok_; }

private:
    std::string saved_;
    bool ok_ = false;
};

TEST(Locale, NumberTextsReadTheSameUnderEveryNumberFormat) {
    Texts c;
    {
        LocaleScope scope("C");
        c = textsNow();
    }
    EXPECT_EQ(c.translucent, "rgba(31,77,65,0.080)");
    EXPECT_EQ(c.opaque, "#F2A33A");
    EXPECT_EQ(c.point, "(0.500, -1.250)");
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8"}) {
        LocaleScope scope(name);
        ASSERT_TRUE(scope.ok()) << name << " is not installed (scripts/setup generates it)";
        ASSERT_STREQ(std::localeconv()->decimal_point, name[0] == 'e' ? "." : ",");
        const Texts t = textsNow();
        EXPECT_EQ(t.translucent, c.translucent) << name;
        EXPECT_EQ(t.opaque, c.opaque) << name;
        EXPECT_EQ(t.point, c.point) << name;
        ASSERT_EQ(t.css.size(), c.css.size());
        for (size_t i = 0; i < c.css.size(); ++i)
            EXPECT_EQ(t.css[i], c.css[i]) << name << ", theme " << i;
    }
}

TEST(Locale, EveryThemeSheetLoadsUnderADecimalComma) {
    ASSERT_STREQ(std::localeconv()->decimal_point, ",") << "started under " << kStartLocale;
    for (const std::string& css : textsNow().css) {
        auto provider = Gtk::CssProvider::create();
        GError* error = nullptr;
        EXPECT_TRUE(gtk_css_provider_load_from_data(provider->gobj(), css.data(),
                                                    gssize(css.size()), &error))
            << (error ? error->message : "");
        g_clear_error(&error);
    }
}

Gdk::RGBA windowBackground(Gtk::Window& window) {
    auto style = window.get_style_context();
    GdkRGBA* c = nullptr;
    gtk_style_context_get(style->gobj(), GtkStateFlags(style->get_state()), "background-color", &c,
                          nullptr);
    // The wrapper takes the copy GTK handed over.
    return Gdk::RGBA(c, false);
}

bool sameColor(const Gdk::RGBA& a, const Color& b) {
    return Color{a.get_red(), a.get_green(), a.get_blue(), a.get_alpha()} == b;
}

// The controller of a program started under a decimal comma: made without throwing, its style
// sheet in force, and a palette change reaching both the window and its listeners.
TEST(Locale, ThemeComesUpAndFollowsChangesUnderADecimalComma) {
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    Gtk::Window window;
    window.show();
    ThemeController* themes = nullptr;
    ASSERT_NO_THROW(themes = &ThemeController::forScreen(window.get_screen()));
    themes->set(AppPalette::forest, Appearance::light);
    EXPECT_TRUE(sameColor(windowBackground(window), paletteBackground(AppPalette::forest)));

    int changes = 0;
    sigc::connection c = themes->signalChanged().connect([&] { ++changes; });
    themes->set(AppPalette::ocean, Appearance::light);
    themes->finishAnimation();
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(sameColor(windowBackground(window), paletteBackground(AppPalette::ocean)));
    c.disconnect();
}

} // namespace
} // namespace qv

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // GTK takes the number format from the environment as it starts, as in the program.
    setenv("LC_ALL", qv::kStartLocale, 1);
    qv::gallery::init(argc, argv);
    return RUN_ALL_TESTS();
}
