/*
 * Checks reading, saving and loading of show files in a real temporary folder, down to bytes,
 * modes, error texts and leftover names. The helpers prepare files and look at the results with
 * plain streams and system calls, so the functions under test are not used to judge themselves. A
 * save either replaces the file whole, keeping the replaced version under the same name with a
 * tilde, or fails with a reason and leaves the old file as it was. The cases that need a file size
 * limit or an ordinary user do their saving in a child process. The last group turns paths into
 * show names and needs no folder.
 */
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "files/input_file.h"
#include "files/settings_file.h"
#include "sample_show.h"
#include "tests/support/temp_folder.h"
#include "show/device_image.h"
#include "unprivileged_child.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Bytes that make a shift, a cut or a mix of two files visible. The term i * 7 repeats after 256
// bytes, so i >> 8 is added to tell the blocks apart: with seed 3, byte 0 is 3, byte 1 is 10 and
// byte 256 is 3 + 1792 + 1, which is 4 after the cut to eight bits.
Bytes Pattern(size_t size, uint8_t seed)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return bytes;
}

// Replaces whatever the file held. The ASSERT needs a function returning void, and it leaves just
// this helper: the calling test records the failure but goes on.
void WriteRaw(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened gives no bytes, the same as an empty one; Names tells the two
// apart.
Bytes ReadRaw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The permission bits with set-user-ID, set-group-ID and sticky, without the file type. stat
// follows symbolic links, so a link gives the mode of its target; 0 stands for a failed stat.
mode_t Mode(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Gives each test its own folder and its own show. Members are initialised in the order of their
// declaration, and two of them depend on an earlier one: m_folder takes its path from m_temp, and
// m_ref refers into the show that m_show owns. Moving either one up would read a member that does
// not exist yet.
class SettingsFileTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works on a path without a
    // folder.
    void SetUp() override { ASSERT_TRUE(m_temp.Ok()); }

    std::string Path(const char* name) const { return m_folder + "/" + name; }

    // The names in the test folder, so that a leftover temporary file shows.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order, and the tests compare with lists written in
        // sorted order.
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::TempFolder m_temp;
    const std::string m_folder = m_temp.Path();
    std::unique_ptr<ShowData> m_show = std::make_unique<ShowData>();
    ShowRef m_ref = m_show->Ref();
};

TEST(WithShowExtension, AddsTheShowExtensionToANameWithoutOne)
{
    // Just a dot inside the last part of the path, with something on both sides, starts an
    // extension. The dot in "op.d" belongs to a folder, the one in ".club" begins the name, and
    // the one ending "club." has nothing after it and is used up by the new extension. Another
    // extension is kept, and a path ending in a slash has no name to extend.
    const struct {
        const char* path;
        const char* written;
    } cases[] = {
        {"/home/op/club", "/home/op/club.cvn"},
        {"/home/op/club.", "/home/op/club.cvn"},
        {"/home/op/.club", "/home/op/.club.cvn"},
        {"/home/op.d/club", "/home/op.d/club.cvn"},
        {"club", "club.cvn"},
        {"/home/op/club.cvn", "/home/op/club.cvn"},
        {"/home/op/club.CVN", "/home/op/club.CVN"},
        {"/home/op/club.json", "/home/op/club.json"},
        {"/home/op/club.2024.cvn", "/home/op/club.2024.cvn"},
        {"/home/op/", "/home/op/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithShowExtension(c.path), c.written) << c.path;
}

TEST_F(SettingsFileTest, ReadsTheFirstImageOfFilesLongEnough)
{
    // The sizes stand on both sides of one image, 65536 bytes: one byte less is refused, one byte
    // more is read and the surplus ignored.
    const struct {
        size_t size;
        bool read;
    } cases[] = {{0, false}, {65535, false}, {65536, true}, {65537, true}, {200000, true}};
    for (const auto& c : cases) {
        const Bytes file = Pattern(c.size, 3);
        WriteRaw(Path("image.cvn"), file);
        Bytes image(kImageSize, 0);
        EXPECT_EQ(ReadImageFile(Path("image.cvn"), image.data()), c.read) << "size " << c.size;
        // The buffer is compared on success alone; what a refused read leaves in it is not laid
        // down here.
        if (c.read) {
            EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin())) << "size " << c.size;
        }
    }
    Bytes image(kImageSize);
    EXPECT_FALSE(ReadImageFile(Path("missing.cvn"), image.data()));
    EXPECT_FALSE(ReadImageFile(m_folder, image.data())) << "a folder is not an image";

    // A pipe without a writer would block a plain open and read; it is refused at once.
    ASSERT_EQ(mkfifo(Path("pipe.cvn").c_str(), 0600), 0);
    // The optional last argument tells why a read failed, which the plain false cannot: a pipe was
    // never read, a short file was read but does not fill an image.
    InputFile input;
    EXPECT_FALSE(ReadImageFile(Path("pipe.cvn"), image.data(), &input));
    EXPECT_EQ(input.result, InputResult::NotAFile);
    EXPECT_EQ(input.what, "a named pipe");
    WriteRaw(Path("short.cvn"), Bytes(100, 1));
    EXPECT_FALSE(ReadImageFile(Path("short.cvn"), image.data(), &input));
    EXPECT_EQ(input.result, InputResult::Read) << "a short file was read: it is only too short";
    EXPECT_EQ(input.size, 100u);
}

// A listening socket in the file system, closed when the object goes.
class BoundSocket {
public:
    // bind is what creates the entry at the path, so the object must be built before the path is
    // used as a socket. Callers check Bound, since a constructor cannot return the failure.
    explicit BoundSocket(const std::string& path) : m_fd(socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path is an array of fixed size. The strict comparison leaves room for the
        // terminating zero, which the copy of size() + 1 bytes includes.
        if (path.size() < sizeof address.sun_path)
            std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        m_bound = m_fd >= 0 &&
                  bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // Closing gives back the descriptor but does not remove the entry from the folder.
    ~BoundSocket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool Bound() const { return m_bound; }

private:
    int m_fd;
    bool m_bound = false;
};

TEST_F(SettingsFileTest, OnlyRegularFilesAreReadAndOnlyUpToTheLimit)
{
    const Bytes hundred = Pattern(100, 9);
    WriteRaw(Path("hundred"), hundred);
    fs::create_directory(Path("folder"));
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    const BoundSocket socketFile(Path("socket"));
    ASSERT_TRUE(socketFile.Bound());
    // A file far larger than the limit is refused from its size alone, without reading it.
    WriteRaw(Path("sparse"), Bytes());
    // off_t{1} makes the shift happen in the wide type, as an int could not hold the result. The
    // file gets a length of 2^40 = 1099511627776 bytes, the number in the message below, but being
    // all hole it takes up no such space on a file system with sparse files.
    ASSERT_EQ(truncate(Path("sparse").c_str(), off_t{1} << 40), 0);

    // The mode decides what the limit means for the 100 byte file. FirstBytes cuts, so limit 64
    // gives 64 bytes and limit 200 gives the 100 there are. WholeFile accepts a file of exactly
    // the limit and refuses it at 99, rather than handing back a part.
    const struct {
        std::string path;
        size_t limit;
        InputLimit mode;
        InputResult result;
        size_t bytes;
        std::string problem;
    } cases[] = {
        {Path("hundred"), 64, InputLimit::FirstBytes, InputResult::Read, 64, ""},
        {Path("hundred"), 100, InputLimit::WholeFile, InputResult::Read, 100, ""},
        {Path("hundred"), 200, InputLimit::FirstBytes, InputResult::Read, 100, ""},
        {Path("hundred"), 99, InputLimit::WholeFile, InputResult::TooLarge, 0,
         "is too large: 100 bytes, more than 99"},
        {Path("sparse"), 100, InputLimit::WholeFile, InputResult::TooLarge, 0,
         "is too large: 1099511627776 bytes, more than 100"},
        {Path("missing"), 100, InputLimit::FirstBytes, InputResult::CannotOpen, 0,
         "cannot open: No such file or directory"},
        {Path("folder"), 100, InputLimit::FirstBytes, InputResult::NotAFile, 0,
         "is a folder, not a file"},
        {Path("pipe"), 100, InputLimit::WholeFile, InputResult::NotAFile, 0,
         "is a named pipe, not a file"},
        {Path("socket"), 100, InputLimit::WholeFile, InputResult::NotAFile, 0,
         "is a socket, not a file"},
        {"/dev/zero", 100, InputLimit::FirstBytes, InputResult::NotAFile, 0,
         "is a character device, not a file"},
    };
    for (const auto& c : cases) {
        const InputFile input = ReadInputFile(c.path, c.limit, c.mode);
        const std::string name = c.path + " limit " + std::to_string(c.limit);
        EXPECT_EQ(input.result, c.result) << name;
        // A refused file has bytes 0, so this also requires that no data comes back with a
        // refusal.
        EXPECT_EQ(input.data, std::string(hundred.begin(), hundred.begin() + c.bytes)) << name;
        // The problem text is empty exactly for the cases that were read, so it can serve as the
        // check for success too.
        EXPECT_EQ(InputProblem(input, c.limit), c.problem) << name;
    }
}

TEST_F(SettingsFileTest, SavingAndLoadingGivesTheShowBack)
{
    FillSampleShow(*m_show);
    std::string error;
    // Starts at a value other than 0, so that the 0 expected after the save must have been written
    // by it.
    int limit = -1;
    ASSERT_TRUE(SaveShowFile(m_ref, Path("show.cvn"), &error, &limit)) << error;
    EXPECT_EQ(limit, 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"show.cvn"});

    Bytes encoded(kImageSize);
    ASSERT_TRUE(EncodeImage(m_ref, encoded.data()));
    EXPECT_EQ(ReadRaw(Path("show.cvn")), encoded) << "the file is the image, byte for byte";

    // Loading into a second show keeps the comparison from passing just because the first one
    // still holds the sample.
    auto loaded = std::make_unique<ShowData>();
    ShowRef loadedRef = loaded->Ref();
    ASSERT_TRUE(LoadShowFile(loadedRef, Path("show.cvn")));
    ExpectSameShow(*m_show, *loaded);
}

// Only a file of exactly one image with a known layout byte is a show; anything else is refused
// with the words the editor shows, and the show is left as it was.
TEST_F(SettingsFileTest, FilesThatAreNotShowsAreRefusedWithTheirReason)
{
    FillSampleShow(*m_show);
    // Right in size and wrong in its last byte alone, so the refusal can come from nothing but the
    // layout byte.
    Bytes unknown(kImageSize, 1);
    unknown.back() = 7;
    WriteRaw(Path("unknown.cvn"), unknown);
    WriteRaw(Path("short.cvn"), Bytes(65535, 2));
    WriteRaw(Path("long.cvn"), Bytes(65537, 2));
    WriteRaw(Path("empty.cvn"), Bytes());
    WriteRaw(Path("show.json"), Bytes(97482, '{'));
    const struct {
        const char* name;
        std::string message;
    } cases[] = {
        {"unknown.cvn", "is not a show file: its layout byte is 7."},
        {"short.cvn", "is not a show file: it is 65 535 bytes long, a show file is 65 536."},
        {"long.cvn", "is not a show file: it is 65 537 bytes long, a show file is 65 536."},
        {"empty.cvn", "is not a show file: it is 0 bytes long, a show file is 65 536."},
        {"show.json", "is not a show file: it is 97 482 bytes long, a show file is 65 536."},
    };
    // The refused loads all go to the same show, so the one comparison with the sample further
    // down covers them together.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(LoadShowFile(m_ref, Path(c.name), nullptr, &error)) << c.name;
        EXPECT_EQ(error, "\"" + Path(c.name) + "\" " + c.message);
    }
    std::string error;
    EXPECT_FALSE(LoadShowFile(m_ref, Path("missing.cvn"), nullptr, &error));
    EXPECT_EQ(error, "Cannot read the file \"" + Path("missing.cvn") +
                         "\": No such file or directory.");
    EXPECT_FALSE(LoadShowFile(m_ref, m_folder, nullptr, &error));
    EXPECT_EQ(error, "Cannot read the file \"" + m_folder + "\": it is a folder, not a file.");

    // Filled independently of m_show; a refused load that had already written part of its file
    // would make the two differ.
    auto expected = std::make_unique<ShowData>();
    FillSampleShow(*expected);
    ExpectSameShow(*expected, *m_show);

    // Both layout bytes are shows.
    for (const uint8_t version : {kImageVersionCurrent, kImageVersionOlder}) {
        // Zeros with a known layout byte are enough to load. These loads overwrite the sample in
        // m_show, so they have to come after the comparison above.
        Bytes image(kImageSize, 0);
        image[kVersionOffset] = version;
        WriteRaw(Path("other.cvn"), image);
        EXPECT_TRUE(LoadShowFile(m_ref, Path("other.cvn"), nullptr, &error)) << error;
    }
}

