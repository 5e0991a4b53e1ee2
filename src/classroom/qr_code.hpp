#pragma once

#include <string>
#include <string_view>

namespace tovek::classroom {

// The QR code of `text` as inline SVG, black on white with its quiet zone of four modules,
// named "QR code of the class link" for a screen reader and sized by the stylesheet's class
// `css_class`; empty when the text is too long for a QR code.
std::string qr_code_svg(std::string_view text, std::string_view css_class);

} // namespace tovek::classroom
