// The safe writer against every kind of target, through both of its users: Save (a show file,
// with a backup) and the Cuebank export (no backup). Each row lays out a folder, writes, and then
// checks the file that holds the content (its bytes, mode, owner and extended attributes), the
// backup, the links, and that nothing else appeared.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cuebank_test_support.h"
#include "files/cuebank_export.h"
#include "files/settings_file.h"
#include "sample_show.h"
#include "show/device_image.h"
#include "tests/support/temp_folder.h"
#include "unprivileged_child.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

enum class Output { Save, Cuebank };

const char* NameOf(Output output)
{
    return output == Output::Save ? "Save" : "Cuebank export";
}

// What a file is, compared before and after a write.
struct FileState {
    bool exists = false;
    Bytes bytes;
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    ino_t inode = 0;
    std::map<std::string, std::string> attributes;
};

FileState StateOf(const std::string& path)
{
    FileState state;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return state;
    state.exists = true;
    state.bytes = ReadBytes(path);
    state.mode = info.st_mode & 07777;
    state.uid = info.st_uid;
    state.gid = info.st_gid;
    state.inode = info.st_ino;
    char names[4096];
    const ssize_t size = listxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[1024];
        const ssize_t length = getxattr(path.c_str(), names + at, value, sizeof value);
        if (length >= 0)
            state.attributes[names + at] = std::string(value, static_cast<size_t>(length));
    }
    return state;
}

// Everything in folder, with the paths inside it, so that a leftover temporary file shows.
std::set<std::string> Names(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string());
    return names;
}

// An access ACL that gives the unprivileged user read access besides the owner: entries of tag,
// permissions and id after a version word, as the kernel keeps them.
std::string AccessAcl()
{
    const struct {
        uint16_t tag;
        uint16_t permissions;
        uint32_t id;
    } entries[] = {{0x01, 6, ~0u}, {0x02, 4, testsupport::kUnprivilegedId}, {0x04, 4, ~0u},
                   {0x10, 4, ~0u}, {0x20, 0, ~0u}};
    std::string acl;
    const auto put = [&acl](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            acl += static_cast<char>(value >> (8 * i));
    };
    put(2, 4);
    for (const auto& e : entries) {
        put(e.tag, 2);
        put(e.permissions, 2);
        put(e.id, 4);
    }
    return acl;
}

// The old file of every row: its own bytes, mode 0640 and, where the file system and the user
// allow, another owner, a user attribute and an ACL, so that each can be seen kept or lost.
void MakeOldFile(const std::string& path)
{
    std::ofstream(path, std::ios::binary) << std::string(3000, 'o');
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path.c_str(), testsupport::kUnprivilegedId, testsupport::kUnprivilegedId), 0);
    }
    const std::string note = "kept";
    setxattr(path.c_str(), "user.corvane.note", note.data(), note.size(), 0);
    const std::string acl = AccessAcl();
    setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0);
}

struct Outcome {
    bool written = false;
    std::string error;
};

// One kind of target: how the folder is laid out, the name written to, the regular file that
// holds the content before and after, and what must come of it.
struct Target {
    const char* what;
    std::function<void(const std::string& folder)> make;
    std::string written;  // inside the folder unless it starts with '/'
    std::string holder;   // inside the folder; empty when no file holds the content
    std::string error;    // empty when the write succeeds; "@" stands for the folder
    bool replaces = true; // Save keeps the file replaced as "<holder>~"
    // Checks the links or what stands at the target afterwards; returns what is wrong.
    std::function<std::string(const std::string& folder)> check = {};
};

std::string Replaced(std::string text, const std::string& folder)
{
    const size_t at = text.find('@');
    if (at != std::string::npos)
        text.replace(at, 1, folder);
    return text;
}

class SafeFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.Ok());
        FillSampleShow(*m_show);
        // A held step is recorded as one small record per frame: ten minutes make a recording
        // several times longer than a show file.
        Levels levels{};
        for (int c = 0; c < kChannels; ++c)
            levels[c] = static_cast<uint8_t>(c * 7);
        m_memory.SetStep(0, 2000, 600000, levels.data());
        m_expected[Output::Save].resize(kImageSize);
        ASSERT_TRUE(EncodeImage(m_show->Ref(), m_expected[Output::Save].data()));
        testsupport::TempFolder reference;
        const std::string path = reference.Path("reference");
        ASSERT_TRUE(ExportCuebank(m_memory, path, nullptr));
        m_expected[Output::Cuebank] = ReadBytes(path);
        ASSERT_GT(m_expected[Output::Cuebank].size(), 100000u);
    }

    Outcome Write(Output output, const std::string& path, const CuebankProgress& progress = {})
    {
        Outcome outcome;
        if (output == Output::Save)
            outcome.written = SaveShowFile(m_show->Ref(), path, &outcome.error, nullptr);
        else
            outcome.written = ExportCuebank(m_memory, path, &outcome.error, progress);
        return outcome;
    }

    // Lays the target out in an empty folder, runs write on it and returns what went wrong.
    std::string Run(const Target& target, Output output, const std::string& folder,
                    const std::function<Outcome(const std::string& path)>& write)
    {
        for (const auto& entry : fs::directory_iterator(folder))
            fs::remove_all(entry.path());
        target.make(folder);
        const std::string holder = target.holder.empty() ? "" : folder + "/" + target.holder;
        const FileState before = holder.empty() ? FileState() : StateOf(holder);
        std::set<std::string> names = Names(folder);

        const std::string path =
            target.written.front() == '/' ? target.written : folder + "/" + target.written;
        const Outcome outcome = write(path);

        std::string wrong;
        const auto expect = [&wrong](bool holds, const std::string& what) {
            if (!holds)
                wrong += what + "\n";
        };
        const FileState after = holder.empty() ? FileState() : StateOf(holder);
        const bool succeeds = target.error.empty();
        expect(outcome.written == succeeds,
               outcome.written ? "written" : "not written: " + outcome.error);
        if (!succeeds) {
            expect(outcome.error == Replaced(target.error, folder), "error: " + outcome.error);
            expect(after.bytes == before.bytes, "the old file's bytes changed");
        } else {
            expect(after.bytes == m_expected[output], "the new content is not in place");
            names.insert(target.holder);
        }
        if (before.exists) {
            expect(after.mode == before.mode, "mode " + std::to_string(after.mode));
            expect(after.uid == before.uid && after.gid == before.gid, "owner");
            expect(after.attributes == before.attributes, "extended attributes");
        }
        const bool backup = succeeds && output == Output::Save && target.replaces && before.exists;
        if (backup) {
            names.insert(target.holder + "~");
            const FileState kept = StateOf(holder + "~");
            expect(kept.bytes == before.bytes, "the backup is not the old file");
            expect(kept.mode == before.mode, "the backup's mode");
        }
        if (Names(folder) != names) {
            wrong += "other files appeared or went:";
            for (const std::string& name : Names(folder))
                wrong += " " + name;
            wrong += "\n";
        }
        if (target.check)
            wrong += target.check(folder);
        return wrong;
    }

    std::string Run(const Target& target, Output output, const std::string& folder)
    {
        return Run(target, output, folder,
                   [this, output](const std::string& path) { return Write(output, path); });
    }

    testsupport::TempFolder m_folder{fs::current_path().string() + "/"};
    std::unique_ptr<ShowData> m_show = std::make_unique<ShowData>();
    StepSlots m_memory;
    std::map<Output, Bytes> m_expected;
};

std::string LinkKept(const std::string& folder, const char* link, const char* to)
{
    const std::string path = folder + "/" + link;
    if (!fs::is_symlink(path) || fs::read_symlink(path) != to)
        return std::string(link) + " is no longer a link to " + to + "\n";
    return std::string();
}

const Output kOutputs[] = {Output::Save, Output::Cuebank};

