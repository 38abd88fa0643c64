// Image files for pictures and backgrounds: decoding any image file the platform reads (BMP,
// PNG, JPEG ...) into a bitmap, and converting an image file to another format.
#pragma once

#include <string>

#include "platform/gui/gdi_defs.h"

namespace ui {

// The image decoded into a bitmap of its own size, its transparent parts laid over opaque black;
// null when the file cannot be read or decoded. The caller deletes it.
platform::HBITMAP GDIP_IMAGEFROMFILE(const std::string& cFile);
// As GDIP_IMAGEFROMFILE, null at once for a file that does not exist.
platform::HBITMAP LOADIMG(const std::string& cFile);
// Writes the source image file again as the target's extension says (BMP, JPG, TIF or PNG, in
// any case); false when the source does not exist or cannot be read, for any other extension,
// and when the target cannot be written.
bool SAVEIMG(const std::string& cSource, const std::string& cTarget);

}  // namespace ui
