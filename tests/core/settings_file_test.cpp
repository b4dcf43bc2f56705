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
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "files/settings_file.h"
#include "sample_show.h"
#include "show/device_image.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes Pattern(size_t size, uint8_t seed)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return bytes;
}

void WriteRaw(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

Bytes ReadRaw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

mode_t Mode(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = testing::TempDir() + "corvane-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }

    void TearDown() override { fs::remove_all(m_folder); }

    std::string Path(const char* name) const { return m_folder + "/" + name; }

    // The names in the test folder, so that a leftover temporary file shows.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string m_folder;
    std::unique_ptr<ShowData> m_show = std::make_unique<ShowData>();
    ShowRef m_ref = m_show->Ref();
};

TEST_F(SettingsFileTest, ReadsTheFirstImageOfFilesLongEnough)
{
    const struct {
        size_t size;
        bool read;
    } cases[] = {{0, false}, {65535, false}, {65536, true}, {65537, true}, {200000, true}};
    for (const auto& c : cases) {
        const Bytes file = Pattern(c.size, 3);
        WriteRaw(Path("image.cvn"), file);
        Bytes image(kImageSize, 0);
        EXPECT_EQ(ReadImageFile(Path("image.cvn"), image.data()), c.read) << "size " << c.size;
        if (c.read) {
            EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin())) << "size " << c.size;
        }
    }
    Bytes image(kImageSize);
    EXPECT_FALSE(ReadImageFile(Path("missing.cvn"), image.data()));
    EXPECT_FALSE(ReadImageFile(m_folder, image.data())) << "a folder is not an image";
}

TEST_F(SettingsFileTest, SavingAndLoadingGivesTheShowBack)
{
    FillSampleShow(*m_show);
    std::string error;
    int limit = -1;
    ASSERT_TRUE(SaveShowFile(m_ref, Path("show.cvn"), &error, &limit)) << error;
    EXPECT_EQ(limit, 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"show.cvn"});

    Bytes encoded(kImageSize);
    ASSERT_TRUE(EncodeImage(m_ref, encoded.data()));
    EXPECT_EQ(ReadRaw(Path("show.cvn")), encoded) << "the file is the image, byte for byte";

    auto loaded = std::make_unique<ShowData>();
    ShowRef loadedRef = loaded->Ref();
    uint8_t levels[kChannels];
    std::memset(levels, 9, kChannels);
    ASSERT_TRUE(LoadShowFile(loadedRef, Path("show.cvn"), levels));
    ExpectSameShow(*m_show, *loaded);
    EXPECT_EQ(levels[511], 0) << "loading resets the editor levels";
}

TEST_F(SettingsFileTest, FilesThatAreNoImageChangeNothing)
{
    FillSampleShow(*m_show);
    WriteRaw(Path("short.cvn"), Bytes(65535, 2));
    uint8_t levels[kChannels];
    std::memset(levels, 9, kChannels);
    EXPECT_FALSE(LoadShowFile(m_ref, Path("short.cvn"), levels));
    EXPECT_FALSE(LoadShowFile(m_ref, Path("missing.cvn"), levels));

    auto expected = std::make_unique<ShowData>();
    FillSampleShow(*expected);
    ExpectSameShow(*expected, *m_show);
    EXPECT_EQ(levels[0], 9);
}

TEST_F(SettingsFileTest, AnUnknownVersionLoadsAsAnEmptyShow)
{
    FillSampleShow(*m_show);
    Bytes file(kImageSize, 1);
    file.back() = 7;
    WriteRaw(Path("other.cvn"), file);
    EXPECT_TRUE(LoadShowFile(m_ref, Path("other.cvn")));
    EXPECT_FALSE(m_show->memories[0].IsUsed(0));
    EXPECT_EQ(m_show->settings.mergeMode, 0);
}

TEST_F(SettingsFileTest, AShowThatDoesNotFitLeavesTheFileUntouched)
{
    const Bytes old = Pattern(1000, 5);
    WriteRaw(Path("show.cvn"), old);
    ResetShow(m_ref);
    uint8_t levels[kChannels] = {};
    for (int m = 0; m < 2; ++m)
        for (int j = 0; j < 100; ++j)
            m_show->memories[m].SetStep(j, 0, 0, levels);

    std::string error;
    int limit = 0;
    EXPECT_FALSE(SaveShowFile(m_ref, Path("show.cvn"), &error, &limit));
    EXPECT_EQ(limit, 126);
    EXPECT_EQ(error, "Total Maximum number of steps is 126");
    EXPECT_EQ(ReadRaw(Path("show.cvn")), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"show.cvn"});
}

TEST_F(SettingsFileTest, AFailedWriteLeavesTheOldFileByteForByte)
{
    const Bytes old = Pattern(5000, 1);
    WriteRaw(Path("show.cvn"), old);
    const Bytes next = Pattern(kImageSize, 2);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A file size limit makes writes fail with EFBIG part way, as a full disk would, and it
        // holds for root too.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool saved = WriteFileSafely(Path("show.cvn"), next.data(), next.size(), &error);
        _exit(saved ? 1 : error == std::string(std::strerror(EFBIG)) ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save succeeded, 2: the reason was not EFBIG";
    EXPECT_EQ(ReadRaw(Path("show.cvn")), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"show.cvn"}) << "the temporary file is removed";
}

TEST_F(SettingsFileTest, FailuresNameTheReason)
{
    const Bytes data = Pattern(100, 4);
    fs::create_directory(Path("folder"));
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    const struct {
        std::string path;
        int err;
    } cases[] = {
        {Path("missing/show.cvn"), ENOENT},
        {Path("folder"), EISDIR},
        {Path("pipe"), EINVAL},
        {"", ENOENT},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(WriteFileSafely(c.path, data.data(), data.size(), &error)) << c.path;
        EXPECT_EQ(error, std::string(std::strerror(c.err))) << c.path;
    }
    EXPECT_TRUE(fs::is_directory(Path("folder")));
    EXPECT_TRUE(fs::is_fifo(Path("pipe")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "pipe"}));
}

TEST_F(SettingsFileTest, ReplacingKeepsTheModeAndANewFileFollowsTheUmask)
{
    const Bytes data = Pattern(300, 6);
    WriteRaw(Path("old.cvn"), Pattern(10, 0));
    ASSERT_EQ(chmod(Path("old.cvn").c_str(), 0604), 0);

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
    ASSERT_EQ(symlink("real.cvn", Path("link.cvn").c_str()), 0);
    const Bytes data = Pattern(200, 8);
    std::string error;
    ASSERT_TRUE(WriteFileSafely(Path("link.cvn"), data.data(), data.size(), &error)) << error;
    EXPECT_TRUE(fs::is_symlink(Path("link.cvn")));
    EXPECT_EQ(ReadRaw(Path("real.cvn")), data);
    EXPECT_EQ(Names(), (std::vector<std::string>{"link.cvn", "real.cvn"}));
}

}  // namespace
