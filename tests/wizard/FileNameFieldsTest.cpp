// The file name fields take no control characters, however the text arrives.
#include "WizardFormFixture.h"
#include "support/Printers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

namespace wizardtest {
namespace {

struct Field {
    const char *name;
};

void PrintTo(const Field &f, std::ostream *os) {
    *os << f.name;
}

class WizardFileNameFields : public WizardForm, public ::testing::WithParamInterface<Field> {};

TEST_P(WizardFileNameFields, DropControlCharacters) {
    auto *field = child<QLineEdit>(GetParam().name);
    ASSERT_NE(field, nullptr);

    // As the file dialog hands a name back.
    field->setText(QStringLiteral("a\nb\x1b[1m\u0085.pas"));
    EXPECT_EQ(field->text(), QStringLiteral("ab[1m.pas"));

    field->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ty\r\n.pas"));
    field->paste();
    EXPECT_EQ(field->text(), QStringLiteral("xy.pas"));

    // Text without them stays as it is, blanks and all.
    field->setText(QStringLiteral(" C:\\My Addins\\Tööls.pas "));
    EXPECT_EQ(field->text(), QStringLiteral(" C:\\My Addins\\Tööls.pas "));
}

INSTANTIATE_TEST_SUITE_P(Fields, WizardFileNameFields,
                         ::testing::Values(Field{"edtFileName"}, Field{"edtProjName"},
                                           Field{"edtSharedUnit"}));

} // namespace
} // namespace wizardtest
