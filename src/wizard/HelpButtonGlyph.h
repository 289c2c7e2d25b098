#pragma once

#include <QPixmap>

namespace halvex {

// The help button's glyph: a 32 x 16 strip of two 16 x 16 images, the button's face and its
// disabled form.
QPixmap helpButtonGlyph();

} // namespace halvex
