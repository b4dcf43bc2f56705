#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "document/recovery.h"
#include "files/settings_file.h"
#include "files/show_json.h"
#include "sample_show.h"
#include "show/device_image.h"
#include "tests/support/show_builders.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;
using Action = RecoverySchedule::Action;

// Takes the file byte for byte. One that cannot be opened gives an empty result, so a comparison
// with real content fails.
Bytes ReadRaw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes ImageOf(const ShowRef& show)
{
    Bytes image(kImageSize);
    EXPECT_TRUE(EncodeImage(show, image.data()));
    return image;
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted to be comparable with
    // a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Another editor, in a child process: opens a store in folder, runs body on it, tells the parent
// its id and then waits to be killed, as a crashed or killed editor would end.
class ChildEditor {
public:
    ChildEditor(const std::string& folder, const std::function<void(RecoveryStore&)>& body)
        : ChildEditor(std::vector<std::string>{folder}, body)
    {
    }
    ChildEditor(const std::vector<std::string>& folders,
                const std::function<void(RecoveryStore&)>& body)
    {
        int channel[2];
        if (pipe(channel) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(channel[0]);
            RecoveryStore store(folders);
            body(store);
            const std::string line = store.Id() + '\n';
            if (write(channel[1], line.data(), line.size()) < 0)
                _exit(1);
            for (;;)
                pause();
        }
        close(channel[1]);
        char c;
        while (m_pid > 0 && read(channel[0], &c, 1) == 1 && c != '\n')
            m_id += c;
        close(channel[0]);
    }
    ~ChildEditor() { Kill(); }

    const std::string& Id() const { return m_id; }

    // Ends the editor as a crash would: no handler, no clean-up runs.
    void Kill()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        // Waits until the process is really gone, and its lock with it, so that a search right
        // after Kill sees a dead editor.
        waitpid(m_pid, nullptr, 0);
        // Makes a second call do nothing. The destructor calls Kill again, and by then the number
        // may belong to another process.
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    std::string m_id;
};

// Writes show for path at savedAt in a child editor, over an earlier write of an empty show,
// and kills it.
std::string LeaveBehind(const std::string& folder, const ShowRef& show, const std::string& path,
                        time_t savedAt)
{
    ChildEditor editor(folder, [&](RecoveryStore& store) {
        const auto empty = testsupport::EmptyShow();
        // The earlier write differs in show, path and time, so anything left over from it would
        // show up in the checks. Leaving here sends no id, and the caller gets an empty one.
        if (!store.Write(empty->Ref(), "/earlier.cvn", savedAt - 1) ||
            !store.Write(show, path, savedAt))
            _exit(2);
    });
    editor.Kill();
    return editor.Id();
}

class RecoveryTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Ok());
        FillSampleShow(*m_sample);
    }

    // Neither level below the temporary folder exists at first, so a store has to make both.
    std::string Folder() const { return m_temp.Path("state/corvane-editor"); }

    testsupport::TempFolder m_temp;
    std::unique_ptr<ShowData> m_sample = std::make_unique<ShowData>();
};

TEST_F(RecoveryTest, ShowsLeftByKilledEditorsAreOfferedNewestFirstAndLoadByteEqual)
{
    const ShowRef sample = m_sample->Ref();
    const auto twoSteps = testsupport::TwoStepShow();
    const std::string oddPath = "/home/op/an odd\nname.cvn";
    const std::string sampleId = LeaveBehind(Folder(), sample, "/home/op/club.cvn", 1700000000);
    const std::string untitledId = LeaveBehind(Folder(), twoSteps->Ref(), "", 1700000300);
    const std::string oddId = LeaveBehind(Folder(), twoSteps->Ref(), oddPath, 1700000100);
    ASSERT_FALSE(sampleId.empty());
    EXPECT_EQ(fs::status(Folder()).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(m_temp.Path("state")).permissions(), fs::perms::owner_all);

    RecoveryStore store(Folder());
    const std::vector<LeftBehindShow> found = store.FindLeftBehind();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].id, untitledId);
    EXPECT_EQ(found[0].originalPath, "");
    EXPECT_EQ(found[0].savedAt, 1700000300);
    EXPECT_EQ(found[1].id, oddId);
    EXPECT_EQ(found[1].originalPath, oddPath);
    EXPECT_EQ(found[2].id, sampleId);
    EXPECT_EQ(found[2].originalPath, "/home/op/club.cvn");
    EXPECT_EQ(found[2].savedAt, 1700000000);

    // The copy replaced is not kept beside the new one.
    EXPECT_TRUE(fs::exists(Folder() + "/" + sampleId + ".json"));
    for (const std::string& name : Names(Folder()))
        EXPECT_NE(name.back(), '~') << name;

    auto loaded = testsupport::TwoStepShow();
    ShowRef ref = loaded->Ref();
    ASSERT_TRUE(store.Load(found[2], ref));
    ExpectSameShow(*m_sample, *loaded);
}

