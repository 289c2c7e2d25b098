/*
 * Reads the edit text directly, so half-typed input already gives a number; typedValue() and
 * fixup() share one fallback for text that doesn't parse.
 */
#include "wizard/TSpinEdit.h"

#include <QLineEdit>
#include <algorithm>
#include <climits>

namespace halvex {

TSpinEdit::TSpinEdit(int minimum, int maximum, int value, QWidget *parent) : QSpinBox(parent) {
    if (minimum == 0 && maximum == 0)
        setRange(INT_MIN, INT_MAX);
    else
        setRange(minimum, maximum);
    setValue(value);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::textEdited);
}

int TSpinEdit::typedValue() const {
    bool ok = false;
    const int typed = cleanText().trimmed().toInt(&ok);
    if (!ok)
        return minimum() == INT_MIN ? 0 : minimum();
    // With limits 10 to 99, a first typed 3 reads as 10, not 3.
    return std::clamp(typed, minimum(), maximum());
}

void TSpinEdit::fixup(QString &input) const {
    QSpinBox::fixup(input);
    bool ok = false;
    (void)input.trimmed().toInt(&ok);
    if (!ok)
        input = QString::number(minimum() == INT_MIN ? 0 : minimum());
}

} // namespace halvex
