#pragma once

#include "platform/Component.h"

#include <QPixmap>
#include <vector>

class QImage;
class QPainter;

namespace halvex {

// Images of one fixed size, addressed by index. Buttons that take their glyph from a list link
// themselves to it with FreeNotification, so they hear of its destruction.
class ImageList : public Component {
public:
    ImageList(int width, int height, Component *owner = nullptr);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(images_.size()); }

    // Adds one image and returns its index. A picture wider than the list's width is a strip:
    // it is cut into as many images as fit, and the index of the first one is returned. A
    // picture of another height is cut or padded (transparent) at the bottom.
    int Add(const QPixmap &picture);
    int Add(const QImage &picture);
    // Draws image `index` with its top-left corner at (x, y); a bad index draws nothing.
    void Draw(QPainter &painter, int x, int y, int index) const;
    // A Width x Height picture with image `index` at (0, 0); transparent for a bad index.
    QPixmap GetBitmap(int index) const;
    void Clear() { images_.clear(); }

private:
    int width_;
    int height_;
    std::vector<QPixmap> images_;
};

} // namespace halvex
