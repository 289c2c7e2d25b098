#pragma once

#include <QStyledItemDelegate>
#include <functional>

namespace halvex {

// Draws the entries of an owner-drawn list of fixed item height through a callback, then the
// focus frame around the entry that has the focus.
class TOwnerDrawDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using DrawItem =
        std::function<void(QPainter &painter, int index, const QRect &rect, bool selected)>;

    TOwnerDrawDelegate(int itemHeight, DrawItem drawItem, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // What a list without a drawing handler of its own shows: the entry's text 2 pixels from
    // the left, centred vertically on one line, ampersands shown as they are.
    static void drawPlainText(QPainter &painter, const QRect &rect, const QString &text);

private:
    int itemHeight_;
    DrawItem drawItem_;
};

} // namespace halvex
