#pragma once

#include <QValidator>

// A file name field takes no control characters: a line break or an escape in a name would
// land in the unit heading and in the list of written files. Whatever arrives, typed, pasted
// or handed back by the file dialog, loses them.
class FileNameValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override {
        for (qsizetype i = input.size(); i-- > 0;) {
            if (input.at(i).category() == QChar::Other_Control) {
                input.remove(i, 1);
                if (i < pos)
                    --pos;
            }
        }
        return Acceptable;
    }
};
