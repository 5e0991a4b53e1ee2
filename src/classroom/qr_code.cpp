#include "classroom/qr_code.hpp"

#include <qrencode.h>

#include <memory>

namespace tovek::classroom {

namespace {
constexpr int quiet_zone = 4;

struct FreeQrCode {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
} // namespace

std::string qr_code_svg(std::string_view text, std::string_view css_class) {
    std::string whole(text);
    // Level M: a code still read with a few modules smudged or glared on a projector.
    std::unique_ptr<QRcode, FreeQrCode> code(
        QRcode_encodeString(whole.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    if (!code) {
        return "";
    }
    int width = code->width;
    std::string size = std::to_string(width + 2 * quiet_zone);
    // Each run of dark modules in a row is one rectangle of the path.
    std::string path;
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width;) {
            auto dark = [&](int at) { return (code->data[y * width + at] & 1) != 0; };
            if (!dark(x)) {
                ++x;
                continue;
            }
            int run = 0;
            while (x + run < width && dark(x + run)) {
                ++run;
            }
            path += "M" + std::to_string(x + quiet_zone) + " " + std::to_string(y + quiet_zone) +
                    "h" + std::to_string(run) + "v1h-" + std::to_string(run) + "z";
            x += run;
        }
    }
    return "<svg class=\"" + std::string(css_class) +
           "\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + size + " " + size +
           "\" role=\"img\" aria-label=\"QR code of the class link\" "
           "shape-rendering=\"crispEdges\"><rect width=\"" +
           size + "\" height=\"" + size + "\" fill=\"#fff\"/><path fill=\"#000\" d=\"" + path +
           "\"/></svg>";
}

} // namespace tovek::classroom
