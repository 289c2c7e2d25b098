#pragma once

#include <QSpinBox>

namespace halvex {

// A spin box that reads as the form's number fields do: while the user types, its value is
// the text as an integer, or 0 (its minimum when it has one) when the text is no number yet.
// Limits of 0 and 0 mean no limit at all.
class TSpinEdit : public QSpinBox {
    Q_OBJECT

public:
    TSpinEdit(int minimum, int maximum, int value, QWidget *parent = nullptr);

    // The value as typed so far, within the limits.
    int typedValue() const;

protected:
    // A text that is no number when the user leaves the field becomes the number it was read
    // as while typing, so the field shows what its entry holds instead of an older value.
    void fixup(QString &input) const override;

signals:
    // Every change of the text, also typing that is no number yet, which valueChanged keeps
    // quiet about.
    void textEdited();
};

} // namespace halvex
