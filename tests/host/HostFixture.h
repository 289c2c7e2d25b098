// The host window with scripted modal services, and the add-ins the tests load into it.
#pragma once

#include "addin/AddinManager.h"
#include "host/HostWindow.h"
#include "support/ScriptedModalServices.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace hosttest {

// The example add-ins, as the build made them.
inline const QString kToolsAddin = QStringLiteral(HALVEX_TOOLS_ADDIN);
inline const QString kPaletteAddin = QStringLiteral(HALVEX_PALETTE_ADDIN);
// lib<name>.so among the runtime's test add-ins.
QString testAddin(const char *name);

// The application title that message boxes carry.
inline const QString kTitle = QStringLiteral("Halvex Add-in Host");

class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A menu item of the window by component name; the test fails when there is none.
    halvex::TMenuItem *item(const char *name) const;
    void click(const char *name) const;
    // Lets Qt deliver what the last action left for later (items freed after their click).
    static void settle();
    std::string menuText() const;
    // Message boxes shown so far, as "flags|text".
    std::vector<std::string> boxes() const;

    halvex::ScriptedModalServices modal;
    std::unique_ptr<halvex::HostWindow> window;
};

} // namespace hosttest
