#include "platform/files/FileUtils.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qrt;
using qrt::test::Get;
using qrt::test::Put;

namespace {
class FileUtilsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.path() + u'/' + name; }
};
} // namespace

TEST_F(FileUtilsTest, FileExistsAndDeleteIgnoreFolders) {
    Put(Path("a.txt"), "x");
    QDir(dir.path()).mkdir("folder.txt");
    EXPECT_TRUE(FileExists(Path("a.txt")));
    EXPECT_FALSE(FileExists(Path("folder.txt")));
    EXPECT_FALSE(FileExists(Path("none")));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(DeleteFile(Path("folder.txt")));
    EXPECT_TRUE(QDir(Path("folder.txt")).exists());
    EXPECT_TRUE(DeleteFile(Path("a.txt")));
    EXPECT_FALSE(FileExists(Path("a.txt")));
}

TEST_F(FileUtilsTest, ForceDirectoriesReportsByResult) {
    EXPECT_TRUE(ForceDirectories(Path("a/b/c")));
    EXPECT_TRUE(QDir(Path("a/b/c")).exists());
    EXPECT_TRUE(ForceDirectories(Path("a/b/c"))); // existing counts as done
    EXPECT_TRUE(ForceDirectories("/"));
    Put(Path("file"), "x");
    EXPECT_FALSE(ForceDirectories(Path("file/sub")));
    EXPECT_FALSE(ForceDirectories(QString()));
}

TEST_F(FileUtilsTest, CopyNeverOverwrites) {
    const QByteArray bytes("\xEF\xBB\xBFline\r\n\0tail", 14);
    Put(Path("src"), bytes);
    Put(Path("taken"), "old");
    EXPECT_TRUE(CopyFileNoOverwrite(Path("src"), Path("copy")));
    EXPECT_EQ(Get(Path("copy")), bytes);
    EXPECT_FALSE(CopyFileNoOverwrite(Path("src"), Path("taken")));
    EXPECT_EQ(Get(Path("taken")), "old");
    EXPECT_FALSE(CopyFileNoOverwrite(Path("missing"), Path("other")));
}

TEST_F(FileUtilsTest, ExtractFilePathKeepsTheClosingSlash) {
    EXPECT_EQ(ExtractFilePath("/tmp/a/b"), "/tmp/a/");
    EXPECT_EQ(ExtractFilePath("/app"), "/");
    EXPECT_EQ(ExtractFilePath("name"), "");
}

TEST_F(FileUtilsTest, WriteFileReplacingReplacesWholeOrNothing) {
    Put(Path("f.ini"), "old content");
    WriteFileReplacing(Path("f.ini"), "new");
    EXPECT_EQ(Get(Path("f.ini")), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"f.ini"}); // no temporary left behind

    // A read-only file is refused and stays whole, also for a privileged user.
    QFile::setPermissions(Path("f.ini"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_THROW(WriteFileReplacing(Path("f.ini"), "other"), EFileError);
    EXPECT_EQ(Get(Path("f.ini")), "new");

    EXPECT_THROW(WriteFileReplacing(Path("missing/f.ini"), "x"), EFileError);
    QDir(dir.path()).mkdir("isfolder");
    EXPECT_THROW(WriteFileReplacing(Path("isfolder"), "x"), EFileError);
    EXPECT_THROW(ReadWholeFile(Path("missing.ini")), EFileError);
}
