#include "wizard/TListBox.h"

namespace halvex {

TListBox::TListBox(int itemHeight, TOwnerDrawDelegate::DrawItem drawItem, QWidget *parent)
    : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new TOwnerDrawDelegate(itemHeight, std::move(drawItem), this));
}

} // namespace halvex