// The copy is the whole document: gaps, steps after a wait or a step without duration, times no
// image word holds and more steps than the image's pages all come back as they were.
TEST_F(RecoveryTest, TheCopyHoldsWhatNoImageCan)
{
    auto show = testsupport::EmptyShow();
    const std::vector<uint8_t> levels = testsupport::FilledLevels(40);
    StepSlots& first = show->memories[0];
    first.SetStep(0, 1234, 7200000, levels.data());       // times between image words, too long
    first.SetStep(2, 0, kNoTime, levels.data());          // after a gap, without duration
    first.SetStep(3, 100, kTimeStop, levels.data());      // after a step without duration
    first.SetStep(4, 2147483647, -7, levels.data());      // after a wait; any 32-bit time
    for (int m = 1; m < 3; ++m)
        for (int j = 0; j < kSlots; ++j)
            show->memories[m].SetStep(j, 100 * j, 1000, testsupport::FilledLevels(j).data());
    Bytes image(kImageSize);
    ASSERT_FALSE(EncodeImage(show->Ref(), image.data())) << "more than the image's pages";

    const std::string id = LeaveBehind(Folder(), show->Ref(), "/club.cvn", 21);
    RecoveryStore store(Folder());
    const std::vector<LeftBehindShow> found = store.FindLeftBehind();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, id);
    auto loaded = testsupport::TwoStepShow();
    ShowRef ref = loaded->Ref();
    ASSERT_TRUE(store.Load(found[0], ref));
    ExpectSameShow(*show, *loaded);
    EXPECT_TRUE(SameShow(*show, *loaded));
}

// Copies that editors wrote before as the show's image still load.
TEST_F(RecoveryTest, ACopyOfTheOlderFormStillLoads)
{
    const std::string id = LeaveBehind(Folder(), m_sample->Ref(), "/old.cvn", 22);
    const std::string stem = Folder() + "/" + id;
    fs::remove(stem + ".json");
    const Bytes image = ImageOf(m_sample->Ref());
    std::ofstream(stem + ".cvn", std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                          static_cast<std::streamsize>(image.size()));

    RecoveryStore store(Folder());
    const std::vector<LeftBehindShow> found = store.FindLeftBehind();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].originalPath, "/old.cvn");
    EXPECT_EQ(found[0].savedAt, 22);
    auto loaded = testsupport::EmptyShow();
    ShowRef ref = loaded->Ref();
    ASSERT_TRUE(store.Load(found[0], ref));
    ExpectSameShow(*m_sample, *loaded);
    store.Discard(found[0]);
    EXPECT_EQ(Names(Folder()), std::vector<std::string>{store.Id() + ".lock"});
}

TEST_F(RecoveryTest, ARunningEditorsShowIsNeverOfferedNorDiscarded)
{
    const ShowRef sample = m_sample->Ref();
    ChildEditor running(Folder(), [&](RecoveryStore& store) { store.Write(sample, "/a.cvn", 5); });
    ASSERT_FALSE(running.Id().empty());

    // This process is an editor too, with two stores: neither offers the other's show.
    RecoveryStore first(Folder());
    ASSERT_TRUE(first.Write(sample, "/b.cvn", 6));
    RecoveryStore second(Folder());
    EXPECT_TRUE(first.FindLeftBehind().empty());
    EXPECT_TRUE(second.FindLeftBehind().empty());

    const std::vector<std::string> before = Names(Folder());
    second.Discard({Folder(), running.Id(), "/a.cvn", true, 5, {}});
    second.Discard({Folder(), first.Id(), "/b.cvn", true, 6, {}});
    EXPECT_EQ(Names(Folder()), before);

    running.Kill();
    const std::vector<LeftBehindShow> found = second.FindLeftBehind();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, running.Id());
    EXPECT_EQ(found[0].originalPath, "/a.cvn");
}

// A pid names an editor only while it runs; the lock tells, so files left under the pid of a
// process that runs now (this one) are still offered.
TEST_F(RecoveryTest, FilesUnderAReusedPidAreOffered)
{
    const std::string id = LeaveBehind(Folder(), m_sample->Ref(), "/c.cvn", 7);
    const std::string reused = std::to_string(getpid()) + "-feed";
    for (const char* suffix : {".json", ".info", ".lock"})
        fs::rename(Folder() + "/" + id + suffix, Folder() + "/" + reused + suffix);

    RecoveryStore store(Folder());
    const std::vector<LeftBehindShow> found = store.FindLeftBehind();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, reused);
}

