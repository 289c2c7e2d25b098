#include "platform/WriteAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <vector>

using halvex::otherWriters;
using halvex::whoElseCanChange;
using halvex::WriteAccess;

namespace {

struct WritersCase {
    const char *label;
    WriteAccess access;
    const char *writers;
};

void PrintTo(const WritersCase &c, std::ostream *os) {
    *os << c.label;
}

WriteAccess file(mode_t mode, std::vector<std::string> groupUsers = {}) {
    return {mode, false, 1000, "staff", std::move(groupUsers), "alice"};
}

WriteAccess folder(mode_t mode, uid_t owner, std::vector<std::string> groupUsers = {}) {
    return {mode, true, owner, "staff", std::move(groupUsers), owner == 0 ? "root" : "alice"};
}

const WritersCase kWriters[] = {
    {"ownerOnly", file(0644), ""},
    {"everyUser", file(0666), "every user"},
    {"everyUserNotGroup", file(0646), "every user"},
    {"groupOfTheOwnerAlone", file(0664, {"alice"}), ""},
    {"groupOfTheOwnerAndRoot", file(0664, {"alice", "root"}), ""},
    {"groupWithOthers", file(0664, {"alice", "bob", "root"}), "the group staff, with bob"},
    {"groupWithMany", file(0664, {"a", "alice", "b", "c", "d", "e"}),
     "the group staff, with a, b, c and 2 more"},
    {"groupReadOnly", file(0644, {"bob"}), ""},
    // /tmp: nobody can take another's entry away.
    {"stickyFolderOfRoot", folder(01777, 0), ""},
    {"stickyGroupFolderOfRoot", folder(01775, 0, {"bob"}), ""},
    // Its owner can: sticky or not, every user could have made the folder below it.
    {"stickyFolderOfAUser", folder(01777, 1000), "every user"},
    {"openFolderOfRoot", folder(0777, 0), "every user"},
    {"groupFolder", folder(0775, 1000, {"alice", "bob"}), "the group staff, with bob"},
    // A file has no use for the sticky bit.
    {"stickyFile", {01666, false, 0, "root", {}, "root"}, "every user"},
};

class OtherWriters : public ::testing::TestWithParam<WritersCase> {};

TEST_P(OtherWriters, AreEveryoneButTheOwnerAndRootWhoCanWrite) {
    EXPECT_EQ(otherWriters(GetParam().access), GetParam().writers);
}

INSTANTIATE_TEST_SUITE_P(WriteAccess, OtherWriters, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<WritersCase> &info) {
                             return std::string(info.param.label);
                         });

// A private folder (the temporary folder's own 0700) with a library in it.
class WhoElseCanChange : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // As the check names them, after the links of the temporary folder's own path.
        root = QDir(dir.path()).canonicalPath().toStdString();
        ASSERT_TRUE(QDir(dir.path()).mkpath("safe"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("open"));
        library = make("safe/libmine.so");
    }

    std::string make(const std::string &name) {
        const std::string path = root + "/" + name;
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::WriteOnly))
            ADD_FAILURE() << "cannot write " << path;
        ::chmod(path.c_str(), 0644);
        return path;
    }

    QTemporaryDir dir;
    std::string root;
    std::string library;
};

TEST_F(WhoElseCanChange, NamesWhatIsWritableAndByWhom) {
    EXPECT_EQ(whoElseCanChange(library), "");

    ::chmod(library.c_str(), 0666);
    EXPECT_EQ(whoElseCanChange(library),
              "the file " + library + " is writable by every user (mode 0666)");
    ::chmod(library.c_str(), 0644);

    // The folder it is in, or any folder above it.
    const std::string inside = root + "/open/deeper";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(inside)));
    ::chmod((root + "/open").c_str(), 0777);
    const std::string deep = make("open/deeper/libdeep.so");
    EXPECT_EQ(whoElseCanChange(deep),
              "the folder " + root + "/open is writable by every user (mode 0777)");
}

TEST_F(WhoElseCanChange, FollowsLinksAndChecksWhereTheyStand) {
    ::chmod((root + "/open").c_str(), 0777);
    // A safe link to a library in an open folder: what loads is what others can change.
    const std::string exposed = make("open/libexposed.so");
    ASSERT_TRUE(QFile::link(QString::fromStdString(exposed), dir.filePath("safe/libto.so")));
    EXPECT_EQ(whoElseCanChange(root + "/safe/libto.so"),
              "the folder " + root + "/open is writable by every user (mode 0777)");
    // A link in an open folder to a safe library: others can point the link elsewhere.
    ASSERT_TRUE(QFile::link(QString::fromStdString(library), dir.filePath("open/libfrom.so")));
    EXPECT_EQ(whoElseCanChange(root + "/open/libfrom.so"),
              "the folder " + root + "/open is writable by every user (mode 0777)");
    // A name relative to the current directory is checked where it leads.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.filePath("open")));
    EXPECT_EQ(whoElseCanChange("libexposed.so"),
              "the folder " + root + "/open is writable by every user (mode 0777)");
    ASSERT_TRUE(QDir::setCurrent(dir.filePath("safe")));
    EXPECT_EQ(whoElseCanChange("libmine.so"), "");
    QDir::setCurrent(before);
}

} // namespace
