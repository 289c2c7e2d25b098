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
    {WizardPage::style, true, WizardPage::buttons, WizardPage::style, PageCheck::none, kFirst},
    {WizardPage::style, false, WizardPage::buttons, WizardPage::style, PageCheck::none, kFirst},
    {WizardPage::buttons, true, WizardPage::menus, WizardPage::style, PageCheck::buttons, kMiddle},
    {WizardPage::buttons, false, WizardPage::menus, WizardPage::style, PageCheck::buttons, kMiddle},
    {WizardPage::menus, true, WizardPage::settings, WizardPage::buttons, PageCheck::menus, kMiddle},
    {WizardPage::menus, false, WizardPage::advanced, WizardPage::buttons, PageCheck::menus,
     kMiddle},
    {WizardPage::advanced, false, WizardPage::settings, WizardPage::menus, PageCheck::advanced,
     kMiddle},
    {WizardPage::settings, true, WizardPage::settings, WizardPage::menus, PageCheck::none, kLast},
    {WizardPage::settings, false, WizardPage::settings, WizardPage::advanced, PageCheck::none,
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