TEST_F(RecoveryTest, DiscardRemovesEveryFileAndLocksWithoutAShowAreTidied)
{
    LeaveBehind(Folder(), m_sample->Ref(), "/d.cvn", 8);
    // This editor never writes a show, so a lock file is all it leaves. It is not offered, but it
    // has to be tidied away.
    ChildEditor unchanged(Folder(), [](RecoveryStore&) {});
    unchanged.Kill();

    RecoveryStore store(Folder());
    const std::vector<LeftBehindShow> found = store.FindLeftBehind();
    ASSERT_EQ(found.size(), 1u);
    store.Discard(found[0]);
    EXPECT_TRUE(store.FindLeftBehind().empty());
    EXPECT_EQ(Names(Folder()), std::vector<std::string>{store.Id() + ".lock"});
    ShowData show;
    ShowRef ref = show.Ref();
    std::string error;
    // The entry outlives its files, so loading it now must fail and say why.
    EXPECT_FALSE(store.Load(found[0], ref, &error));
    EXPECT_FALSE(error.empty());
}

// Every file of an editor that is gone, by name, with its bytes.
std::map<std::string, Bytes> FilesOf(const std::string& folder, const std::string& id)
{
    std::map<std::string, Bytes> files;
    for (const std::string& name : Names(folder))
        if (name.compare(0, id.size() + 1, id + ".") == 0)
            files[name] = ReadRaw(folder + "/" + name);
    return files;
}

void Put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A show whose own file cannot be read is never offered and never deleted: its files move,
// byte for byte, into the damaged folder, which no later start looks into.
TEST_F(RecoveryTest, ShowsThatCannotBeReadAreMovedAsideWhole)
{
    const auto cut = [](const std::string& path, size_t size) { fs::resize_file(path, size); };
    const struct {
        const char* what;
        std::function<void(const std::string& stem)> damage;
    } cases[] = {
        {"copy cut short", [&](const std::string& s) { cut(s + ".json", 1000); }},
        {"empty copy", [&](const std::string& s) { cut(s + ".json", 0); }},
        {"no copy", [](const std::string& s) { fs::remove(s + ".json"); }},
        {"copy of garbage", [](const std::string& s) { Put(s + ".json", std::string(300, '\x9c')); }},
        {"copy that is JSON but no show", [](const std::string& s) { Put(s + ".json", "[1, 2]"); }},
        {"older form, image cut short",
         [&](const std::string& s) {
             fs::remove(s + ".json");
             Put(s + ".cvn", std::string(1000, '\0'));
         }},
        {"older form, image of another layout",
         [&](const std::string& s) {
             fs::remove(s + ".json");
             Bytes image = ImageOf(m_sample->Ref());
             image[kVersionOffset] = 7;
             Put(s + ".cvn", std::string(image.begin(), image.end()));
         }},
        {"only a half-written temporary", [&](const std::string& s) {
             fs::rename(s + ".json", s + ".json.Xy12Zq");
             fs::remove(s + ".info");
         }},
    };
    const std::string damaged = Folder() + "/damaged";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = LeaveBehind(Folder(), m_sample->Ref(), "/e.cvn", 9);
        c.damage(Folder() + "/" + id);
        std::map<std::string, Bytes> kept = FilesOf(Folder(), id);
        kept.erase(id + ".lock");
        ASSERT_FALSE(kept.empty());

        RecoveryStore store(Folder());
        std::vector<std::string> movedAside;
        EXPECT_TRUE(store.FindLeftBehind(&movedAside).empty());
        EXPECT_EQ(Names(Folder()), (std::vector<std::string>{store.Id() + ".lock", "damaged"}));
        EXPECT_EQ(FilesOf(damaged, id), kept);
        EXPECT_EQ(movedAside.size(), kept.size());
        for (const std::string& path : movedAside)
            EXPECT_TRUE(kept.count(fs::path(path).filename().string())) << path;
        EXPECT_EQ(fs::status(damaged).permissions(), fs::perms::owner_all);

        // Not asked about again, and left where it was put.
        movedAside.clear();
        EXPECT_TRUE(RecoveryStore(Folder()).FindLeftBehind(&movedAside).empty());
        EXPECT_TRUE(movedAside.empty());
        EXPECT_EQ(FilesOf(damaged, id), kept);
    }

    // A file of the same name already in the damaged folder is kept beside the new one.
    const std::string id = LeaveBehind(Folder(), m_sample->Ref(), "/e.cvn", 9);
    cut(Folder() + "/" + id + ".json", 10);
    Put(damaged + "/" + id + ".json", "older");
    RecoveryStore(Folder()).FindLeftBehind();
    EXPECT_EQ(ReadRaw(damaged + "/" + id + ".json"), Bytes({'o', 'l', 'd', 'e', 'r'}));
    EXPECT_EQ(ReadRaw(damaged + "/" + id + ".json.1").size(), 10u);
}

