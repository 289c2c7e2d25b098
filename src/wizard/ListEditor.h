#pragma once

#include "generator/StringTable.h"

#include <QString>
#include <optional>

class QListWidget;
class QListWidgetItem;
class QWidget;

namespace halvex {

class ModalServices;

// What the button editor and the menu editor share: a list whose entries carry the
// definitions, a question before each Add and each Delete, and fields beside the list that
// show and change the selected entry.
class ListEditor {
public:
    ListEditor(QListWidget &list, QWidget &dialog, ModalServices &services);
    virtual ~ListEditor() = default;

    ListEditor(const ListEditor &) = delete;
    ListEditor &operator=(const ListEditor &) = delete;

    // Asks before deleting the selected entry; on Yes removes it, selects nothing, clears the
    // fields and gives the list the focus. Nothing happens with no entry selected.
    void deleteSelected();

protected:
    // The name for a new entry, or nothing when the user kept the suggestion, answered with
    // nothing or cancelled.
    std::optional<QString> askNewName(StringId caption, StringId prompt, StringId suggestion) const;
    QListWidgetItem *selectedItem() const;
    QListWidget &list() const { return list_; }
    QWidget &dialog() const { return dialog_; }
    ModalServices &services() const { return services_; }

private:
    virtual StringId deleteQuestion() const = 0;
    // What goes with an entry besides the entry itself.
    virtual void releaseEntry(QListWidgetItem &) {}
    virtual void clearFields() = 0;

    QListWidget &list_;
    QWidget &dialog_;
    ModalServices &services_;
};

} // namespace halvex
