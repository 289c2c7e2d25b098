#pragma once

// Which page Next and Previous lead to, which page check guards a move, and which of the
// navigation buttons are enabled: a function of the active page and the style alone, so the
// whole walk is one table and needs no form to test.

namespace halvex {

enum class WizardPage { Style = 0, Buttons = 1, Menus = 2, Advanced = 3, Settings = 4 };

// The check that Next runs on the page it leaves.
enum class PageCheck { None, Buttons, Menus, Advanced };

struct Navigation {
    bool previousEnabled = false;
    bool nextEnabled = true;
    bool finishEnabled = false;
    bool finishIsDefault = false; // otherwise Next is the default button
    bool operator==(const Navigation &) const = default;
};

Navigation navigationFor(WizardPage page);
// The Simple style has no Advanced page: it is stepped over both ways.
WizardPage nextPage(WizardPage page, bool simple);
WizardPage previousPage(WizardPage page, bool simple);
PageCheck checkOnLeaving(WizardPage page);

} // namespace halvex
