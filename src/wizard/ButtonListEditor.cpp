#include "wizard/ButtonListEditor.h"

#include "controls/HalvexButton.h"
#include "platform/ModalServices.h"
#include "wizard/FormText.h"
#include "wizard/TAutoSizePanel.h"
#include "wizard/TSpinEdit.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <memory>

namespace halvex {

// One entry of the list: the toolbar name, and the preview button that holds the rest.
class ButtonListEditor::Entry : public QListWidgetItem {
public:
    Entry(const QString &toolbar, THalvexButton *previewButton)
        : QListWidgetItem(nullptr, QListWidgetItem::UserType), toolbarName(toolbar),
          button(previewButton) {
        refreshText();
    }
    QString name() const { return button ? fromUtf8(button->Name()) : QString(); }
    // The list shows the button's name, so type-ahead finds entries by it too.
    void refreshText() { setText(name()); }

    QString toolbarName;
    QPointer<THalvexButton> button; // owned by the form, not by the entry
};

ButtonListEditor::ButtonListEditor(const Controls &controls, Component &form, QWidget &dialog,
                                   ModalServices &services)
    : ListEditor(*controls.list, dialog, services), controls_(controls), form_(form) {}

ButtonListEditor::Entry *ButtonListEditor::entry(int row) const {
    return dynamic_cast<Entry *>(list().item(row));
}

ButtonListEditor::Entry *ButtonListEditor::selectedEntry() const {
    auto *selected = dynamic_cast<Entry *>(selectedItem());
    return selected && selected->button ? selected : nullptr;
}

void ButtonListEditor::add() {
    const std::optional<QString> name = askNewName(
        StringId::SAddButtonCaption, StringId::SAddButtonPrompt, StringId::SAddButtonDefault);
    if (!name)
        return;

    // Owned by the form from the start, so the name is checked against all of the form.
    auto button = std::make_unique<THalvexButton>(&form_);
    try {
        button->SetName(utf8(*name));
    } catch (const EComponentError &) {
        services().messageBox(&dialog(), formText(StringId::SButtonNameTaken), applicationTitle(),
                              mb::OK);
        return;
    }
    button->setParent(controls_.preview);
    button->SetAlignTopLeft(true);
    button->SetCaption(*name);
    button->SetShowHint(true);
    button->show();

    THalvexButton *preview = button.release();
    list().addItem(new Entry(controls_.toolbar->text(), preview));
    preview->SetPosition(list().count() - 1);
    controls_.preview->adjustToChildren();
}

void ButtonListEditor::showSelected() {
    Entry *selected = selectedEntry();
    if (!selected)
        return;
    // Copies first: each assignment writes back into the entry through its change handler.
    THalvexButton *button = selected->button;
    const QString toolbar = selected->toolbarName;
    controls_.name->setText(fromUtf8(button->Name()));
    controls_.position->setValue(button->Position());
    controls_.hint->setText(button->Hint());
    controls_.toolbar->setText(toolbar);
}

void ButtonListEditor::drawEntry(QPainter &painter, int row, const QRect &rect) const {
    // The brush and the text colour were chosen by the list for a plain or a selected entry.
    const Entry *drawn = entry(row);
    if (!drawn)
        return;
    const QPoint topLeft = rect.topLeft() + QPoint(1, 1);
    painter.drawText(QRect(topLeft, QSize(rect.width() - 1, rect.height() - 1)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, drawn->name());
}

void ButtonListEditor::nameChanged() {
    if (Entry *selected = selectedEntry())
        selected->button->SetCaption(controls_.name->text());
}

void ButtonListEditor::nameEditingFinished() {
    Entry *selected = selectedEntry();
    if (!selected)
        return;
    THalvexButton *button = selected->button;
    const std::string name = utf8(controls_.name->text());
    if (name == button->Name())
        return;
    // A button always has a name: the empty one, which components may take, is refused here.
    bool renamed = Component::isValidIdentifier(name) && !form_.isNameInUse(name, button);
    if (renamed) {
        try {
            button->SetName(name);
        } catch (const EComponentError &) {
            renamed = false;
        }
    }
    if (!renamed) {
        // The field goes back first: the message box takes the focus, which ends the editing
        // again, and that must find nothing left to refuse.
        controls_.name->setText(fromUtf8(button->Name()));
        services().messageBox(&dialog(), formText(StringId::SButtonNameTaken), applicationTitle(),
                              mb::OK);
        return;
    }
    selected->refreshText();
}

void ButtonListEditor::toolbarChanged() {
    if (Entry *selected = selectedEntry())
        selected->toolbarName = controls_.toolbar->text();
}

void ButtonListEditor::hintChanged() {
    if (Entry *selected = selectedEntry())
        selected->button->SetHint(controls_.hint->text());
}

void ButtonListEditor::positionChanged() {
    Entry *selected = selectedEntry();
    if (!selected)
        return;
    selected->button->SetPosition(controls_.position->typedValue());
    controls_.preview->adjustToChildren();
}

std::vector<ButtonDefinition> ButtonListEditor::definitions() const {
    std::vector<ButtonDefinition> result;
    for (int row = 0; row < list().count(); ++row) {
        const Entry *listed = entry(row);
        if (!listed || !listed->button)
            continue;
        result.push_back({utf8(listed->toolbarName), listed->button->Name(),
                          listed->button->Position(), utf8(listed->button->Hint())});
    }
    return result;
}

StringId ButtonListEditor::deleteQuestion() const {
    return StringId::SConfirmDeleteButton;
}

void ButtonListEditor::releaseEntry(QListWidgetItem &removed) {
    if (auto *listed = dynamic_cast<Entry *>(&removed))
        delete listed->button.data();
}

void ButtonListEditor::clearFields() {
    controls_.name->clear();
    controls_.toolbar->clear();
    controls_.hint->clear();
    controls_.position->setValue(0);
}

} // namespace halvex
