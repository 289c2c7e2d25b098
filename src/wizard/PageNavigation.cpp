/*
 * Answers each navigation question from its arguments alone and keeps no state. The ends of the
 * walk lead to themselves, so a step past either one stays where it is.
 */
#include "wizard/PageNavigation.h"

namespace halvex {

Navigation navigationFor(WizardPage page) {
    // Only the last page offers Finish; the style decides the route, not the buttons.
    const bool last = page == WizardPage::Settings;
    // In field order, Style gives {false, true, false, false} and Settings {true, false, true,
    // true}.
    return {page != WizardPage::Style, !last, last, last};
}

WizardPage nextPage(WizardPage page, bool simple) {
    switch (page) {
    case WizardPage::Style:
        return WizardPage::Buttons;
    case WizardPage::Buttons:
        return WizardPage::Menus;
    case WizardPage::Menus:
        return simple ? WizardPage::Settings : WizardPage::Advanced;
    case WizardPage::Advanced:
    case WizardPage::Settings:
        return WizardPage::Settings;
    }
    // Reached only with a value outside the enum, which then leads nowhere.
    return page;
}

WizardPage previousPage(WizardPage page, bool simple) {
    switch (page) {
    case WizardPage::Style:
    case WizardPage::Buttons:
        return WizardPage::Style;
    case WizardPage::Menus:
        return WizardPage::Buttons;
    case WizardPage::Advanced:
        return WizardPage::Menus;
    case WizardPage::Settings:
        return simple ? WizardPage::Menus : WizardPage::Advanced;
    }
    return page;
}

PageCheck checkOnLeaving(WizardPage page) {
    switch (page) {
    case WizardPage::Buttons:
        return PageCheck::Buttons;
    case WizardPage::Menus:
        return PageCheck::Menus;
    case WizardPage::Advanced:
        return PageCheck::Advanced;
    // Style has nothing to check, and Settings is left by Finish, which does its own checking.
    default:
        return PageCheck::None;
    }
}

} // namespace halvex
