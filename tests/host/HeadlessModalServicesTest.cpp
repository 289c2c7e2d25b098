// Modal windows of a headless run: printed, and answered as their default button answers.
#include "host/HeadlessModalServices.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace halvex;

namespace {

// Text lines are indented by two spaces, the empty one stays empty, and quotes inside the text are
// printed unescaped.
TEST(HeadlessModalServicesTest, PrintsAMessageBoxWholeAndAnswersItsDefault) {
    std::ostringstream out;
    HeadlessModalServices services(out);
    EXPECT_EQ(services.messageBox(nullptr, "Save the changes?\n\nYour \"draft\" is unsaved.",
                                  "Halvex Add-in Host", mb::YESNOCANCEL | mb::ICONQUESTION),
              id::YES);
    EXPECT_EQ(out.str(), "message box \"Halvex Add-in Host\" [question; Yes, No, Cancel]\n"
                         "  Save the changes?\n"
                         "\n"
                         "  Your \"draft\" is unsaved.\n"
                         "  answered Yes\n");
}

struct BoxCase {
    int flags;
    const char *header;
    int result;
};

// Each row needs its own flags value, since the test name is made from it: the exclamation row
// becomes flags48, and a second 48 would be a duplicate name, which GoogleTest rejects.
const BoxCase kBoxes[] = {
    {mb::OK, "[no icon; OK]", id::OK},
    {mb::ICONEXCLAMATION | mb::OK, "[exclamation; OK]", id::OK}, // 48, what add-ins pass most
    {mb::ICONERROR | mb::OKCANCEL, "[error; OK, Cancel]", id::OK},
    {mb::ICONINFORMATION | mb::YESNO, "[information; Yes, No]", id::YES},
    {mb::ICONQUESTION | mb::YESNOCANCEL, "[question; Yes, No, Cancel]", id::YES},
};

// Names the row by its flags when a test fails, in place of a byte dump.
void PrintTo(const BoxCase &box, std::ostream *os) {
    *os << "flags " << box.flags;
}

class HeadlessMessageBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(HeadlessMessageBoxTest, NamesIconAndButtonsAndTakesTheFirstButton) {
    std::ostringstream out;
    HeadlessModalServices services(out);
    EXPECT_EQ(services.messageBox(nullptr, "text", "caption", GetParam().flags), GetParam().result);
    // The expected word comes from the same result constant as the returned value, so the printed
    // answer and the real one cannot drift apart: the OKCANCEL row expects id::OK and the word
    // resultName gives for it.
    EXPECT_EQ(out.str(), std::string("message box \"caption\" ") + GetParam().header +
                             "\n  text\n  answered " +
                             HeadlessModalServices::resultName(GetParam().result) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Headless, HeadlessMessageBoxTest, ::testing::ValuesIn(kBoxes),
                         [](const auto &info) {
                             return "flags" + std::to_string(info.param.flags);
                         });

// Without a user, a file dialog has no path to offer and so counts as cancelled, giving nullopt,
// while an input box has its initial text to return. Both write to one stream, so the output also
// fixes their order. The typed answer is quoted; Cancel is not.
TEST(HeadlessModalServicesTest, CancelsFileDialogsAndKeepsInputBoxText) {
    std::ostringstream out;
    HeadlessModalServices services(out);
    EXPECT_EQ(services.openFile(nullptr, {"so", "Add-in Libraries|*.so", ""}), std::nullopt);
    EXPECT_EQ(services.inputBox(nullptr, "Rename", "New name:", "Tools"), "Tools");
    EXPECT_EQ(out.str(), "open-file dialog \"Add-in Libraries|*.so\"\n"
                         "  answered Cancel\n"
                         "input box \"Rename\"\n"
                         "  New name:\n"
                         "  answered \"Tools\"\n");
}

} // namespace
