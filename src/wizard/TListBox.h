#pragma once

#include "wizard/TOwnerDrawDelegate.h"

#include <QListWidget>

namespace halvex {

// A list of single selection whose entries are drawn by a callback at a fixed height.
class TListBox : public QListWidget {
    Q_OBJECT

public:
    TListBox(int itemHeight, TOwnerDrawDelegate::DrawItem drawItem, QWidget *parent = nullptr);
};

} // namespace halvex
