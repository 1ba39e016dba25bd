// The floor for start-up: a bare gtkmm window that paints one label. It reports its first
// painted frame the way the program does (QUORVIK_REPORT_FIRST_FRAME), so the start-up script
// can time both side by side.
#include <gtkmm.h>

#include <cstdio>
#include <ctime>

namespace {

long long monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class BareWindow : public Gtk::Window {
public:
    BareWindow() : label_("QuorVik Gifted Test Prep") {
        set_title("QuorVik Gifted Test Prep");
        set_default_size(1280, 720);
        add(label_);
        label_.show();
    }

protected:
    void on_realize() override {
        Gtk::Window::on_realize();
        afterPaint_ = g_signal_connect(get_frame_clock()->gobj(), "after-paint",
                                       G_CALLBACK(&BareWindow::afterPaint), this);
    }

private:
    static void afterPaint(GdkFrameClock* clock, gpointer data) {
        auto* self = static_cast<BareWindow*>(data);
        g_signal_handler_disconnect(clock, self->afterPaint_);
        std::printf("first-frame-monotonic-ns %lld\n", monotonicNs());
        std::fflush(stdout);
        if (g_strcmp0(g_getenv("QUORVIK_REPORT_FIRST_FRAME"), "quit") == 0)
            self->hide(); // the application ends with its last window
    }

    Gtk::Label label_;
    gulong afterPaint_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    auto app =
        Gtk::Application::create(argc, argv, "org.quorvik.BareWindow", Gio::APPLICATION_NON_UNIQUE);
    BareWindow window;
    return app->run(window);
}
