// The GUI test program: lists its tests without touching the toolkit (test discovery runs
// without a display), then starts wxWidgets and guards every test: toolkit asserts and
// unexpected modal dialogs fail the test, and a watchdog ends a test that hangs.

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <fstream>
#include <iterator>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/modalhook.h>

#include "app/editor_frame.h"
#include "tests/gui/gui_test.h"
#include "tests/support/temp_folder.h"
#include "widgets/channel_editor.h"

namespace {

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE() << "wxWidgets assert at " << file << ":" << line << " in " << func << ": "
                  << cond << " " << msg;
}

// Fails and cancels any modal dialog that a test did not announce with wxTEST_DIALOG. The
// testing hook of wxTEST_DIALOG is registered later and so asked first.
class UnexpectedDialogHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override
    {
        ADD_FAILURE() << "unexpected modal dialog \"" << dialog->GetTitle() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

// Ends the whole program when one test runs longer than the limit, naming the test.
class Watchdog : public ::testing::EmptyTestEventListener {
public:
    explicit Watchdog(int seconds) : m_limit(seconds), m_thread([this] { Run(); }) {}
    ~Watchdog() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    void OnTestStart(const ::testing::TestInfo& info) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_name = std::string(info.test_suite_name()) + "." + info.name();
        m_deadline = std::chrono::steady_clock::now() + m_limit;
        m_armed = true;
        m_wake.notify_all();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = false;
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (!m_armed) {
                m_wake.wait(lock);
                continue;
            }
            if (m_wake.wait_until(lock, m_deadline) == std::cv_status::timeout && m_armed &&
                std::chrono::steady_clock::now() >= m_deadline) {
                std::fprintf(stderr, "watchdog: %s ran longer than %d s\n", m_name.c_str(),
                             static_cast<int>(m_limit.count()));
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    std::chrono::seconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_name;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    bool m_stop = false;
    std::thread m_thread;
};

// Gives every test recovery files of its own: a frame destroyed with a changed show leaves its
// show there, as an editor that was killed does, and no later test may find it.
class StateHomePerTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        m_folder = std::make_unique<testsupport::TempFolder>();
        setenv("XDG_STATE_HOME", m_folder->Path().c_str(), 1);
        // The second recovery folder lies below the cache.
        const char* cache = std::getenv("XDG_CACHE_HOME");
        m_cache = cache ? std::optional<std::string>(cache) : std::nullopt;
        setenv("XDG_CACHE_HOME", m_folder->Path("cache").c_str(), 1);
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        unsetenv("XDG_STATE_HOME");
        if (m_cache)
            setenv("XDG_CACHE_HOME", m_cache->c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        m_folder.reset();
    }

private:
    std::unique_ptr<testsupport::TempFolder> m_folder;
    std::optional<std::string> m_cache;
};

}  // namespace

namespace guitest {

void Pump()
{
    for (int i = 0; i < 3; ++i)
        wxYield();
    if (wxTheApp)
        wxTheApp->ProcessIdle();
}

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        wxYield();
        wxMilliSleep(1);
    }
    return true;
}

void SendCommand(wxWindow* window, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

void EditShow(dxEditorFrame* frame, const std::function<void(ShowData&)>& edit)
{
    auto show = std::make_unique<ShowData>(frame->Doc().Show());
    edit(*show);
    frame->Doc().Adopt(std::move(show), frame->Doc().Path(), false);
}

void PutStep(dxEditorFrame* frame, int memory, int slot, TimeValue fade, TimeValue duration,
             const uint8_t* levels)
{
    EditShow(frame, [&](ShowData& show) {
        show.memories[memory].SetStep(slot, fade, duration, levels);
    });
}

std::vector<char> ReadFileBytes(const wxString& path)
{
    std::ifstream in(path.ToStdString(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

int ExpectFileDialog::OnInvoked(wxFileDialog* dialog) const
{
    if (m_proposedName)
        *m_proposedName = dialog->GetFilename();
    if (m_message)
        *m_message = dialog->GetMessage();
    dialog->SetPath(m_path);
    EXPECT_TRUE(PumpUntil([&] { return dialog->GetPath() == m_path; }))
        << "the file dialog did not take " << m_path;
    return wxID_OK;
}

void FocusedFrameTest::SetUp()
{
    FrameTest::SetUp();
    frame->Raise();
    frame->Editor()->SetFocus();
    ASSERT_TRUE(PumpUntil([this] { return wxWindow::FindFocus() == frame->Editor(); }));
}

void FrameTest::SetUp()
{
    frame = new dxEditorFrame(nullptr, wxID_ANY, "Corvane editor", wxDefaultPosition,
                              wxDefaultSize);
    wxTheApp->SetTopWindow(frame);
    frame->Show(true);
    Pump();
}

void FrameTest::TearDown()
{
    if (frame) {
        frame->Destroy();
        frame = nullptr;
        Pump();
    }
}

}  // namespace guitest

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
        chmod(runtime, 0700);

    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "cannot start wxWidgets (is there a display?)\n");
        return 2;
    }
    wxTheApp->CallOnInit();
    wxSetAssertHandler(FailOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // The toolkit's debug chatter (focus bookkeeping and the like) would bury real messages.
    wxLog::SetLogLevel(wxLOG_Info);

    UnexpectedDialogHook unexpectedDialogs;
    unexpectedDialogs.Register();
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog(60));
    ::testing::UnitTest::GetInstance()->listeners().Append(new StateHomePerTest);

    const int result = RUN_ALL_TESTS();

    unexpectedDialogs.Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
