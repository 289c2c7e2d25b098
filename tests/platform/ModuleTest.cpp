#include "platform/Module.h"

#include <QDir>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

using halvex::Module;

namespace {

TEST(ModuleTest, ABareNameIsNeverLookedUpOnTheSystemsLibraryPath) {
    // The maths library is on the library path of every system, and dlopen finds it by name.
    void *found = dlopen("libm.so.6", RTLD_NOW);
    ASSERT_NE(found, nullptr) << dlerror();
    dlclose(found);

    const QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(empty.path()));
    Module module;
    std::string error;
    const bool opened = module.open("libm.so.6", error);
    QDir::setCurrent(before);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(module.isOpen());
    EXPECT_NE(error.find("./libm.so.6"), std::string::npos) << error;
}

} // namespace
