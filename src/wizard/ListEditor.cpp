/*
 * Carries out the steps common to the list editors: asking for a new name, finding the selected
 * entry and deleting it. Derived classes supply the question, the extra cleanup and the clearing
 * of fields.
 */
#include "wizard/ListEditor.h"

#include "platform/ModalServices.h"
#include "wizard/FormText.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace halvex {

ListEditor::ListEditor(QListWidget &list, QWidget &dialog, ModalServices &services)
    : list_(list), dialog_(dialog), services_(services) {}

std::optional<QString> ListEditor::askNewName(StringId caption, StringId prompt,
                                              StringId suggestion) const {
    const QString suggested = formText(suggestion);
    const QString answer =
        services_.inputBox(&dialog_, formText(caption), formText(prompt), suggested);
    // Typing exactly the suggested text counts as no answer too.
    if (answer == suggested || answer.isEmpty())
        return std::nullopt;
    return answer;
}

QListWidgetItem *ListEditor::selectedItem() const {
    const QList<QListWidgetItem *> selected = list_.selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void ListEditor::deleteSelected() {
    QListWidgetItem *entry = selectedItem();
    if (!entry)
        return;
    if (services_.messageBox(&dialog_, formText(deleteQuestion()), applicationTitle(),
                             mb::YESNO | mb::ICONQUESTION) != id::YES)
        return;
    // Must come before the entry is deleted, as overrides read from it: ButtonListEditor finds its
    // preview button there.
    releaseEntry(*entry);
    {
        // The list would select a neighbour of the removed entry; nothing stays selected.
        const QSignalBlocker block(&list_);
        // Deleting a QListWidgetItem also takes it out of its list.
        delete entry;
        list_.clearSelection();
        list_.setCurrentItem(nullptr);
    }
    // With nothing selected the fields' change handlers leave every entry alone.
    clearFields();
    list_.setFocus(Qt::OtherFocusReason);
}

} // namespace halvex