TEST_F(SettingsFileTest, AShowThatDoesNotFitLeavesTheFileUntouched)
{
    const Bytes old = Pattern(1000, 5);
    WriteRaw(Path("show.cvn"), old);
    ResetShow(m_ref);
    uint8_t levels[kChannels] = {};
    // Two memories with 100 steps each make 200, more than the 126 that fit into an image,
    // although the show in memory takes them.
    for (int m = 0; m < 2; ++m)
        for (int j = 0; j < 100; ++j)
            m_show->memories[m].SetStep(j, 0, 0, levels);

    std::string error;
    // 0 is what a successful save reports, so the 126 below proves that the failed one set it.
    int limit = 0;
    EXPECT_FALSE(SaveShowFile(m_ref, Path("show.cvn"), &error, &limit));
    EXPECT_EQ(limit, 126);
    // rfind with position 0 matches at the start or not at all, so this checks how the message
    // begins and leaves open what follows.
    EXPECT_EQ(error.rfind("Total Maximum number of steps is 126\nThe show file was not written.\n", 0),
              0u)
        << error;
    EXPECT_EQ(ReadRaw(Path("show.cvn")), old);
    // Besides a temporary file this also rules out a backup: a save refused for its content must
    // not touch the previous version.
    EXPECT_EQ(Names(), std::vector<std::string>{"show.cvn"});
}

