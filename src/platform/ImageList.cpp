/*
 * Cuts added pictures into tiles of one size, kept as separate pixmaps and addressed by position,
 * so indexes already handed out hold as more are added.
 */
#include "platform/ImageList.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

namespace halvex {

// Sizes below 1 become 1, so Add never divides by zero.
ImageList::ImageList(int width, int height, Component *owner)
    : Component(owner), width_(std::max(1, width)), height_(std::max(1, height)) {}

int ImageList::Add(const QPixmap &picture) {
    if (picture.isNull())
        return -1;
    const int first = Count();
    // For tiles 16 wide, a picture of 50 gives 3 images and drops the last 2 columns; one of 10
    // gives 0, raised to 1.
    const int count = std::max(1, picture.width() / width_);
    for (int i = 0; i < count; ++i) {
        QPixmap image(width_, height_);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(0, 0, picture, i * width_, 0, width_, height_);
        painter.end();
        images_.push_back(image);
    }
    return first;
}

int ImageList::Add(const QImage &picture) {
    return Add(QPixmap::fromImage(picture));
}

void ImageList::Draw(QPainter &painter, int x, int y, int index) const {
    if (index >= 0 && index < Count())
        painter.drawPixmap(x, y, images_[static_cast<size_t>(index)]);
}

QPixmap ImageList::GetBitmap(int index) const {
    if (index >= 0 && index < Count())
        return images_[static_cast<size_t>(index)];
    QPixmap empty(width_, height_);
    empty.fill(Qt::transparent);
    return empty;
}

} // namespace halvex
