#include "wizard/PageNavigation.h"

namespace halvex {

Navigation navigationFor(WizardPage page) {
    // Only the last page offers Finish; the style decides the route, not the buttons.
    const bool last = page == WizardPage::settings;
    return {page != WizardPage::style, !last, last, last};
}

WizardPage nextPage(WizardPage page, bool simple) {
    switch (page) {
    case WizardPage::style:
        return WizardPage::buttons;
    case WizardPage::buttons:
        return WizardPage::menus;
    case WizardPage::menus:
        return simple ? WizardPage::settings : WizardPage::advanced;
    case WizardPage::advanced:
    case WizardPage::settings:
        return WizardPage::settings;
    }
    return page;
}

WizardPage previousPage(WizardPage page, bool simple) {
    switch (page) {
    case WizardPage::style:
    case WizardPage::buttons:
        return WizardPage::style;
    case WizardPage::menus:
        return WizardPage::buttons;
    case WizardPage::advanced:
        return WizardPage::menus;
    case WizardPage::settings:
        return simple ? WizardPage::menus : WizardPage::advanced;
    }
    return page;
}

PageCheck checkOnLeaving(WizardPage page) {
    switch (page) {
    case WizardPage::buttons:
        return PageCheck::buttons;
    case WizardPage::menus:
        return PageCheck::menus;
    case WizardPage::advanced:
        return PageCheck::advanced;
    default:
        return PageCheck::none;
    }
}

} // namespace halvex