// A rig of two fixtures, the second with a fine link.
Rig SampleRig()
{
    Rig rig;
    RigFixture dimmers{"Dimmers", "Generic", "Dimmer", "4 Channel", 1, {}};
    for (int c = 0; c < 4; ++c)
        dimmers.channels.push_back({"Dimmer " + std::to_string(c + 1), ChannelKind::Dimmer, -1});
    RigFixture spot{"Spot 1", "Maker", "Spot", "Basic", 40, {}};
    spot.channels = {{"Pan", ChannelKind::Pan, -1}, {"Pan fine", ChannelKind::Pan, 0},
                     {"Dimmer", ChannelKind::Dimmer, -1}};
    rig.fixtures = {dimmers, spot};
    return rig;
}

TEST_F(RecoveryTest, TheCopyHoldsTheRigAndOneWithoutARigRecoversAnEmptyRig)
{
    const Rig rig = SampleRig();
    const auto loadRig = [&](std::string* rigProblem) {
        RecoveryStore store(Folder());
        const std::vector<LeftBehindShow> found = store.FindLeftBehind();
        EXPECT_EQ(found.size(), 1u);
        Rig loaded = SampleRig();
        loaded.fixtures.pop_back();
        auto show = testsupport::EmptyShow();
        ShowRef ref = show->Ref();
        std::string error;
        EXPECT_TRUE(!found.empty() && store.Load(found[0], ref, &loaded, &error, rigProblem))
            << error;
        EXPECT_TRUE(SameShow(*show, *m_sample));
        return loaded;
    };

    std::string id;
    {
        ChildEditor editor(Folder(), [&](RecoveryStore& store) {
            if (!store.Write(m_sample->Ref(), rig, "/rig.cvn", 30))
                _exit(2);
        });
        editor.Kill();
        id = editor.Id();
    }
    const std::string stem = Folder() + "/" + id;
    ASSERT_TRUE(fs::exists(stem + ".rig"));
    std::string rigProblem = "stale";
    EXPECT_EQ(loadRig(&rigProblem), rig);
    EXPECT_EQ(rigProblem, "");

    // A rig that cannot be read: the show is recovered with an empty rig and the reason.
    Put(stem + ".rig", "{\"format\": \"corvane-rig\", \"version\": 7, \"fixtures\": []}");
    EXPECT_TRUE(loadRig(&rigProblem).empty());
    EXPECT_NE(rigProblem.find("version"), std::string::npos) << rigProblem;

    // A copy without a rig file (an older editor's) recovers with an empty rig.
    fs::remove(stem + ".rig");
    EXPECT_TRUE(loadRig(&rigProblem).empty());
    EXPECT_EQ(rigProblem, "");

    // A later copy of a show whose rig was emptied leaves no rig behind, and Discard removes a
    // rig file with the rest.
    {
        RecoveryStore store(Folder());
        for (const LeftBehindShow& left : store.FindLeftBehind())
            store.Discard(left);
    }
    ChildEditor editor(Folder(), [&](RecoveryStore& store) {
        if (!store.Write(m_sample->Ref(), rig, "/rig.cvn", 31) ||
            !store.Write(m_sample->Ref(), Rig{}, "/rig.cvn", 32))
            _exit(2);
    });
    editor.Kill();
    EXPECT_FALSE(fs::exists(Folder() + "/" + editor.Id() + ".rig"));
    EXPECT_TRUE(loadRig(&rigProblem).empty());
    ChildEditor another(Folder(), [&](RecoveryStore& store) {
        if (!store.Write(m_sample->Ref(), rig, "/rig.cvn", 33))
            _exit(2);
    });
    another.Kill();
    RecoveryStore store(Folder());
    for (const LeftBehindShow& left : store.FindLeftBehind())
        store.Discard(left);
    EXPECT_EQ(Names(Folder()), std::vector<std::string>{store.Id() + ".lock"});
}

