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

signals:
    // Every change of the text, also typing that is no number yet, which valueChanged keeps
    // quiet about.
    void textEdited();
};

} // namespace halvex
