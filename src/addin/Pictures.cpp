/*
 * Makes the pictures exchanged with add-ins and records each by address until it is freed or
 * handed over. HalvexHostCreateImage adds the record; HalvexHostFreeImage and takePicture remove
 * it, and whichever removes it frees the memory. newPicture copies a QImage into such a picture,
 * takePicture goes the other way. The record, not the picture's header, is what the host relies on
 * for the size.
 */
#include "addin/Pictures.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace halvex {

namespace {

// The size each picture was made with, by address. Add-ins may make and free pictures on any
// thread of theirs, so the table is locked.
struct Made {
    std::int32_t width;
    std::int32_t height;
};

std::mutex mutex;

std::unordered_map<const THalvexImage *, Made> &made() {
    // Never destroyed, so calls made late in the process's exit still find the table.
    static auto *table = new std::unordered_map<const THalvexImage *, Made>;
    return *table;
}

std::uint32_t *pixelsOf(THalvexImage *image) {
    return reinterpret_cast<std::uint32_t *>(reinterpret_cast<unsigned char *>(image) +
                                             sizeof(THalvexImage));
}

} // namespace

THalvexImage *newPicture(const QImage &image) {
    if (image.isNull())
        return nullptr;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    THalvexImage *picture = HalvexHostCreateImage(argb.width(), argb.height());
    if (!picture)
        return nullptr;
    // The picture's rows follow one another without gaps: at a width of 16, row 2 starts at pixel
    // 32.
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(picture->Pixels + static_cast<std::size_t>(y) * argb.width(),
                    argb.constScanLine(y), static_cast<std::size_t>(argb.width()) * 4);
    return picture;
}

QImage takePicture(THalvexImage *image, const char *operation) {
    Made size{};
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // The pointer is only a key until it is found, so an unknown or null one is never read.
        // Finding and erasing under one lock lets a single caller win when two hand over the same
        // picture.
        auto it = made().find(image);
        if (it == made().end())
            throw EHalvexAddinManagerException(
                std::string(operation) +
                ": the picture was not made by HalvexCreateBitmap or HalvexCreateIcon, or it was "
                "handed over before; it is refused");
        size = it->second;
        made().erase(it);
    }
    // From here on the picture is the host's to free, whatever happens.
    struct Free {
        THalvexImage *image;
        ~Free() { std::free(image); }
    } freeLater{image};
    if (image->Width != size.width || image->Height != size.height)
        throw EHalvexAddinManagerException(
            std::string(operation) + ": the picture says it is " + std::to_string(image->Width) +
            " x " + std::to_string(image->Height) + ", but it was made " +
            std::to_string(size.width) + " x " + std::to_string(size.height) + "; it is refused");
    if (image->Pixels != pixelsOf(image))
        throw EHalvexAddinManagerException(
            std::string(operation) +
            ": the picture's pixels are not where HalvexCreateBitmap put them; it is refused");
    const QImage view(reinterpret_cast<const uchar *>(image->Pixels), size.width, size.height,
                      size.width * 4, QImage::Format_ARGB32);
    // The view only borrows the pixels; copy() gives the result its own before freeLater releases
    // the block.
    return view.copy();
}

std::size_t livePictures() {
    const std::lock_guard<std::mutex> lock(mutex);
    return made().size();
}

} // namespace halvex

using halvex::Made;

THalvexImage *HalvexHostCreateImage(std::int32_t width, std::int32_t height) noexcept {
    if (width <= 0 || height <= 0 || width > kHalvexMaxImageSide || height > kHalvexMaxImageSide)
        return nullptr;
    const std::size_t bytes = sizeof(THalvexImage) + static_cast<std::size_t>(width) *
                                                         static_cast<std::size_t>(height) * 4;
    // Header and pixels share one zeroed block, so a single free() releases both, and zero pixels
    // are fully transparent.
    void *memory = std::calloc(1, bytes);
    if (!memory)
        return nullptr;
    auto *image = new (memory) THalvexImage{width, height, nullptr};
    image->Pixels = halvex::pixelsOf(image);
    try {
        const std::lock_guard<std::mutex> lock(halvex::mutex);
        halvex::made().emplace(image, Made{width, height});
    } catch (...) {
        std::free(memory);
        return nullptr;
    }
    return image;
}

void HalvexHostFreeImage(THalvexImage *image) noexcept {
    {
        const std::lock_guard<std::mutex> lock(halvex::mutex);
        // Erased before the memory is freed: the other way round, another thread could get the
        // same address for a new picture and lose its record here.
        if (!halvex::made().erase(image))
            return;
    }
    std::free(image);
}