// The show is whole and only the note of where it came from is damaged: it is offered under its
// file's time, without a path, and loads as it was written.
TEST_F(RecoveryTest, AShowWhoseInfoIsMissingOrDamagedIsOfferedByItsFilesTime)
{
    const struct {
        const char* what;
        std::function<void(const std::string& stem)> damage;
    } cases[] = {
        {"no info", [](const std::string& s) { fs::remove(s + ".info"); }},
        {"empty info", [](const std::string& s) { fs::resize_file(s + ".info", 0); }},
        {"info cut in its path",
         [](const std::string& s) { fs::resize_file(s + ".info", fs::file_size(s + ".info") - 3); }},
        {"info of garbage", [](const std::string& s) { Put(s + ".info", std::string(300, '\x9c')); }},
        {"info with a bad time",
         [](const std::string& s) { Put(s + ".info", "Corvane editor recovery 1\nsaved x1\npath 0\n\n"); }},
        {"info longer than its path says",
         [](const std::string& s) { Put(s + ".info", "Corvane editor recovery 1\nsaved 1\npath 2\n/ab\n"); }},
    };
    const time_t fileTime = 1600000000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = LeaveBehind(Folder(), m_sample->Ref(), "/e.cvn", 9);
        const std::string stem = Folder() + "/" + id;
        c.damage(stem);
        const timeval times[2] = {{fileTime, 0}, {fileTime, 0}};
        ASSERT_EQ(utimes((stem + ".json").c_str(), times), 0);

        RecoveryStore store(Folder());
        const std::vector<LeftBehindShow> found = store.FindLeftBehind();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].id, id);
        EXPECT_FALSE(found[0].pathKnown);
        EXPECT_EQ(found[0].originalPath, "");
        EXPECT_EQ(found[0].savedAt, fileTime);
        auto loaded = testsupport::EmptyShow();
        ShowRef ref = loaded->Ref();
        ASSERT_TRUE(store.Load(found[0], ref));
        ExpectSameShow(*m_sample, *loaded);
        store.Discard(found[0]);
        EXPECT_EQ(Names(Folder()), std::vector<std::string>{store.Id() + ".lock"});
    }
}

// The stamp of the show's own file as the editor last loaded or saved it travels with the copy,
// so that the recovered show's save still sees a change made to that file since; an info
// without one reads as before.
TEST_F(RecoveryTest, TheStampOfTheShowsFileIsKeptWithTheCopy)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = 2049;
    stamp.inode = 1234567;
    stamp.size = kImageSize;
    stamp.modifiedSeconds = 1700000000;
    stamp.modifiedNanoseconds = 999999999;
    ChildEditor editor(Folder(), [&](RecoveryStore& store) {
        store.SetOriginalStamp(stamp);
        if (!store.Write(m_sample->Ref(), "/home/op/club.cvn", 5))
            _exit(2);
    });
    editor.Kill();
    LeaveBehind(Folder(), m_sample->Ref(), "/home/op/other.cvn", 4);
    RecoveryStore store(Folder());
    const std::vector<LeftBehindShow> found = store.FindLeftBehind();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].originalPath, "/home/op/club.cvn");
    EXPECT_TRUE(found[0].originalStamp == stamp);
    EXPECT_EQ(found[0].originalStamp.modifiedNanoseconds, 999999999);
    EXPECT_FALSE(found[1].originalStamp.exists);
}

TEST_F(RecoveryTest, AFailedWriteKeepsTheLastRecoveryAndLeavesNoTemporary)
{
    const ShowRef sample = m_sample->Ref();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A file size limit makes writes fail part way, as a full disk would, and it holds for
        // root too.
        signal(SIGXFSZ, SIG_IGN);
        RecoveryStore store(Folder());
        const auto first = testsupport::TwoStepShow();
        if (!store.Write(first->Ref(), "/f.cvn", 10))
            _exit(2);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        if (store.Write(sample, "/f.cvn", 11, &error))
            _exit(3);
        _exit(error == std::strerror(EFBIG) ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "2: the first write failed, 3: the second succeeded, "
                                         "4: the reason was not EFBIG";

    RecoveryStore store(Folder());
    const std::vector<LeftBehindShow> found = store.FindLeftBehind();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].savedAt, 10);
    std::vector<std::string> expected = {found[0].id + ".info", found[0].id + ".json",
                                         found[0].id + ".lock", store.Id() + ".lock"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(Folder()), expected);
    ShowData loaded;
    ShowRef ref = loaded.Ref();
    ASSERT_TRUE(store.Load(found[0], ref));
    ExpectSameShow(*testsupport::TwoStepShow(), loaded);
}