TEST_F(SafeFileTest, EveryTargetEndsWrittenOrAsItWas)
{
    const Target targets[] = {
        {"an existing file", [](const std::string& f) { MakeOldFile(f + "/show"); }, "show",
         "show", ""},
        {"a new file", [](const std::string&) {}, "show", "show", ""},
        {"a symbolic link",
         [](const std::string& f) {
             MakeOldFile(f + "/real");
             fs::create_symlink("real", f + "/link");
         },
         "link", "real", "", true,
         [](const std::string& f) { return LinkKept(f, "link", "real"); }},
        {"a dangling link", [](const std::string& f) { fs::create_symlink("made", f + "/link"); },
         "link", "made", "", false,
         [](const std::string& f) { return LinkKept(f, "link", "made"); }},
        {"a second hard link",
         [](const std::string& f) {
             MakeOldFile(f + "/first");
             fs::create_hard_link(f + "/first", f + "/second");
         },
         "first", "first", "", true,
         [](const std::string& f) {
             const FileState first = StateOf(f + "/first");
             const FileState second = StateOf(f + "/second");
             return first.inode == second.inode && first.bytes == second.bytes
                        ? std::string()
                        : std::string("the two names no longer hold the same file\n");
         }},
        {"a named pipe", [](const std::string& f) { mkfifo((f + "/pipe").c_str(), 0600); },
         "pipe", "", "it is a named pipe, not a file", true,
         [](const std::string& f) {
             return fs::is_fifo(f + "/pipe") ? "" : std::string("the pipe is gone\n");
         }},
        {"a folder",
         [](const std::string& f) {
             fs::create_directory(f + "/folder");
             MakeOldFile(f + "/folder/inside");
         },
         "folder", "folder/inside", "it is a folder"},
        {"a link to /dev/null",
         [](const std::string& f) { fs::create_symlink("/dev/null", f + "/null"); }, "null", "",
         "it is a character device, not a file", true,
         [](const std::string& f) { return LinkKept(f, "null", "/dev/null"); }},
        {"/dev/null", [](const std::string&) {}, "/dev/null", "",
         "it is a character device, not a file"},
        {"a missing folder", [](const std::string&) {}, "missing/show", "",
         "the folder \"@/missing\" does not exist"},
        {"a file as a folder", [](const std::string& f) { MakeOldFile(f + "/file"); },
         "file/show", "file", "\"@/file\" is not a folder"},
    };
    for (const Output output : kOutputs)
        for (const Target& target : targets)
            EXPECT_EQ(Run(target, output, m_folder.Path()), "")
                << NameOf(output) << " to " << target.what;
}

// A user who may write the file but not its folder gets the file written in place, without a
// backup; a new file there is refused with the folder named.
TEST_F(SafeFileTest, AFolderTheUserMayNotWrite)
{
    const auto makeLocked = [](const std::string& f) {
        fs::create_directory(f + "/locked");
        MakeOldFile(f + "/locked/show");
        if (geteuid() != 0) {
            ASSERT_EQ(chmod((f + "/locked/show").c_str(), 0600), 0);
        }
        chmod((f + "/locked").c_str(), 0555);
    };
    const Target targets[] = {
        {"a writable file", makeLocked, "locked/show", "locked/show", "", false,
         [](const std::string& f) {
             return StateOf(f + "/locked/show").exists ? "" : std::string("the file is gone\n");
         }},
        {"a new file", makeLocked, "locked/new", "",
         "cannot create a file in the folder \"@/locked\": Permission denied"},
    };
    // The child must reach the folder, which a folder in the build tree may not allow.
    testsupport::TempFolder folder;
    const auto asChild = [this, &folder](Output output) {
        return [this, output, &folder](const std::string& path) {
            Outcome outcome;
            const testsupport::ChildOutcome child = testsupport::RunUnprivileged(
                folder.Path(), [&]() {
                    const Outcome inChild = Write(output, path);
                    return inChild.written ? std::string() : "!" + inChild.error;
                });
            if (child.kind == testsupport::ChildOutcome::Skipped)
                outcome.error = "skipped: " + child.text;
            outcome.written = child.kind == testsupport::ChildOutcome::Passed;
            if (!outcome.written && !child.text.empty() && child.text[0] == '!')
                outcome.error = child.text.substr(1);
            return outcome;
        };
    };
    for (const Output output : kOutputs) {
        for (const Target& target : targets) {
            const std::string wrong = Run(target, output, folder.Path(), asChild(output));
            chmod(folder.Path("locked").c_str(), 0755);
            if (wrong.find("skipped: ") != std::string::npos)
                GTEST_SKIP() << wrong;
            EXPECT_EQ(wrong, "") << NameOf(output) << " to " << target.what;
        }
    }
}

