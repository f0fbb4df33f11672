// Output targets on real files, devices, FIFOs, sockets and links in a temporary folder.
#include "platform/files/OutputTarget.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace qrt;
using namespace qrt::test;

namespace {

// Links are handed to this account; one refusal expected below contains "(nobody)", so the
// system's user database has to resolve the id to that name.
constexpr uid_t kNobody = 65534;

// The result is a temporary, so a constData() pointer taken from it is valid only within the call
// that uses it.
QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// lchown changes the owner of the link itself, where chown would follow it and give away the
// target. Handing a link to another account needs root, so callers check geteuid() first.
bool ForeignLink(const QString& target, const QString& link) {
    return QFile::link(target, link) && ::lchown(Native(link).constData(), kNobody, kNobody) == 0;
}

class OutputTargetTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(OutputTargetTest, EveryKindOfNameIsClassifiedOrRefused) {
    Put(Path("file.csv"), "old");
    Put(Path("database.fdb"), "records");
    QDir().mkpath(Path("folder"));
    ::mkfifo(Native(Path("fifo")).constData(), 0600);
    // bind creates the socket's entry in the folder, and closing the descriptor leaves that entry
    // there for the table to test.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and the copy stops one byte short, so the path stays terminated. A
    // temporary path too long for sun_path would be cut, and the socket would appear under another
    // name.
    std::strncpy(address.sun_path, Native(Path("socket")).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(sock);
    // This row also runs as root, whom mode 0444 does not stop from writing, so the refusal cannot
    // rest on a failed open alone.
    Put(Path("readonly.csv"), "old");
    ::chmod(Native(Path("readonly.csv")).constData(), 0444);
    ASSERT_TRUE(QFile::link(Path("file.csv"), Path("mine.csv")));
    // Two hops, chain.csv to mine.csv to file.csv; the table expects the last name as the path
    // written.
    ASSERT_TRUE(QFile::link(Path("mine.csv"), Path("chain.csv")));
    ASSERT_TRUE(QFile::link(Path("database.fdb"), Path("db-link")));
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_TRUE(ForeignLink(Path("file.csv"), Path("foreign.csv")));
    }
    if (root) {
        // Root owns this first link, so only the second hop can cause the refusal, and the
        // expected message accordingly names foreign.csv.
        ASSERT_TRUE(QFile::link(Path("foreign.csv"), Path("to-foreign.csv"))); // a chain through it
    }
    // The rule names the database file itself, yet the db-link row expects the same refusal: the
    // check has to hold for what a link leads to.
    const TOutputRules rules{.dashIsStandardOutput = true, .keepOff = Path("database.fdb")};