TEST_F(RecoveryTest, AFolderThatCannotBeMadeIsTheReason)
{
    // The stream is a temporary and closes with this statement, so the file is in place before the
    // store tries to make its folder.
    std::ofstream(m_temp.Path("state")) << "a file where the folder belongs";
    RecoveryStore store(Folder());
    std::string error;
    EXPECT_FALSE(store.Write(m_sample->Ref(), "", 13, &error));
    EXPECT_NE(error.find(m_temp.Path("state")), std::string::npos) << error;
    // Searching a folder that does not exist gives an empty list.
    EXPECT_TRUE(store.FindLeftBehind().empty());
}

// A tidy-up that removes the folder, or only the lock file, under a running editor: the next
// write takes a new lock, so that the running editor's show is still not taken for one left
// behind, and the files under the old id go.
TEST_F(RecoveryTest, AWriteAfterItsLockFileWasRemovedTakesANewLock)
{
    const std::function<void(const std::string& id)> tidyUps[] = {
        [&](const std::string&) { fs::remove_all(Folder()); },
        [&](const std::string& id) { fs::remove(Folder() + "/" + id + ".lock"); },
    };
    for (const auto& tidyUp : tidyUps) {
        RecoveryStore store(Folder());
        ASSERT_TRUE(store.Write(m_sample->Ref(), "/h.cvn", 14));
        const std::string oldId = store.Id();
        tidyUp(oldId);
        ASSERT_TRUE(store.Write(m_sample->Ref(), "/h.cvn", 15));
        EXPECT_NE(store.Id(), oldId);
        RecoveryStore other(Folder());
        EXPECT_TRUE(other.FindLeftBehind().empty());
        std::vector<std::string> expected = {store.Id() + ".info", store.Id() + ".json",
                                             store.Id() + ".lock", other.Id() + ".lock"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(Folder()), expected);
        store.Remove();
    }
}

TEST_F(RecoveryTest, TheFoldersFollowXdgStateAndCacheHomeAndDefaultBelowHome)
{
    const std::string home = m_temp.Path("home");
    const std::string state = m_temp.Path("xdg-state");
    const std::string cache = m_temp.Path("xdg-cache");
    const struct {
        const char* state;
        const char* cache;
        std::vector<std::string> expected;
    } cases[] = {
        {state.c_str(), cache.c_str(), {state + "/corvane-editor", cache + "/corvane-editor"}},
        {nullptr, nullptr,
         {home + "/.local/state/corvane-editor", home + "/.cache/corvane-editor"}},
        {"", "", {home + "/.local/state/corvane-editor", home + "/.cache/corvane-editor"}},
        {"relative/state", "relative/cache",
         {home + "/.local/state/corvane-editor", home + "/.cache/corvane-editor"}},
    };
    const testsupport::ScopedEnv homeEnv("HOME", home.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state ? c.state : "unset");
        const testsupport::ScopedEnv stateEnv("XDG_STATE_HOME", c.state);
        const testsupport::ScopedEnv cacheEnv("XDG_CACHE_HOME", c.cache);
        EXPECT_EQ(RecoveryFolders(), c.expected);
        RecoveryStore store;
        EXPECT_EQ(store.Folder(), c.expected[0]);
        EXPECT_TRUE(store.Write(m_sample->Ref(), "", 15));
        EXPECT_TRUE(fs::exists(c.expected[0] + "/" + store.Id() + ".json"));
        EXPECT_EQ(fs::status(c.expected[0]).permissions(), fs::perms::owner_all);
        store.Remove();
    }
}

