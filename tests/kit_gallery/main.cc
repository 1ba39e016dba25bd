// Renders the kit gallery of every day palette and the night theme at scale 1 and 2 to PNG
// files in the folder given (default: the current folder).
#include "tests/kit_gallery/gallery.h"

#include <iostream>

int main(int argc, char** argv) {
    qv::gallery::init(argc, argv);
    const std::string dir = argc > 1 ? argv[1] : ".";
    std::optional<qv::AppPalette> themes[] = {qv::AppPalette::forest, qv::AppPalette::sunrise,
                                              qv::AppPalette::ocean, qv::AppPalette::berry,
                                              std::nullopt};
    for (auto theme : themes)
        for (int scale : {1, 2}) {
            auto image = qv::gallery::render(theme, scale);
            const std::string path = dir + "/kit-" + qv::gallery::themeName(theme) + "@" +
                                     std::to_string(scale) + "x.png";
            image->write_to_png(path);
            std::cout << path << "\n";
        }
    return 0;
}
