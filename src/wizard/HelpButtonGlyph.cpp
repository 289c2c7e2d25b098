/*
 * Supplies a picture that is compiled into the program as XPM text, so no image file has to be
 * found at run time. The strings are constant data, and a pixmap is built from them only when the
 * function is called.
 */
#include "wizard/HelpButtonGlyph.h"

namespace halvex {

namespace {

// The help button glyph: a round badge with a red question mark, and beside it the
// disabled form, embossed in grey.
static const char *const kHelpButtonGlyph[] = {"32 16 6 1",
                                               ". c None",
                                               "o c #404080",
                                               "w c #FFFFF0",
                                               "r c #D01010",
                                               "s c #808080",
                                               "l c #FFFFFF",
                                               "................................",
                                               ".....oooooo..........ssssss.....",
                                               "...oowwwwwwoo......ss.lllllss...",
                                               "..owwwrrrrwwwo....s.llssss..ls..",
                                               "..owwrrwwrrwwo....sl.ssllss..sl.",
                                               ".owwwwwwwrrwwwo..s.l..ll.ssl..s.",
                                               ".owwwwwwrrwwwwo..sl.....ssll..sl",
                                               ".owwwwwrrwwwwwo..sl....ssll...sl",
                                               ".owwwwwrrwwwwwo..sl....ssl....sl",
                                               ".owwwwwwwwwwwwo..sl.....ll....sl",
                                               ".owwwwwrrwwwwwo..sl....ss.....sl",
                                               "..owwwwrrwwwwo....s....ssl...s.l",
                                               "..owwwwwwwwwwo....sl....ll...sl.",
                                               "...oowwwwwwoo......ss......ss.l.",
                                               ".....oooooo.........lssssss.ll..",
                                               "......................llllll...."};

} // namespace

// Each call parses the strings again and returns a new pixmap. QPixmap needs a running
// QGuiApplication, so this must not be called to initialise a static object.
QPixmap helpButtonGlyph() {
    // The array goes over without a length: Qt learns from the first string how many colour lines
    // and pixel rows to read. A change to the drawing has to keep those counts in step, or rows
    // are misread.
    return QPixmap(kHelpButtonGlyph);
}

} // namespace halvex