TEST_F(SettingsFileTest, AFailedWriteLeavesTheOldFileByteForByte)
{
    const Bytes old = Pattern(5000, 1);
    WriteRaw(Path("show.cvn"), old);
    const Bytes next = Pattern(kImageSize, 2);

    // The size limit and the ignored signal hold for a whole process, and the hard limit could not
    // be raised again by an ordinary user. In a child they end with it, and the parent can go on
    // writing files.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A file size limit makes writes fail with EFBIG part way, as a full disk would, and it
        // holds for root too.
        signal(SIGXFSZ, SIG_IGN);
        // Without ignoring SIGXFSZ the first write past the limit would end the child instead of
        // returning an error. The image has 65536 bytes, so the write fails after some of the data
        // is already on disk.
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool saved = WriteFileSafely(Path("show.cvn"), next.data(), next.size(), &error);
        // _exit skips the exit handlers and the flushing of output buffers that the child
        // inherited from the parent. The result travels in the exit status, since an EXPECT
        // failing in the child would not count in the parent.
        _exit(saved ? 1 : error == std::string(std::strerror(EFBIG)) ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status has a meaning only when the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save succeeded, 2: the reason was not EFBIG";
    EXPECT_EQ(ReadRaw(Path("show.cvn")), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"show.cvn"}) << "the temporary file is removed";
}

