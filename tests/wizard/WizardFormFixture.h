#pragma once

#include "controls/HalvexButton.h"
#include "support/Printers.h"
#include "support/ScriptedModalServices.h"
#include "support/TestApplication.h"
#include "wizard/PluginWizard.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using halvex::WizardPage;
using halvex::testing::ensureApplication;

namespace wizardtest {

using Kind = halvex::ScriptedModalServices::CallKind;

// A real wizard form on the offscreen platform, shown and active, answering its modal
// questions from a script.
class WizardForm : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        form = std::make_unique<TPluginWizard>(services);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override { form.reset(); }

    template <class T = QWidget> T *child(const char *name) const {
        T *w = form->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << "no control named " << name;
        return w;
    }

    void click(const char *buttonName) {
        QTest::mouseClick(child<QPushButton>(buttonName), Qt::LeftButton);
    }

    // Adds a preview button through the input box, answered with `name`.
    void addButton(const QString &name) {
        services.pushInputAnswer(name);
        click("Button3");
    }
    void addMenu(const QString &name) {
        services.pushInputAnswer(name);
        click("Button7");
    }

    // Selects a list entry the way the user does, with a mouse click on it.
    void clickEntry(const char *listName, int row) {
        auto *list = child<QListWidget>(listName);
        QListWidgetItem *item = list->item(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }

    // The preview buttons on Panel1, by name.
    halvex::THalvexButton *previewButton(const char *name) const {
        return form->findChild<halvex::THalvexButton *>(QString::fromLatin1(name));
    }

    std::vector<halvex::ScriptedModalServices::Call> messages() const {
        return services.callsOf(Kind::MessageBox);
    }

    // Walks with Next to `page`; every step must succeed. Call it inside
    // ASSERT_NO_FATAL_FAILURE, so that a walk that stops ends the test.
    void walkTo(halvex::WizardPage page) {
        while (form->activePage() != page) {
            const halvex::WizardPage before = form->activePage();
            click("btnNext");
            ASSERT_NE(form->activePage(), before) << "Next stopped";
        }
    }
    void walkTo(int page) { walkTo(static_cast<halvex::WizardPage>(page)); }

    halvex::ScriptedModalServices services;
    std::unique_ptr<TPluginWizard> form;
};

} // namespace wizardtest
