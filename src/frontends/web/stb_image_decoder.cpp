// The picture decoder built into the page: Debian's stb_image, the one the command line's
// pictures module links, for the formats a teacher's picture comes in; the page hands it
// bytes, never files.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#include <stb_image.h>
