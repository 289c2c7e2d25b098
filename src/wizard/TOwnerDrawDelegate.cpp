/*
 * Draws a list row in two stages: first the background and the callback's content inside a saved
 * painter state, then the style's focus frame on top. The callback gets just the row number,
 * rectangle and selected flag, so it looks up its own data by row. The size hint gives each row
 * the same height, whatever the callback draws.
 */
#include "wizard/TOwnerDrawDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace halvex {

TOwnerDrawDelegate::TOwnerDrawDelegate(int itemHeight, DrawItem drawItem, QObject *parent)
    : QStyledItemDelegate(parent), itemHeight_(itemHeight), drawItem_(std::move(drawItem)) {}

void TOwnerDrawDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setFont(option.font);
    // The callback draws on the list's colours: the selection colours when selected.
    painter->fillRect(option.rect,
                      option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    if (drawItem_)
        drawItem_(*painter, index.row(), option.rect, selected);
    // Drops any pen, font or clip the callback left set, so it can't reach the focus frame or
    // later rows.
    painter->restore();

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = option.rect;
        // Some styles skip the focus rectangle without this flag, so focus gained by a mouse click
        // would show no frame.
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.backgroundColor =
            option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

QSize TOwnerDrawDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return {option.rect.width(), itemHeight_};
}

void TOwnerDrawDelegate::drawPlainText(QPainter &painter, const QRect &rect, const QString &text) {
    painter.drawText(rect.adjusted(2, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

} // namespace halvex
