// The page rules without a form: where Next and Previous lead in each style, which check
// guards each move, and which buttons each page offers.
#include "wizard/PageNavigation.h"

#include "support/Printers.h"

#include <gtest/gtest.h>
#include <string>

using halvex::Navigation;
using halvex::PageCheck;
using halvex::WizardPage;

namespace {

struct PageRow {
    WizardPage page;
    bool simple;
    WizardPage next;
    WizardPage previous;
    PageCheck check;
    Navigation navigation;
};

void PrintTo(const PageRow &row, std::ostream *os) {
    halvex::PrintTo(row.page, os);
    *os << (row.simple ? " Simple" : " Interactive");
}

// Written out row by row rather than derived, so that a wrong rule cannot agree with itself.
// Next on the last page and Previous on the first are disabled; the rules keep them in place.
constexpr Navigation kFirst{false, true, false, false};
constexpr Navigation kMiddle{true, true, false, false};
constexpr Navigation kLast{true, false, true, true};

const PageRow kRows[] = {
    {WizardPage::Style, true, WizardPage::Buttons, WizardPage::Style, PageCheck::None, kFirst},
    {WizardPage::Style, false, WizardPage::Buttons, WizardPage::Style, PageCheck::None, kFirst},
    {WizardPage::Buttons, true, WizardPage::Menus, WizardPage::Style, PageCheck::Buttons, kMiddle},
    {WizardPage::Buttons, false, WizardPage::Menus, WizardPage::Style, PageCheck::Buttons, kMiddle},
    {WizardPage::Menus, true, WizardPage::Settings, WizardPage::Buttons, PageCheck::Menus, kMiddle},
    {WizardPage::Menus, false, WizardPage::Advanced, WizardPage::Buttons, PageCheck::Menus,
     kMiddle},
    {WizardPage::Advanced, false, WizardPage::Settings, WizardPage::Menus, PageCheck::Advanced,
     kMiddle},
    {WizardPage::Settings, true, WizardPage::Settings, WizardPage::Menus, PageCheck::None, kLast},
    {WizardPage::Settings, false, WizardPage::Settings, WizardPage::Advanced, PageCheck::None,
     kLast},
};

class PageNavigationTable : public ::testing::TestWithParam<PageRow> {};

TEST_P(PageNavigationTable, LeadsChecksAndOffersTheButtonsOfItsRow) {
    const PageRow &row = GetParam();
    EXPECT_EQ(halvex::nextPage(row.page, row.simple), row.next);
    EXPECT_EQ(halvex::previousPage(row.page, row.simple), row.previous);
    EXPECT_EQ(halvex::checkOnLeaving(row.page), row.check);
    EXPECT_EQ(halvex::navigationFor(row.page), row.navigation);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageNavigationTable, ::testing::ValuesIn(kRows),
                         [](const auto &info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             std::string s = name.str();
                             s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
                             return s;
                         });

} // namespace