// Runs the write in a child whose writes fail with EFBIG beyond limit bytes, as a full disk's do,
// with SIGXFSZ ignored as both programs ignore it.
Outcome UnderSizeLimit(const std::function<Outcome()>& write, rlim_t limit)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {false, "pipe"};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit size{limit, limit};
        setrlimit(RLIMIT_FSIZE, &size);
        const Outcome outcome = write();
        const std::string text = (outcome.written ? "1" : "0") + outcome.error;
        if (::write(channel[1], text.data(), text.size()) < 0)
            _exit(2);
        _exit(0);
    }
    close(channel[1]);
    char buffer[512];
    const ssize_t n = ReadFully(channel[0], buffer, sizeof buffer);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (n <= 0)
        return {false, "the child reported nothing"};
    return {buffer[0] == '1', std::string(buffer + 1, static_cast<size_t>(n - 1))};
}

// A full file system and a file size limit stop the write part way: the old file, its link and
// its backup are as they were and no temporary file is left.
TEST_F(SafeFileTest, AFullFileSystemOrASizeLimitLeavesTheOldFile)
{
    const Target targets[] = {
        {"an existing file", [](const std::string& f) { MakeOldFile(f + "/show"); }, "show", "show",
         std::strerror(EFBIG)},
        {"a second hard link",
         [](const std::string& f) {
             MakeOldFile(f + "/first");
             fs::create_hard_link(f + "/first", f + "/second");
         },
         "first", "first", std::strerror(EFBIG)},
    };
    for (const Output output : kOutputs) {
        for (const Target& target : targets) {
            const auto write = [&](const std::string& path) {
                return UnderSizeLimit([&] { return Write(output, path); }, 20000);
            };
            EXPECT_EQ(Run(target, output, m_folder.Path(), write), "")
                << NameOf(output) << " to " << target.what << " under a size limit";
        }
    }

    // A small file system of its own needs root; the size limit above holds for everyone.
    testsupport::TempFolder mountPoint;
    if (mount("tmpfs", mountPoint.Path().c_str(), "tmpfs", 0, "size=48k") != 0)
        GTEST_SKIP() << "no file system of its own: " << std::strerror(errno);
    for (const Output output : kOutputs) {
        for (Target target : targets) {
            target.error = std::strerror(ENOSPC);
            EXPECT_EQ(Run(target, output, mountPoint.Path()), "")
                << NameOf(output) << " to " << target.what << " on a full file system";
        }
    }
    EXPECT_EQ(umount(mountPoint.Path().c_str()), 0);
}

// A cancel as late as after the flush, before the rename, leaves the old recording.
TEST_F(SafeFileTest, ACancelledExportLeavesTheOldFile)
{
    int reports = 0;
    ASSERT_TRUE(ExportCuebank(m_memory, m_folder.Path("count"), nullptr, [&](uint64_t) {
        ++reports;
        return true;
    }));
    for (const int cancelAt : {1, reports / 2, reports}) {
        const Target target{"an existing file",
                            [](const std::string& f) { MakeOldFile(f + "/show"); }, "show",
                            "show", "cancelled"};
        const auto write = [&](const std::string& path) {
            int calls = 0;
            return Write(Output::Cuebank, path, [&](uint64_t) { return ++calls < cancelAt; });
        };
        EXPECT_EQ(Run(target, Output::Cuebank, m_folder.Path(), write), "")
            << "cancelled at report " << cancelAt << " of " << reports;
    }
}

TEST(OutputIsInput, NamesBothThroughAnyLink)
{
    testsupport::TempFolder folder;
    std::ofstream(folder.Path("show.cvn")) << "show";
    std::ofstream(folder.Path("other.cvn")) << "show";
    fs::create_symlink("show.cvn", folder.Path("link.cvn"));
    fs::create_hard_link(folder.Path("show.cvn"), folder.Path("hard.cvn"));
    for (const char* name : {"show.cvn", "link.cvn", "hard.cvn"}) {
        EXPECT_EQ(OutputIsInputProblem(folder.Path(name), folder.Path("show.cvn")),
                  "\"" + folder.Path(name) + "\" is \"" + folder.Path("show.cvn") +
                      "\", the show it is made from")
            << name;
    }
    EXPECT_EQ(OutputIsInputProblem(folder.Path("other.cvn"), folder.Path("show.cvn")), "");
    EXPECT_EQ(OutputIsInputProblem(folder.Path("new.cvn"), folder.Path("show.cvn")), "");
}

}  // namespace
