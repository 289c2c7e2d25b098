// The button edit's and the toolbar button's geometry on any sizes, the extreme ones included:
// the edit's square and hot zone stay inside it, a row keeps its members side by side in
// position order, a button's content is centred with the glyph left of the caption, and no
// sum overflows on the way (UBSan ends the run on the first one).
//   first byte: 0 the edit, 1 a row, 2 a button's content; then the numbers each one needs.
#include "FuzzNumbers.h"
#include "controls/HalvexButton.h"
#include "controls/HalvexEdit.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using halvex::THalvexButton;
using halvex::THalvexButtonEdit;
using halvex::fuzz::FuzzInput;
using halvex::fuzz::kWidgetSizeMax;
using halvex::fuzz::sizeLike;
using Row = std::vector<THalvexButton::RowMember>;

void require(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

// Sides of the rectangles, read without QRect::width(), which overflows on the extreme ones.
std::int64_t left(const QRect &r) {
    return r.left();
}
std::int64_t right(const QRect &r) {
    return r.right();
} // last column
std::int64_t top(const QRect &r) {
    return r.top();
}
std::int64_t bottom(const QRect &r) {
    return r.bottom();
}
std::int64_t width(const QRect &r) {
    return right(r) - left(r) + 1;
}
std::int64_t height(const QRect &r) {
    return bottom(r) - top(r) + 1;
}

bool inside(const QRect &inner, const QRect &outer) {
    return left(inner) >= left(outer) && right(inner) <= right(outer) && top(inner) >= top(outer) &&
           bottom(inner) <= bottom(outer);
}

void edit(FuzzInput &in) {
    const QSize size(sizeLike(in), sizeLike(in));
    const QRect client = THalvexButtonEdit::clientRectOf(size);
    const QRect square = THalvexButtonEdit::buttonRectOf(size);
    // A widget is never smaller than nothing; what the functions see of a negative size.
    const std::int64_t w = std::max(0, size.width());
    const std::int64_t h = std::max(0, size.height());
    const QRect whole(0, 0, static_cast<int>(w), static_cast<int>(h));
    constexpr int kBorder = THalvexButtonEdit::kBorder;

    require(width(client) >= 0 && height(client) >= 0, "the client area has no negative side");
    if (width(client) > 0 && height(client) > 0)
        require(inside(client, whole), "the client area lies inside the edit");
    require(width(square) == height(square) && height(square) == height(client),
            "the button is a square as high as the client area");
    require(right(square) == right(client) && top(square) == top(client),
            "the button sits at the client area's right end");
    if (height(square) > 0 && width(client) >= height(client))
        require(inside(square, whole), "the button lies inside an edit at least as wide as tall");

    // The hot zone as the edit sees it, with the margin it reserves (the client height): it
    // starts three columns inside the square and runs to the edit's right end.
    const int margin = static_cast<int>(height(client));
    const std::int64_t firstHot = left(square) - kBorder + 3; // in client x
    for (const int dx : {-1, 0}) {
        const std::int64_t x = firstHot + dx;
        // Only columns of the edit itself, one wider than its two borders: in a narrower one
        // the client area has no columns to measure the square from.
        if (x < -kBorder || x >= w - kBorder || w < 2 * kBorder)
            continue;
        require(THalvexButtonEdit::inButtonHotZone(static_cast<int>(x), static_cast<int>(w),
                                                   margin) == (dx == 0),
                "the hot zone starts three columns inside the square");
    }
    // Three columns inside the square and its two to the edit's border: a square of one column
    // has no hot zone left.
    if (width(square) >= 2 && w > 0)
        require(THalvexButtonEdit::inButtonHotZone(static_cast<int>(w - 1 - kBorder),
                                                   static_cast<int>(w), margin),
                "the edit's last column is hot");

    // The rule itself on any numbers, the ones no widget has included.
    const int x = sizeLike(in);
    const int anyWidth = sizeLike(in);
    const int anyMargin = sizeLike(in);
    require(THalvexButtonEdit::inButtonHotZone(x, anyWidth, anyMargin) ==
                (std::int64_t{x} > std::int64_t{anyWidth} - anyMargin - 2),
            "the hot zone rule answers as it reads on any numbers");
}

// A member's rectangle as a widget can have it: a size up to Qt's largest, at a place from
// which Qt can build it (QRect adds the size to the place before it subtracts the 1).
QRect widgetGeometry(FuzzInput &in) {
    const int w = std::clamp(sizeLike(in), 0, kWidgetSizeMax);
    const int h = std::clamp(sizeLike(in), 0, kWidgetSizeMax);
    const int x = std::clamp(sizeLike(in), INT_MIN + 1, INT_MAX - w);
    const int y = std::clamp(sizeLike(in), INT_MIN + 1, INT_MAX - h);
    return QRect(x, y, w, h);
}

void row(FuzzInput &in) {
    const std::uint8_t flags = in.byte();
    const bool alignTopLeft = flags & 1;
    const int count = in.byte() % 33;
    Row members;
    for (int i = 0; i < count; ++i) {
        // Mostly small positions, so that equal ones and gaps come up.
        const int position = in.byte() & 1 ? sizeLike(in) : static_cast<int>(in.byte() % 8) - 2;
        members.push_back({position, widgetGeometry(in)});
    }
    const std::vector<QPoint> places = THalvexButton::arrangeRow(members, alignTopLeft);
    require(places.size() == members.size(), "one place for every member");

    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].position < 0)
            require(places[i] == members[i].geometry.topLeft(), "unplaced members stay put");
        else
            order.push_back(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return members[a].position < members[b].position;
    });
    if (order.empty())
        return;
    const QPoint start = alignTopLeft ? QPoint(0, 0) : members[order.front()].geometry.topLeft();
    require(places[order.front()] == start, "the first of the row starts it");
    for (std::size_t k = 1; k < order.size(); ++k) {
        const QPoint prev = places[order[k - 1]];
        const QPoint here = places[order[k]];
        const std::int64_t prevWidth = width(members[order[k - 1]].geometry);
        const std::int64_t hereWidth = width(members[order[k]].geometry);
        require(here.y() == start.y(), "the row keeps one top");
        // Where the row runs out of coordinates the rest stop at the last place that still
        // holds them; until then each member follows the one before without gap or overlap.
        const std::int64_t next = std::int64_t{prev.x()} + prevWidth;
        const std::int64_t last = std::int64_t{INT_MAX} - hereWidth;
        require(here.x() == std::min(next, last), "each member follows the one before it");
    }
}

