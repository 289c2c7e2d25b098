/*
 * Keeps the menu definitions inside the list's own items, so the list widget is their only store.
 * Data runs both ways: showSelected() copies the selected record into the fields, and each field's
 * change handler writes its text or number back into that record. Without a selection these
 * methods do nothing. definitions() copies the records out in list order.
 */
#include "wizard/MenuListEditor.h"

#include "wizard/FormText.h"
#include "wizard/TSpinEdit.h"

#include <QLineEdit>
#include <QListWidget>
#include <memory>

namespace halvex {

namespace {

// The text without its first `count` characters (code points, not bytes or UTF-16 units).
QString dropCharacters(const QString &s, int count) {
    // A surrogate pair counts as one character: with count 3 and a pair followed by "abc", i goes
    // to 2, 3 and 4, and "c" is left. A text shorter than count gives an empty one.
    qsizetype i = 0;
    for (int n = 0; n < count && i < s.size(); ++n)
        i += (s[i].isHighSurrogate() && i + 1 < s.size()) ? 2 : 1;
    return s.mid(i);
}

} // namespace

// One entry of the list; the entry owns its definition and shows its name.
class MenuListEditor::Entry : public QListWidgetItem {
public:
    Entry() : QListWidgetItem(nullptr, QListWidgetItem::UserType + 1) {}
    void refreshText() { setText(fromUtf8(fixedText(record.Name))); }

    TMenuDefinition record{};
};

MenuListEditor::MenuListEditor(const Controls &controls, QWidget &dialog, ModalServices &services)
    : ListEditor(*controls.list, dialog, services), controls_(controls) {}

MenuListEditor::Entry *MenuListEditor::entry(int row) const {
    // item() gives null for a row outside the list, and the cast gives null for an item of another
    // class, so callers test the result.
    return dynamic_cast<Entry *>(list().item(row));
}

MenuListEditor::Entry *MenuListEditor::selectedEntry() const {
    return dynamic_cast<Entry *>(selectedItem());
}

void MenuListEditor::add() {
    const std::optional<QString> name =
        askNewName(StringId::SNewMenuCaption, StringId::SNewMenuPrompt, StringId::SNewMenuDefault);
    if (!name)
        return;
    // The caption is the name without a prefix such as "mnu", whatever the first three are.
    const QString caption = dropCharacters(*name, 3);
    // The unique_ptr holds the entry until the list takes ownership, so an exception while it is
    // being filled does not leak it.
    auto added = std::make_unique<Entry>();
    // From the name "mnuTools" come the caption "Tools" and the text "Tools Menu".
    added->record = makeMenuDefinition(utf8(*name), utf8(caption), 0,
                                       utf8(caption + QStringLiteral(" Menu")), "");
    added->refreshText();
    list().addItem(added.release());
}

void MenuListEditor::showSelected() {
    Entry *selected = selectedEntry();
    if (!selected)
        return;
    // Copies first: each assignment writes back into the record through its change handler.
    const TMenuDefinition r = selected->record;
    controls_.position->setValue(r.Position);
    controls_.name->setText(fromUtf8(fixedText(r.Name)));
    controls_.caption->setText(fromUtf8(fixedText(r.Caption)));
    controls_.hint->setText(fromUtf8(fixedText(r.Hint)));
    controls_.parentName->setText(fromUtf8(fixedText(r.ParentName)));
}

void MenuListEditor::nameChanged() {
    Entry *selected = selectedEntry();
    if (!selected)
        return;
    setFixedText(selected->record.Name, utf8(controls_.name->text()));
    // The list text is read back from the record, so it shows what was stored rather than what was
    // typed.
    selected->refreshText();
}

void MenuListEditor::captionChanged() {
    if (Entry *selected = selectedEntry())
        setFixedText(selected->record.Caption, utf8(controls_.caption->text()));
}

void MenuListEditor::hintChanged() {
    if (Entry *selected = selectedEntry())
        setFixedText(selected->record.Hint, utf8(controls_.hint->text()));
}

void MenuListEditor::parentNameChanged() {
    if (Entry *selected = selectedEntry())
        setFixedText(selected->record.ParentName, utf8(controls_.parentName->text()));
}

void MenuListEditor::positionChanged() {
    if (Entry *selected = selectedEntry())
        selected->record.Position = controls_.position->typedValue();
}

void MenuListEditor::filterNameKey(QChar &key) {
    // The null character tells the wizard's event filter to swallow the key press.
    if (key == QLatin1Char(' '))
        key = QChar();
}

std::vector<TMenuDefinition> MenuListEditor::definitions() const {
    std::vector<TMenuDefinition> result;
    for (int row = 0; row < list().count(); ++row) {
        if (const Entry *listed = entry(row))
            result.push_back(listed->record);
    }
    return result;
}

StringId MenuListEditor::deleteQuestion() const {
    return StringId::SConfirmDeleteMenu;
}

void MenuListEditor::clearFields() {
    // Clearing a filled field runs its change handler, which would blank the record of an entry
    // still selected; with no selection it changes nothing.
    controls_.parentName->clear();
    controls_.hint->clear();
    controls_.caption->clear();
    controls_.name->clear();
    controls_.position->setValue(0);
}

} // namespace halvex