TEST_F(SettingsFileTest, FailuresNameTheReason)
{
    const Bytes data = Pattern(100, 4);
    fs::create_directory(Path("folder"));
    WriteRaw(Path("file"), Bytes(3, 1));
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    // The reason names what stands in the way: for a path below a missing folder or a plain file
    // that is the parent, in quotes, and for the target itself just "it". An empty path has
    // neither and gives the system's text for ENOENT.
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {Path("missing/show.cvn"), "the folder \"" + Path("missing") + "\" does not exist"},
        {Path("file/show.cvn"), "\"" + Path("file") + "\" is not a folder"},
        {Path("folder"), "it is a folder"},
        {Path("pipe"), "it is a named pipe, not a file"},
        {"/dev/null", "it is a character device, not a file"},
        {"", std::strerror(ENOENT)},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteFileSafely(c.path, data.data(), data.size(), &error)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
    EXPECT_TRUE(fs::is_directory(Path("folder")));
    EXPECT_TRUE(fs::is_fifo(Path("pipe")));
    // The list is the same as before the calls, so no failed save left a temporary file or a
    // backup behind.
    EXPECT_EQ(Names(), (std::vector<std::string>{"file", "folder", "pipe"}));
}

TEST_F(SettingsFileTest, ReplacingKeepsTheModeAndANewFileFollowsTheUmask)
{
    const Bytes data = Pattern(300, 6);
    WriteRaw(Path("old.cvn"), Pattern(10, 0));
    // 0604 lets others read, a bit that the umask 027 below would take away; if the new mode came
    // from the umask, the difference would show.
    ASSERT_EQ(chmod(Path("old.cvn").c_str(), 0604), 0);

    // The umask belongs to the whole process. It is put back before the first ASSERT, which could
    // otherwise leave the test early and pass the changed mask on to later ones. A new file gets
    // 0666 without the bits of 027, which is 0640.
    const mode_t saved = umask(027);
    std::string error;
    const bool replaced = WriteFileSafely(Path("old.cvn"), data.data(), data.size(), &error);
    const bool created = WriteFileSafely(Path("new.cvn"), data.data(), data.size(), &error);
    umask(saved);

    ASSERT_TRUE(replaced && created) << error;
    EXPECT_EQ(Mode(Path("old.cvn")), 0604u);
    EXPECT_EQ(Mode(Path("new.cvn")), 0640u);
    EXPECT_EQ(ReadRaw(Path("old.cvn")), data);
    EXPECT_EQ(ReadRaw(Path("new.cvn")), data);
}

