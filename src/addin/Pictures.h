// The pictures that add-ins make with the SDK's HalvexCreateBitmap / HalvexCreateIcon: the host
// makes them (the SDK finds HalvexHostCreateImage among the process's symbols), so that it knows
// each one by its address and its size, and can tell them from anything else it is handed.
#pragma once

#include <QImage>
#include <cstddef>
#include <halvex/HalvexAddinManagerShared.h>
#include <string>

extern "C" {
// A new, fully transparent picture in the SDK's layout; null for a side outside 1 to
// kHalvexMaxImageSide.
// Neither raises: add-ins of any language call them.
__attribute__((visibility("default"))) THalvexImage *
HalvexHostCreateImage(std::int32_t width, std::int32_t height) noexcept;
// Frees a picture made by HalvexHostCreateImage; anything else is left alone.
__attribute__((visibility("default"))) void HalvexHostFreeImage(THalvexImage *image) noexcept;
}

namespace halvex {

// A picture in the SDK's layout, made for an add-in (GetBitmap, GetIcon) from an image.
THalvexImage *newPicture(const QImage &image);

// Takes over a picture an add-in handed to `operation` (AddBitmap, AddIcon): its pixels as an
// image, and the picture freed. A picture the host did not make, or freed already, is not
// touched; one whose header no longer says what it was made as is freed all the same. Both raise
// EHalvexAddinManagerException, naming the operation.
QImage takePicture(THalvexImage *image, const char *operation);

// How many pictures made by the host are alive, for tests.
std::size_t livePictures();

} // namespace halvex
