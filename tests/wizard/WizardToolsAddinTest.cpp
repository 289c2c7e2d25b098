// The Tools add-in (Interactive, two menus, one button, a shared unit) typed into the real
// form: Finish must write the golden files, and the command-line generator, given the same
// answers, the same bytes.
#include "WizardFormFixture.h"
#include "controls/HalvexGroupBox.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace wizardtest;

namespace {

// Types one complete add-in into the form, lets Finish write its three files, then runs the
// command-line generator on a matching answers file and compares bytes. The form part runs inside
// an InFolder scope, so the relative file names land in a temporary folder. The generator works in
// a second folder, and each wizard file is checked against both its golden file and the
// generator's output. Entries must be selected in their list before their fields are typed.
QByteArray readAll(const QString &path) {
    QFile file(path);
    // The path in the marker makes two missing files differ, since they lie in different folders;
    // two empty results would compare equal and pass.
    return file.open(QIODevice::ReadOnly) ? file.readAll()
                                          : QByteArray("<missing: " + path.toUtf8() + ">");
}

// Replaces a field's text the way a user does: select all, then type.
void typeInto(QWidget *field, const QString &text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Typing replaces the selection, but an empty text sends no keys, so Delete has to clear the
    // field.
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        QTest::keyClicks(field, text);
}

// Runs with the current directory in a fresh folder, as a user who starts the wizard there.
class InFolder {
public:
    // The old directory is stored before the change. The current directory belongs to the whole
    // process, so later tests would inherit it if it were not put back.
    explicit InFolder(const QString &path) : previous_(QDir::currentPath()) {
        QDir::setCurrent(path);
    }
    // Runs on an early return from a failed ASSERT as well.
    ~InFolder() { QDir::setCurrent(previous_); }

private:
    QString previous_;
};

// Left the name typed into the form, right the golden file it must equal.
const char *const kFiles[][2] = {{"ToolsAddin.pas", "interactive_tools.pas"},
                                 {"ToolsProject.dpr", "project_tools.dpr"},
                                 {"ToolsShared.pas", "shared_tools.pas"}};

TEST_F(WizardForm, TheToolsAddinWritesTheSameFilesAsTheGeneratorCommand) {
    QTemporaryDir wizardDir;
    ASSERT_TRUE(wizardDir.isValid());
    {
        // The scope reaches past the click on Finish, because the names typed below are relative
        // and resolve when the files are written. It ends before wizardDir is deleted.
        InFolder here(wizardDir.path());
        QTest::mouseClick(child<QRadioButton>("rbInteractive"), Qt::LeftButton);
        ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Buttons));

        addButton(QStringLiteral("btnRun"));
        ASSERT_NO_FATAL_FAILURE(clickEntry("lstButtons", 0));
        typeInto(child("Edit3"), QStringLiteral("Run the tool"));
        ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Menus));

        addMenu(QStringLiteral("mnuTools"));
        addMenu(QStringLiteral("mnuToolsRun"));
        // The first menu gets its number and the second its texts. "mnuTools" in Edit4 refers back
        // to the first entry by name, so both menus are added before either is filled in.
        ASSERT_NO_FATAL_FAILURE(clickEntry("lstMenus", 0));
        typeInto(child("SpinEdit2"), QStringLiteral("3"));
        ASSERT_NO_FATAL_FAILURE(clickEntry("lstMenus", 1));
        typeInto(child("Edit6"), QStringLiteral("Run"));
        typeInto(child("Edit5"), QStringLiteral("Run Menu"));
        typeInto(child("Edit4"), QStringLiteral("mnuTools"));
        ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Advanced));

        typeInto(child("edtSharedUnit"), QStringLiteral("ToolsShared.pas"));
        QTest::mouseClick(child<QCheckBox>("cbCreateShare"), Qt::LeftButton);
        // Space ticks a group box that has the focus. This has to come before typing, as
        // edtPluginName is disabled until cgbName is ticked.
        for (const char *box : {"cgbName", "cgbVersion"}) {
            child(box)->setFocus();
            QTest::keyClick(child(box), Qt::Key_Space);
        }
        typeInto(child("edtPluginName"), QStringLiteral("Tools Plugin"));
        typeInto(child("SpinEdit3"), QStringLiteral("2"));
        ASSERT_NO_FATAL_FAILURE(walkTo(WizardPage::Settings));

        typeInto(child("edtClassName"), QStringLiteral("TToolsPlugin"));
        typeInto(child("edtFileName"), QStringLiteral("ToolsAddin.pas"));
        typeInto(child("edtProjName"), QStringLiteral("ToolsProject.dpr"));
        click("btnFinish");
    }
    // messages()[0] is evaluated only if the assertion fails, and then the list has an entry.
    ASSERT_TRUE(messages().empty()) << messages()[0].text.toStdString();
    ASSERT_EQ(form->result(), QDialog::Accepted);

    QTemporaryDir cliDir;
    ASSERT_TRUE(cliDir.isValid());
    QProcess cli;
    // A folder of its own keeps the generator from overwriting the wizard's files, which have the
    // same names.
    cli.setWorkingDirectory(cliDir.path());
    // Merges standard error into the output, so the failure text below shows the generator's
    // complaint.
    cli.setProcessChannelMode(QProcess::MergedChannels);
    cli.start(QStringLiteral(HALVEX_GEN_EXE),
              {QStringLiteral("--answers"),
               QStringLiteral(HALVEX_EXAMPLES_DIR "/answers/tools-addin.json")});
    ASSERT_TRUE(cli.waitForFinished(30000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAll().toStdString();

    // For ToolsAddin.pas this compares the wizard's file with interactive_tools.pas and then with
    // the generator's ToolsAddin.pas. The checks are not fatal, so one run reports all differing
    // files.
    for (const auto &[file, golden] : kFiles) {
        SCOPED_TRACE(file);
        const QByteArray fromWizard = readAll(QDir(wizardDir.path()).filePath(file));
        EXPECT_EQ(fromWizard.toStdString(),
                  readAll(QStringLiteral(HALVEX_GOLDEN_DIR "/") + golden).toStdString());
        EXPECT_EQ(fromWizard.toStdString(),
                  readAll(QDir(cliDir.path()).filePath(file)).toStdString());
    }
}

} // namespace