TEST_F(SettingsFileTest, SavingThroughASymbolicLinkKeepsTheLink)
{
    WriteRaw(Path("real.cvn"), Pattern(10, 0));
    // The target is relative and is resolved from the folder of the link, not from the working
    // directory of the test.
    ASSERT_EQ(symlink("real.cvn", Path("link.cvn").c_str()), 0);
    const Bytes data = Pattern(200, 8);
    std::string error;
    ASSERT_TRUE(WriteFileSafely(Path("link.cvn"), data.data(), data.size(), &error)) << error;
    EXPECT_TRUE(fs::is_symlink(Path("link.cvn")));
    EXPECT_EQ(ReadRaw(Path("real.cvn")), data);
    EXPECT_EQ(ReadRaw(Path("real.cvn~")), Pattern(10, 0)) << "the backup is beside the file itself";
    EXPECT_EQ(Names(), (std::vector<std::string>{"link.cvn", "real.cvn", "real.cvn~"}));
}

TEST_F(SettingsFileTest, EachSaveKeepsTheVersionItReplaces)
{
    // Each version is shorter than the one before, so bytes left over from a longer one would show
    // in the comparison.
    const Bytes versions[] = {Pattern(300, 1), Pattern(200, 2), Pattern(100, 3)};
    std::string error;
    ASSERT_TRUE(WriteFileSafely(Path("show.cvn"), versions[0].data(), versions[0].size(), &error));
    EXPECT_EQ(Names(), std::vector<std::string>{"show.cvn"}) << "a new file replaces nothing";
    // After the second save the backup is version 0, after the third it is version 1, and version
    // 0 is gone.
    for (int i = 1; i < 3; ++i) {
        const Bytes& next = versions[i];
        ASSERT_TRUE(WriteFileSafely(Path("show.cvn"), next.data(), next.size(), &error)) << error;
    }
    EXPECT_EQ(ReadRaw(Path("show.cvn")), versions[2]);
    EXPECT_EQ(ReadRaw(Path("show.cvn~")), versions[1]) << "one generation: the one just replaced";
    EXPECT_EQ(Names(), (std::vector<std::string>{"show.cvn", "show.cvn~"}));
}

