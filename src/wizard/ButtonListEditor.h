#pragma once

#include "generator/PluginDescription.h"
#include "wizard/ListEditor.h"

#include <vector>

class QLineEdit;
class QPainter;
class QRect;

namespace halvex {

class Component;
class TAutoSizePanel;
class TSpinEdit;

// The Buttons page: lstButtons, whose entries hold the toolbar name and a preview button on
// Panel1 that carries the rest, and the fields that edit the selected entry. The preview
// buttons are owned by the form, which also decides which names are free.
class ButtonListEditor : public ListEditor {
public:
    struct Controls {
        QListWidget *list;
        QLineEdit *name;
        TSpinEdit *position;
        QLineEdit *hint;
        QLineEdit *toolbar;
        TAutoSizePanel *preview;
    };

    ButtonListEditor(const Controls &controls, Component &form, QWidget &dialog,
                     ModalServices &services);

    void add();
    // Fills the fields from the selected entry.
    void showSelected();
    void drawEntry(QPainter &painter, int row, const QRect &rect) const;
    // While the user types, the preview shows the text as its caption; the name itself
    // changes when the editing ends.
    void nameChanged();
    // Renames the selected button to the field's text when that is a free identifier;
    // otherwise says so and puts the name in force back into the field.
    void nameEditingFinished();
    void toolbarChanged();
    void hintChanged();
    void positionChanged();

    std::vector<ButtonDefinition> definitions() const;

private:
    class Entry;
    Entry *entry(int row) const;
    Entry *selectedEntry() const;

    StringId deleteQuestion() const override;
    void releaseEntry(QListWidgetItem &entry) override;
    void clearFields() override;

    Controls controls_;
    Component &form_;
};

} // namespace halvex
