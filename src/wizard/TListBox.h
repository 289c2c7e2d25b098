#pragma once

#include "wizard/TOwnerDrawDelegate.h"

#include <QListWidget>

namespace halvex {

// A list of single selection whose entries are drawn by a callback at a fixed height. The
// entry with the focus frame is always the selected one: with nothing selected no entry is
// framed, and the first arrow key selects the first entry, as a click on it would.
class TListBox : public QListWidget {
    Q_OBJECT

public:
    TListBox(int itemHeight, TOwnerDrawDelegate::DrawItem drawItem, QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
};

} // namespace halvex
