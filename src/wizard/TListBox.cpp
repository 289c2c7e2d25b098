#include "wizard/TListBox.h"

namespace halvex {

TListBox::TListBox(int itemHeight, TOwnerDrawDelegate::DrawItem drawItem, QWidget *parent)
    : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new TOwnerDrawDelegate(itemHeight, std::move(drawItem), this));
}

void TListBox::focusInEvent(QFocusEvent *event) {
    QListWidget::focusInEvent(event);
    // Qt makes the first entry current, framed but not selected, when the focus comes in.
    // Without a current entry the view's first key move lands on the first entry and selects it.
    const QModelIndex current = currentIndex();
    if (current.isValid() && !selectionModel()->isSelected(current))
        selectionModel()->clearCurrentIndex();
}

} // namespace halvex