// A state folder that cannot be written (a file in its place, a full disk) leaves the copy in
// the second folder; the next start finds it there, and once the first can be written again the
// copy moves back, so that only one is ever offered.
TEST_F(RecoveryTest, TheSecondFolderTakesTheCopyWhenTheFirstCannotBeWritten)
{
    const std::string stateHome = m_temp.Path("state");
    const std::vector<std::string> folders = {Folder(), m_temp.Path("cache/corvane-editor")};
    std::ofstream(stateHome) << "a file where the folder belongs";
    const std::string id = [&] {
        ChildEditor editor(folders, [&](RecoveryStore& store) {
            if (!store.Write(m_sample->Ref(), "/k.cvn", 17) || store.Folder() != folders[1])
                _exit(2);
        });
        return editor.Id();
    }();
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(fs::exists(folders[1] + "/" + id + ".json"));

    RecoveryStore store(folders);
    const std::vector<LeftBehindShow> found = store.FindLeftBehind();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].folder, folders[1]);
    EXPECT_EQ(found[0].originalPath, "/k.cvn");
    auto loaded = testsupport::EmptyShow();
    ShowRef ref = loaded->Ref();
    ASSERT_TRUE(store.Load(found[0], ref));
    ExpectSameShow(*m_sample, *loaded);

    // This editor writes into the second folder too, then into the first once it can.
    ASSERT_TRUE(store.Write(m_sample->Ref(), "/l.cvn", 18));
    EXPECT_EQ(store.Folder(), folders[1]);
    const std::string inSecond = folders[1] + "/" + store.Id() + ".json";
    EXPECT_TRUE(fs::exists(inSecond));
    fs::remove(stateHome);
    ASSERT_TRUE(store.Write(m_sample->Ref(), "/l.cvn", 19));
    EXPECT_EQ(store.Folder(), folders[0]);
    EXPECT_TRUE(fs::exists(folders[0] + "/" + store.Id() + ".json"));
    EXPECT_FALSE(fs::exists(inSecond));
    RecoveryStore other(folders);
    const std::vector<LeftBehindShow> others = other.FindLeftBehind();
    ASSERT_EQ(others.size(), 1u) << "the ended editor's copy only";
    EXPECT_EQ(others[0].id, id);
}

TEST_F(RecoveryTest, WhenNoFolderCanBeWrittenTheReasonNamesEach)
{
    const std::vector<std::string> folders = {Folder(), m_temp.Path("cache/corvane-editor")};
    std::ofstream(m_temp.Path("state")) << "a file";
    std::ofstream(m_temp.Path("cache")) << "a file";
    RecoveryStore store(folders);
    std::string error;
    EXPECT_FALSE(store.Write(m_sample->Ref(), "", 20, &error));
    EXPECT_EQ(error, "cannot make " + folders[0] + ": Not a directory; cannot make " + folders[1] +
                         ": Not a directory");
}

TEST(RecoveryScheduleTest, WritesEachChangeWithinTheIntervalAndRemovesWhenUnmodified)
{
    const RecoverySchedule::Clock::time_point t0{};
    RecoverySchedule schedule;
    const auto after = [&](std::chrono::milliseconds ms) { return t0 + ms; };
    // One tick per row; a Write is followed by the outcome given, a Remove by Removed().
    const struct {
        std::chrono::milliseconds at;
        uint64_t revision;
        bool modified;
        Action expected;
        bool writeFails;
    } ticks[] = {
        {0ms, 1, false, Action::Nothing, false},        // a fresh show
        {40ms, 2, true, Action::Write, false},          // the first change goes at once
        {80ms, 2, true, Action::Nothing, false},        // not again while nothing changes
        {5000ms, 3, true, Action::Nothing, false},      // a change soon after waits ...
        {10000ms, 3, true, Action::Nothing, false},
        {10040ms, 3, true, Action::Write, false},       // ... at most the interval
        {60000ms, 3, true, Action::Nothing, false},
        {60040ms, 4, true, Action::Write, true},        // long after the last write: at once
        {60080ms, 4, true, Action::Nothing, false},     // a failure is tried again later
        {70040ms, 4, true, Action::Write, false},
        {70080ms, 5, false, Action::Remove, false},     // saved, or undone to the saved state
        {70120ms, 5, false, Action::Nothing, false},
        {70160ms, 4, true, Action::Write, false},       // undone past it: at once after removal
        {90000ms, 4, true, Action::Nothing, false},
    };
    for (const auto& tick : ticks) {
        // The schedule learns of an outcome only through the calls below. After the write at 40
        // ms, revision 3 waits until 10040, and the failure at 60040 holds the next try back until
        // 70040. Removed() ends such a wait, so 70160 writes only 120 ms after the last write.
        const Action action = schedule.Next(tick.revision, tick.modified, after(tick.at));
        EXPECT_EQ(action, tick.expected) << "at " << tick.at.count() << " ms";
        if (action == Action::Write && tick.writeFails)
            schedule.WriteFailed(after(tick.at));
        else if (action == Action::Write)
            schedule.Written(tick.revision, after(tick.at));
        else if (action == Action::Remove)
            schedule.Removed();
    }
}