    const struct {
        QString name;
        bool needsRoot;
        TOutputKind kind;
        QString path;    // what is written
        QString refused; // in the refusal; empty: accepted
    } cases[] = {
        {Path("new.csv"), false, TOutputKind::File, Path("new.csv"), {}},
        {Path("file.csv"), false, TOutputKind::File, Path("file.csv"), {}},
        {Path("chain.csv"), false, TOutputKind::File, Path("file.csv"), {}},
        {"-", false, TOutputKind::StandardOutput, {}, {}},
        {Path("fifo"), false, TOutputKind::Stream, Path("fifo"), {}},
        {"/dev/null", false, TOutputKind::Stream, "/dev/null", {}},
        {Path("folder"), false, {}, {}, "Ein Ordner trägt diesen Namen."},
        {Path("socket"), false, {}, {}, "Unter diesem Namen liegt ein Socket."},
        {Path("readonly.csv"), false, {}, {}, "Die Datei ist schreibgeschützt."},
        {Path("database.fdb"), false, {}, {}, "die geöffnete Datenbank"},
        {Path("db-link"), false, {}, {}, "die geöffnete Datenbank"},
        {QString(), false, {}, {}, "Es ist kein Dateiname angegeben."},
        {Path("foreign.csv"), true, {}, {}, "ein anderes Konto (nobody)"},
        {Path("to-foreign.csv"),
         true,
         {},
         {},
         "\"" + Path("foreign.csv") + "\" ist ein symbolischer Verweis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        if (c.needsRoot && !root) continue;
        try {
            // For a refused name this throws, so the kind and path left empty in those rows are
            // never compared.
            const TOutputTarget target = ClassifyOutputTarget(c.name, rules);
            EXPECT_TRUE(c.refused.isEmpty()) << "accepted";
            EXPECT_EQ(target.kind, c.kind);
            EXPECT_EQ(QFile::decodeName(target.path), c.path);
        } catch (const EFCreateError& error) {
            // An exception in a row meant to be accepted fails here, because its refused text is
            // empty.
            EXPECT_TRUE(!c.refused.isEmpty() && QString::fromUtf8(error.what()).contains(c.refused))
                << error.what();
            if (c.needsRoot) {
                // The cast of a pointer gives null on a mismatch instead of throwing, so a wrong
                // type is reported as a failed expectation.
                EXPECT_NE(dynamic_cast<const EUnsafeLinkError*>(&error), nullptr);
            }
        }
    }
    // Without the rule "-" is a file like any other.
    EXPECT_EQ(ClassifyOutputTarget("-").kind, TOutputKind::File);
}

// A file behind this account's link is replaced in its own folder, keeps its mode, and the link stays; a
// FIFO is written as it is.
TEST_F(OutputTargetTest, FilesAreReplacedAndStreamsWrittenThrough) {
    QDir().mkpath(Path("elsewhere"));
    Put(Path("elsewhere/precious"), "old");
    ::chmod(Native(Path("elsewhere/precious")).constData(), 0640);
    ASSERT_TRUE(QFile::link(Path("elsewhere/precious"), Path("link.csv")));
    {
        // The inner scope destroys the writer before the folder is examined, so anything its
        // destructor does has already happened.
        TOutputFile out(Path("link.csv"), {});
        out.Write("new", 3);
        EXPECT_EQ(Get(Path("elsewhere/precious")), "old"); // not before the commit
        out.Commit();
        EXPECT_EQ(out.BytesWritten(), 3);
    }
    EXPECT_EQ(Get(Path("elsewhere/precious")), "new");
    EXPECT_TRUE(QFileInfo(Path("link.csv")).isSymLink());
    struct stat st {};
    ASSERT_EQ(::stat(Native(Path("elsewhere/precious")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would show
    // up.
    EXPECT_EQ(QDir(Path("elsewhere")).entryList(QDir::Files | QDir::Hidden), QStringList{"precious"});
    { // without a commit the old file stays and nothing is left
        TOutputFile out(Path("link.csv"), {});
        out.Write("lost", 4);
    }
    EXPECT_EQ(Get(Path("elsewhere/precious")), "new");
    EXPECT_EQ(QDir(Path("elsewhere")).entryList(QDir::Files | QDir::Hidden), QStringList{"precious"});

    ASSERT_EQ(::mkfifo(Native(Path("fifo")).constData(), 0600), 0);
    // The reader comes first: with O_NONBLOCK it opens without a writer, whereas a writer opening
    // a FIFO that has no reader would block or fail. Keeping it open also preserves the written
    // bytes until they are read below.
    const int reader = ::open(Native(Path("fifo")).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        TOutputFile out(Path("fifo"), {});
        EXPECT_EQ(out.Kind(), TOutputKind::Stream);
        out.Write("through", 7);
        out.Commit();
    }
    // Zero-filled and larger than the 7 bytes expected, so the text is terminated for the string
    // comparison.
    char read[16] = {};
    EXPECT_EQ(::read(reader, read, sizeof read), 7);
    EXPECT_STREQ(read, "through");
    ::close(reader);
    // Replacing the FIFO by a regular file would make isFile() true.
    EXPECT_TRUE(QFileInfo(Path("fifo")).exists() && !QFileInfo(Path("fifo")).isFile());
}

// An order's folder that is a link: followed when this account or root made it, refused when another did.
TEST_F(OutputTargetTest, FolderLinksFollowTheLinkRule) {
    QDir().mkpath(Path("elsewhere"));
    ASSERT_TRUE(QFile::link(Path("elsewhere"), Path("mine")));
    EXPECT_NO_THROW(CheckFolderLink(Path("mine")));
    EXPECT_NO_THROW(CheckFolderLink(Path("not-yet")));
    EXPECT_NO_THROW(CheckFolderLink(Path("elsewhere")));
    // The skip stands after the checks that need no privileges, so those run under every account.
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another account is made by root";
    ASSERT_TRUE(ForeignLink(Path("elsewhere"), Path("foreign")));
    EXPECT_THROW(CheckFolderLink(Path("foreign")), EUnsafeLinkError);
}

// Two names lead to one file by device and inode where either exists (a hard link, a symbolic link), else by
// the absolute path with the links of its folder resolved.
TEST_F(OutputTargetTest, NamesOfOneFileAreKnownAsOne) {
    Put(Path("file"), "x");
    Put(Path("other"), "y");
    ASSERT_EQ(::link(Native(Path("file")).constData(), Native(Path("hard")).constData()), 0);
    ASSERT_TRUE(QFile::link(Path("file"), Path("symbolic")));
    ASSERT_TRUE(QDir().mkpath(Path("folder")));
    ASSERT_TRUE(QFile::link(Path("folder"), Path("folder-link")));
    const struct {
        QString a, b;
        bool same;
    } cases[] = {
        {Path("file"), Path("hard"), true},
        {Path("file"), Path("symbolic"), true},
        {Path("file"), Path("folder/../file"), true},
        {Path("file"), Path("other"), false},
        {Path("file"), Path("new"), false},
        {Path("new"), Path("folder/../new"), true},
        {Path("folder/new"), Path("folder-link/new"), true},
        {Path("new"), Path("newer"), false},
        {Path("file"), "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.a + " / " + c.b).toStdString());
        EXPECT_EQ(NamesSameFile(c.a, c.b), c.same);
        EXPECT_EQ(NamesSameFile(c.b, c.a), c.same);
    }
}

namespace {

// Writes bytes into fifo under a stop question: the output must be given up with a write error that says
// so, never take them all.
void ExpectGivenUpAtTheStop(const QString& fifo, std::function<bool()> stopAsked, size_t bytes) {
    TOutputRules rules;
    rules.stopAsked = std::move(stopAsked);
    const std::string block(bytes, 'x');
    try {
        TOutputFile out(fifo, rules);
        out.Write(block.data(), block.size());
        ADD_FAILURE() << "the output took " << bytes << " bytes after the stop";
    } catch (const EWriteError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("Abgebrochen"))) << error.what();
    }
}

} // namespace

// A FIFO without a reader, or with one that takes nothing, holds the writer only until the stop is asked:
// then the output is given up with a write error. Without the question the writer would wait for ever.
TEST_F(OutputTargetTest, AStalledFifoIsGivenUpAtTheStop) {
    for (const bool reading : {false, true}) {
        SCOPED_TRACE(reading ? "a reader that takes nothing" : "no reader");
        const QString fifo = Path(reading ? "read.fifo" : "unread.fifo");
        ASSERT_EQ(::mkfifo(Native(fifo).constData(), 0600), 0);
        const int reader = reading ? ::open(Native(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
        int asked = 0;
        ExpectGivenUpAtTheStop(
            fifo, [&asked] { return ++asked > 3; }, 1 << 20);
        EXPECT_GT(asked, 3);
        if (reader >= 0) ::close(reader);
    }
}

// A reader that takes a little now and then makes room in the FIFO all along: the stop is asked whenever it
// has none all the same.
TEST_F(OutputTargetTest, ASlowFifoIsGivenUpAtTheStop) {
    const QString fifo = Path("slow.fifo");
    ASSERT_EQ(::mkfifo(Native(fifo).constData(), 0600), 0);
    std::atomic<bool> stop{false}, done{false};
    std::thread reader([&] {
        const int fd = ::open(Native(fifo).constData(), O_RDONLY | O_CLOEXEC);
        char buffer[4096];
        for (int reads = 0; !done && ::read(fd, buffer, sizeof buffer) > 0; ++reads) {
            if (reads == 20) stop = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::close(fd);
    });
    ExpectGivenUpAtTheStop(
        fifo, [&stop] { return stop.load(); }, 2 << 20);
    done = true;
    reader.join();
}

// A link on the way to the name is under the link rule too, also where the name's folders are still to be
// made below it, and one that a trusted link leads through.
TEST_F(OutputTargetTest, LinksOnTheWayFollowTheLinkRule) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another account is made by root";
    QDir().mkpath(Path("victim/sub"));
    Put(Path("victim/sub/file.csv"), "precious");
    ASSERT_TRUE(ForeignLink(Path("victim"), Path("foreign")));
    ASSERT_TRUE(QFile::link(Path("foreign"), Path("own")));
    ASSERT_TRUE(QFile::link(Path("victim"), Path("mine")));
    for (const char* name :
         {"foreign/sub/file.csv", "foreign/new/deeper/file.csv", "own/sub/file.csv", "foreign/file.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ClassifyOutputTarget(Path(name)), EUnsafeLinkError);
        EXPECT_THROW(CheckFolderLink(QFileInfo(Path(name)).absolutePath()), EUnsafeLinkError);
    }
    EXPECT_EQ(ClassifyOutputTarget(Path("mine/sub/file.csv")).kind, TOutputKind::File);
    EXPECT_EQ(Get(Path("victim/sub/file.csv")), "precious");
}