TEST_F(SettingsFileTest, ABackupThatCannotBeMadeDoesNotStopTheSave)
{
    WriteRaw(Path("show.cvn"), Pattern(10, 0));
    fs::create_directory(Path("show.cvn~"));
    // With a file inside, the folder cannot be replaced by a rename or removed by a plain rmdir,
    // so the backup has no way to take its name.
    WriteRaw(Path("show.cvn~/kept"), Pattern(5, 5));
    const Bytes data = Pattern(50, 4);
    std::string error;
    ASSERT_TRUE(WriteFileSafely(Path("show.cvn"), data.data(), data.size(), &error)) << error;
    EXPECT_EQ(ReadRaw(Path("show.cvn")), data);
    EXPECT_EQ(ReadRaw(Path("show.cvn~/kept")), Pattern(5, 5)) << "the folder in the way is kept";
    EXPECT_EQ(Names(), (std::vector<std::string>{"show.cvn", "show.cvn~"})) << "no temporary file";
}

// A hard link where the file system allows one; a copy, with the file's mode, where it does not.
TEST_F(SettingsFileTest, TheBackupIsALinkOrAWholeCopy)
{
    const Bytes current = Pattern(700, 3);
    // Two names with the same inode number are hard links to one file; 0 stands for a failed stat.
    const auto inode = [](const std::string& path) {
        struct stat info;
        return stat(path.c_str(), &info) == 0 ? info.st_ino : ino_t{0};
    };
    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "link");
        WriteRaw(Path("show.cvn"), current);
        ASSERT_EQ(chmod(Path("show.cvn").c_str(), 0640), 0);
        // An older backup already holds the name, so both ways must replace it and not stop at a
        // file that exists.
        WriteRaw(Path("show.cvn~"), Pattern(20, 1));
        EXPECT_TRUE(copy ? CopyPreviousVersion(Path("show.cvn"))
                         : KeepPreviousVersion(Path("show.cvn")));
        EXPECT_EQ(ReadRaw(Path("show.cvn~")), current);
        EXPECT_EQ(Mode(Path("show.cvn~")), 0640u);
        // Content and mode are the same either way; the inode alone tells a link from a copy.
        EXPECT_EQ(inode(Path("show.cvn~")) == inode(Path("show.cvn")), !copy);
        EXPECT_EQ(Names(), (std::vector<std::string>{"show.cvn", "show.cvn~"}));
        // After the link round both names share one inode. Without this removal the next round
        // would write through it: the 20 bytes meant for the backup would end up in show.cvn as
        // well. Removing the name makes WriteRaw start a new file.
        fs::remove(Path("show.cvn"));
    }

    EXPECT_FALSE(KeepPreviousVersion(Path("missing.cvn")));
    EXPECT_FALSE(CopyPreviousVersion(Path("missing.cvn")));
    WriteRaw(Path("show.cvn"), current);
    // The backup of the last round is a file and has to go before a folder can take its name.
    fs::remove(Path("show.cvn~"));
    fs::create_directory(Path("show.cvn~"));
    EXPECT_FALSE(CopyPreviousVersion(Path("show.cvn"))) << "a folder in the way";
    EXPECT_EQ(Names(), (std::vector<std::string>{"show.cvn", "show.cvn~"})) << "no temporary file";
}

// Root may write any file; a file without a write bit is still one the user meant to protect.
TEST_F(SettingsFileTest, AFileWithoutWritePermissionIsRefusedAndKept)
{
    const Bytes old = Pattern(10, 0);
    WriteRaw(Path("locked.cvn"), old);
    ASSERT_EQ(chmod(Path("locked.cvn").c_str(), 0444), 0);
    ASSERT_EQ(symlink("locked.cvn", Path("link.cvn").c_str()), 0);
    const Bytes data = Pattern(50, 4);
    // Through the link the permission of the target counts, not that of the link, so both names
    // get the same refusal.
    for (const char* name : {"locked.cvn", "link.cvn"}) {
        std::string error;
        EXPECT_FALSE(WriteFileSafely(Path(name), data.data(), data.size(), &error)) << name;
        EXPECT_EQ(error, kReadOnlyReason) << name;
    }
    EXPECT_EQ(ReadRaw(Path("locked.cvn")), old);
    EXPECT_EQ(Mode(Path("locked.cvn")), 0444u);
    EXPECT_EQ(Names(), (std::vector<std::string>{"link.cvn", "locked.cvn"}))
        << "no backup, no temporary file";

    // A new file in the same folder can be saved, so the refusals above come from the locked file
    // and not from its folder.
    std::string error;
    EXPECT_TRUE(WriteFileSafely(Path("beside.cvn"), data.data(), data.size(), &error)) << error;
}

