#pragma once

#include "generator/PluginDescription.h"
#include "wizard/ListEditor.h"

#include <QChar>
#include <vector>

class QLineEdit;

namespace halvex {

class TSpinEdit;

// The Menus page: lstMenus, whose entries each own one menu definition, and the fields that
// edit the selected one.
class MenuListEditor : public ListEditor {
public:
    struct Controls {
        QListWidget *list;
        QLineEdit *caption;
        TSpinEdit *position;
        QLineEdit *name;
        QLineEdit *hint;
        QLineEdit *parentName;
    };

    MenuListEditor(const Controls &controls, QWidget &dialog, ModalServices &services);

    void add();
    // Fills the fields from the selected entry.
    void showSelected();
    void nameChanged();
    void captionChanged();
    void hintChanged();
    void parentNameChanged();
    void positionChanged();
    // A character typed into the Name field; a null character is dropped.
    static void filterNameKey(QChar &key);

    std::vector<TMenuDefinition> definitions() const;

private:
    class Entry;
    Entry *entry(int row) const;
    Entry *selectedEntry() const;

    StringId deleteQuestion() const override;
    void clearFields() override;

    Controls controls_;
};

} // namespace halvex