TEST_F(RecoveryTest, TheTickWritesASnapshotOnceAndRemovesItWhenSavedOrDropped)
{
    const RecoverySchedule::Clock::time_point t0{};
    RecoveryStore store(Folder());
    const std::string copy = Folder() + "/" + store.Id() + ".json";
    const auto tick = [&](uint64_t revision, bool modified, std::chrono::milliseconds at) {
        return store.Tick(*m_sample, Rig{}, "/i.cvn", revision, modified, t0 + at);
    };
    using Done = RecoveryStore::Done;

    // The show is copied at the tick: a change made while the writer runs is not in the file.
    const ShowData atTick = *m_sample;
    EXPECT_EQ(tick(1, true, 0ms), Done::Started);
    m_sample->memories[0].ClearStep(0);
    EXPECT_EQ(store.Finish(), Done::Written);
    EXPECT_EQ(store.Finish(), Done::Nothing);
    ShowData loaded;
    std::string error;
    const Bytes text = ReadRaw(copy);
    ASSERT_TRUE(ParseShowJson(std::string(text.begin(), text.end()), loaded, &error,
                              ShowJsonMode::Lenient))
        << error;
    EXPECT_TRUE(SameShow(loaded, atTick));

    fs::remove(copy);
    EXPECT_EQ(tick(1, true, 20000ms), Done::Nothing);
    EXPECT_FALSE(fs::exists(copy)) << "an unchanged revision is not written again";

    // A later tick collects the outcome of the write it started.
    EXPECT_EQ(tick(2, true, 20040ms), Done::Started);
    Done collected = Done::Nothing;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (collected == Done::Nothing && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
        collected = tick(2, true, 20040ms);
    }
    EXPECT_EQ(collected, Done::Written);
    EXPECT_EQ(tick(2, false, 20080ms), Done::Removed);
    EXPECT_EQ(Names(Folder()), std::vector<std::string>{store.Id() + ".lock"});

    // "Don't Save" of an Open whose file dialog is then cancelled: the show stays changed and is
    // written again at once; a removal waits for a write in flight, so that none is left.
    EXPECT_EQ(tick(3, true, 20120ms), Done::Started);
    store.Remove();
    EXPECT_EQ(Names(Folder()), std::vector<std::string>{store.Id() + ".lock"});
    EXPECT_EQ(tick(3, true, 20160ms), Done::Started);
    EXPECT_EQ(store.Finish(), Done::Written);
    EXPECT_TRUE(fs::exists(copy));
}

// A child that ends as the window would: it polls the flag on its tick, then writes at once.
TEST_F(RecoveryTest, TerminationSignalsAreNotedAndTheShowIsWrittenAtOnce)
{
    for (const int sig : {SIGTERM, SIGHUP}) {
        // Tells the parent that the handlers are in place. A signal sent before that would end the
        // child by its default action.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            RecoveryStore store(Folder());
            if (!InstallTerminationHandlers() || TerminationRequested() != 0)
                _exit(2);
            if (write(ready[1], "r", 1) != 1)
                _exit(3);
            while (TerminationRequested() == 0)
                usleep(40000);
            if (TerminationRequested() != sig)
                _exit(4);
            // Ends without destructors, so the show just written is left behind for the parent to
            // find.
            _exit(store.Write(m_sample->Ref(), "/j.cvn", 16) ? 0 : 5);
        }
        // Lets the read below end if the child dies before it sends its byte.
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        kill(child, sig);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << strsignal(sig);
        EXPECT_EQ(WEXITSTATUS(status), 0) << strsignal(sig);

        RecoveryStore store(Folder());
        const std::vector<LeftBehindShow> found = store.FindLeftBehind();
        ASSERT_EQ(found.size(), 1u) << strsignal(sig);
        EXPECT_EQ(found[0].originalPath, "/j.cvn");
        // Clears the folder for the next signal, whose round expects exactly one show again.
        store.Discard(found[0]);
    }
}

// The handler runs once: a second signal ends an editor that could not close, as the default
// action does.
TEST(TerminationTest, ASecondSignalEndsTheProcess)
{
    for (const int sig : {SIGTERM, SIGHUP}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!InstallTerminationHandlers())
                _exit(2);
            // raise returns only after the handler has run, so the flag can be checked on the next
            // line.
            raise(sig);
            if (TerminationRequested() != sig)
                _exit(3);
            // With the default action back in force this call does not return, and reaching the
            // line after it means that the handler caught the signal again.
            raise(sig);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // An exit status means that the child got through one of its _exit calls. Otherwise a
        // signal ended it, and only then does WTERMSIG say which.
        if (WIFEXITED(status))
            ADD_FAILURE() << strsignal(sig) << ": exit " << WEXITSTATUS(status)
                          << " (2: not installed, 3: not noted, 4: the second signal was caught)";
        else
            EXPECT_EQ(WTERMSIG(status), sig);
    }
}

}  // namespace
