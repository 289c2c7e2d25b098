#include "addin/ToolServices.h"
#include "platform/Menus.h"
#include "support/TestApplication.h"

#include <gtest/gtest.h>
#include <string>

using halvex::THToolServicesMain;
using halvex::TMenuItem;

namespace {

bool holdsPoundSign(const std::string &name) {
    return name.find("\xC2\xA3") != std::string::npos;
}

// KNOWN FAULT, not mended yet (MakeMenuName, src/addin/ToolServices.cpp): the pound signs are
// taken out before the ASCII characters, so an ASCII character between the two bytes of a
// pound sign leaves them joined into a new one once it goes. Only a caption that is not UTF-8
// has those bytes apart (an add-in may pass any bytes in an HString). Taking out the ASCII
// characters first mends it; enable this test with that fix, and drop the UTF-8 condition on
// the same check in fuzz/MenuNameFuzzer.cpp.
TEST(MenuNameFindings, DISABLED_NoPoundSignIsLeftWhenAnAsciiCharacterSplitIt) {
    halvex::testing::ensureApplication();
    TMenuItem parent;
    parent.SetName("mnuTools");
    for (const std::string caption : {"\xC2!\xA3", "a\xC2 \xA3z", "\xC2\xC2.\xA3\xA3"}) {
        EXPECT_FALSE(holdsPoundSign(THToolServicesMain::MakeMenuName(caption, nullptr))) << caption;
        EXPECT_FALSE(holdsPoundSign(THToolServicesMain::MakeMenuName(caption, &parent))) << caption;
    }
}

} // namespace