// As an ordinary user, a file the user may not write is refused although the folder would let a
// rename replace it; one the user may write is replaced and kept as before.
TEST_F(SettingsFileTest, AnOrdinaryUserReplacesOnlyFilesTheUserMayWrite)
{
    const Bytes old = Pattern(10, 0);
    const Bytes data = Pattern(50, 4);
    struct Case {
        const char* name;
        mode_t mode;
        bool othersFile;  // left to root, the test's own user
        bool replaced;
    };
    // For the owner the owner bits alone decide: 0464 lets the group write but not the owner, so
    // the file is refused even though the child could belong to that group. For a file of root the
    // bits for others decide, 0644 against 0666.
    const Case all[] = {
        {"own.cvn", 0644, false, true},
        {"own-locked.cvn", 0444, false, false},
        {"own-group.cvn", 0464, false, false},
        {"roots.cvn", 0644, true, false},
        {"roots-open.cvn", 0666, true, true},
    };
    // Run as root, the test has to hand files over to the unprivileged user; run as anyone else,
    // the files it makes are already its own.
    const bool root = geteuid() == 0;
    std::vector<Case> cases;
    for (const Case& c : all) {
        if (c.othersFile && !root)
            continue;  // only root can make a file the child does not own
        WriteRaw(Path(c.name), old);
        ASSERT_EQ(chmod(Path(c.name).c_str(), c.mode), 0);
        // Files marked othersFile skip this and stay with root. The mode is set before the change
        // of owner.
        if (root && !c.othersFile) {
            ASSERT_EQ(chown(Path(c.name).c_str(), testsupport::kUnprivilegedId,
                            testsupport::kUnprivilegedId),
                      0);
        }
        // Just the cases that were set up are run, so the loops below need not ask again who the
        // user is.
        cases.push_back(c);
    }

    // Collects the failures as text, empty when there are none, so that one wrong case does not
    // hide the next and the caller gets them in one piece.
    const auto saveAll = [&]() {
        std::string failures;
        for (const auto& c : cases) {
            std::string error;
            const bool saved = WriteFileSafely(Path(c.name), data.data(), data.size(), &error);
            // A wrong outcome is reported with the reason the save gave; a refusal that was
            // expected must still have the read-only reason and not some other.
            if (saved != c.replaced)
                failures += std::string(c.name) + ": " +
                            (saved ? "replaced" : "refused: " + error) + "\n";
            else if (!saved && error != kReadOnlyReason)
                failures += std::string(c.name) + ": reason " + error + "\n";
            // Checked whatever the outcome was: a refused file must hold its old bytes, a replaced
            // one the new.
            if (ReadRaw(Path(c.name)) != (c.replaced ? data : old))
                failures += std::string(c.name) + ": wrong content\n";
            if (c.replaced && ReadRaw(Path(c.name) + "~") != old)
                failures += std::string(c.name) + ": the replaced version is not kept\n";
        }
        // Creating a file shows that the user may write in the folder, so the refusals are about
        // the files themselves.
        std::string error;
        if (!WriteFileSafely(Path("new.cvn"), data.data(), data.size(), &error))
            failures += "new.cvn beside them: " + error + "\n";
        return failures;
    };
    EXPECT_PASSES_UNPRIVILEGED(m_folder, saveAll);
    // The lambda looked for backups of replaced files; this also requires that a refused file has
    // none.
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(Path(c.name) + "~"), c.replaced) << c.name;
}

}  // namespace

namespace {

// Just the last extension goes, so "archive.tar.cvn" keeps "archive.tar", and a leading dot is
// part of the name.
TEST(ShowNameTest, TheFilesNameWithoutFolderAndExtension)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/shows/club.cvn", "club"}, {"club.cvn", "club"},   {"club", "club"},
        {"/a.b/club", "club"},       {"/shows/.show", ".show"}, {"x/archive.tar.cvn", "archive.tar"},
        {"", "Untitled"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShowName(c.path), c.name) << c.path;
    // The stem of an empty path stays empty; "Untitled" is what ShowName gives in its place.
    EXPECT_EQ(FileStem(""), "");
}

}  // namespace