void content(FuzzInput &in) {
    const QSize button(sizeLike(in), sizeLike(in));
    const QSize glyph(sizeLike(in), sizeLike(in));
    const QSize text(sizeLike(in), sizeLike(in));
    QRect glyphRect(1, 2, 3, 4);
    QRect textRect(5, 6, 7, 8);
    THalvexButton::layoutContent(button, glyph, text, glyphRect, textRect);

    const auto placed = [](const QSize &wanted, const QRect &got, const char *what) {
        if (wanted.isEmpty()) {
            require(got.isNull(), what);
            return;
        }
        // Nothing drawn in a widget needs more room than the largest widget.
        require(width(got) == std::min(wanted.width(), kWidgetSizeMax) &&
                    height(got) == std::min(wanted.height(), kWidgetSizeMax),
                what);
    };
    placed(glyph, glyphRect, "the glyph keeps its size, or is absent");
    placed(text, textRect, "the caption keeps its size, or is absent");

    const std::int64_t bw = std::clamp(button.width(), 0, kWidgetSizeMax);
    const std::int64_t bh = std::clamp(button.height(), 0, kWidgetSizeMax);
    const auto centred = [](std::int64_t start, std::int64_t extent, std::int64_t room) {
        const std::int64_t off = 2 * start + extent - room;
        return off >= -1 && off <= 1;
    };
    if (!glyphRect.isNull() && !textRect.isNull()) {
        require(left(textRect) > right(glyphRect), "the glyph is left of the caption");
        require(centred(left(glyphRect), right(textRect) - left(glyphRect) + 1, bw),
                "glyph and caption are centred together");
    }
    for (const QRect &r : {glyphRect, textRect}) {
        if (r.isNull())
            continue;
        require(centred(top(r), height(r), bh), "each is centred from top to bottom");
        if (glyphRect.isNull() || textRect.isNull())
            require(centred(left(r), width(r), bw), "alone, it is centred from side to side");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzInput in(data, size);
    switch (in.byte() % 3) {
    case 0:
        edit(in);
        break;
    case 1:
        row(in);
        break;
    default:
        content(in);
        break;
    }
    return 0;
}
