#ifndef CORVANE_DOCUMENT_RECOVERY_H
#define CORVANE_DOCUMENT_RECOVERY_H

#include <chrono>
#include <cstdint>
#include <ctime>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/file_stamp.h"
#include "show/rig.h"
#include "show/show_model.h"

// Keeps a changed show on disk while the editor runs, so that a crash, a kill or the end of the
// session loses at most a few seconds of work, and finds what editors that ended that way left
// behind. Plain C++ and POSIX: no toolkit.
//
// Each running editor owns the files "<id>.json" (the whole document in the lenient JSON show
// form: every slot, gaps included, and every time the document holds, which an image could
// not), "<id>.rig" (the rig as a rig file, when the rig is not empty; a copy without one is a
// show without a rig), "<id>.info" (the show's own path and the time it was written) and
// "<id>.lock" in a
// recovery folder, where id is "<pid>-<token>". A copy of the older form, "<id>.cvn" (the show
// file a save writes), is still read. The editor holds an flock on its lock file for its whole
// life; the kernel drops it when the process ends, however it ends, so files whose lock can be
// taken were left by an editor that is gone, even when its pid has since been reused.
//
// There are two recovery folders: the copy goes to the first where it can be written, so that a
// state folder that cannot be written (a file in its place, a full disk) still leaves a copy,
// and the files of editors that are gone are looked for in both. Files that cannot be read are
// never deleted: they are moved into the folder "damaged" beside them.

// The recovery folders in the order they are tried: "$XDG_STATE_HOME/corvane-editor", then
// "$XDG_CACHE_HOME/corvane-editor"; each variable that is unset, empty or not an absolute path
// stands for "~/.local/state" and "~/.cache". Empty when no home folder is known.
std::vector<std::string> RecoveryFolders();

// The folder beside the recovery files that holds those that could not be read.
inline constexpr char kDamagedFolderName[] = "damaged";

// The file an editor that is no longer running left behind.
struct LeftBehindShow {
    std::string folder;        // the recovery folder that holds it
    std::string id;            // the editor's id, which names its files
    std::string originalPath;  // the show's own file, empty for an untitled show
    bool pathKnown = true;     // false when the info beside the show was missing or damaged
    time_t savedAt = 0;        // when the recovery file was written (its file's time when the
                               // info is missing or damaged)
    FileStamp originalStamp;   // the show's own file as the editor last loaded or saved it
};

// When the recovery file must be written or removed, as the window's tick sees the show. Pure
// logic on an injected clock, so it is tested without waiting.
class RecoverySchedule {
public:
    using Clock = std::chrono::steady_clock;
    // A change is on disk at most this long after it was made.
    static constexpr std::chrono::seconds kInterval{10};

    enum class Action { Nothing, Write, Remove };

    // What the recovery file needs now. A modified show whose revision is not on disk is written
    // at once when the last attempt lies kInterval or more back (or there was none since the
    // file was last removed), else once that much time has passed: a burst of changes costs one
    // write per kInterval. A show that is not modified (saved, loaded, new, or undone back to
    // the saved revision) needs no file: one that exists is removed.
    Action Next(uint64_t revision, bool modified, Clock::time_point now) const;

    // Records the outcome of the action Next asked for.
    void Written(uint64_t revision, Clock::time_point now);
    void WriteFailed(Clock::time_point now);  // tried again kInterval later
    void Removed();

private:
    bool m_fileExists = false;
    uint64_t m_writtenRevision = 0;
    std::optional<Clock::time_point> m_lastAttempt;
};

// The recovery files of one running editor, and those that editors no longer running left.
class RecoveryStore {
public:
    // Opens the store on folders, tried in that order (each made with mode 0700, and its missing
    // parents, when first written), and takes this editor's lock in the first. A folder that
    // cannot be opened is tried again at each write; when none can be written, Write says why.
    explicit RecoveryStore(std::vector<std::string> folders = RecoveryFolders());
    explicit RecoveryStore(const std::string& folder)
        : RecoveryStore(std::vector<std::string>{folder})
    {
    }
    ~RecoveryStore();  // drops the lock files; the recovery files stay unless removed
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    // The folder that holds this editor's recovery files (the one written last, else the
    // first), and this editor's id in it; the id is empty when that folder could not be opened.
    // Not while a write is in flight (Finish first).
    const std::string& Folder() const;
    const std::string& Id() const;

    // Writes the show as its copy, then its original path (empty for an untitled show) and
    // savedAt beside it, each with the safe writer and without keeping a previous version, into
    // the first folder where that succeeds; the files this editor wrote into the other folders
    // go then. On failure everywhere (a full disk, a folder that cannot be made) *error, when
    // given, holds the reasons, each naming its folder; no temporary is left and every file is
    // whole: the ones written before, or the new copy beside the info written before when only
    // the info failed. The show is only read. Waits for a write the tick started, then writes
    // on the calling thread.
    bool Write(const ShowRef& show, const Rig& rig, const std::string& originalPath,
               time_t savedAt, std::string* error = nullptr);
    // The same for a show without a rig.
    bool Write(const ShowRef& show, const std::string& originalPath, time_t savedAt,
               std::string* error = nullptr)
    {
        return Write(show, Rig{}, originalPath, savedAt, error);
    }

    // The state of the show's own file when the editor last loaded or saved it, written beside
    // the path from the next write on, so that a recovered show's save still sees whether
    // another program wrote the file since (ShowDocument::DiskStamp).
    void SetOriginalStamp(const FileStamp& stamp) { m_originalStamp = stamp; }

    // Removes this editor's recovery files and tells the schedule, once a write in flight has
    // ended. Call it when the show is saved, loaded or new, and when it is closed with
    // "Don't Save".
    void Remove();

    // Call from the window's tick with the show, its rig, its revision and modified flag. When
    // the schedule asks for a write, the show and the rig are copied here (a snapshot, well under a millisecond) and
    // written on a thread of its own, so that the window never waits for the encoding and the
    // disk; a later tick collects the outcome (Written, or WriteFailed with the reason in
    // *error) and starts nothing else in that tick. savedAt is the wall clock at the snapshot.
    // While a write is in flight the other members (but Finish, Write and Remove, which wait
    // for it) must not be called.
    enum class Done { Nothing, Started, Written, WriteFailed, Removed };
    Done Tick(const ShowData& show, const Rig& rig, const std::string& originalPath,
              uint64_t revision,
              bool modified, RecoverySchedule::Clock::time_point now,
              std::string* error = nullptr);

    // Waits for the write the tick started, if any, and gives its outcome as Tick would have
    // (Nothing when none was in flight).
    Done Finish(std::string* error = nullptr);
    // Whether a write the tick started has not been collected yet.
    bool Writing() const { return m_writing.valid(); }

    // The shows that editors no longer running left in any of the folders, newest first. Never
    // this editor's own nor those of any editor still running. A show whose info is missing or
    // damaged is offered with pathKnown false and its file's time. The files of a show that
    // cannot be read (damaged, cut short, only partly written) are moved into the folder
    // "damaged" beside them, whose paths *movedAside, when given, receives; the lock files of
    // editors that left no show are removed.
    std::vector<LeftBehindShow> FindLeftBehind(std::vector<std::string>* movedAside = nullptr) const;

    // Loads a show that FindLeftBehind offered into show, and its rig into *rig when given (empty
    // for a copy without one). False, with the show and the rig untouched and the reason in
    // *error, when its copy is gone or can no longer be read. A rig file beside the copy that
    // cannot be read leaves the rig empty and its reason in *rigProblem (else emptied): the show
    // is recovered all the same.
    bool Load(const LeftBehindShow& left, ShowRef& show, std::string* error = nullptr) const
    {
        return Load(left, show, nullptr, error, nullptr);
    }
    bool Load(const LeftBehindShow& left, ShowRef& show, Rig* rig, std::string* error,
              std::string* rigProblem) const;

    // Removes the files of a show that FindLeftBehind offered, unless its editor is running.
    void Discard(const LeftBehindShow& left) const;

private:
    // One recovery folder and this editor's lock in it.
    struct Place {
        std::string folder;
        std::string id;
        std::string openError;
        int lockFd = -1;
    };

    // Opens place when it is not open (again after its lock file was removed); false with the
    // reason in *error when it cannot be.
    bool Open(Place& place, std::string* error);
    // Writes the copy's files, removes the stale ones (suffixes), then writes the info, into
    // place.
    bool WriteIn(Place& place, const std::vector<std::pair<const char*, std::string>>& files,
                 const std::vector<const char*>& stale, const std::string& info,
                 std::string* error);
    // Write without waiting: on the thread that calls it, the tick's own or the writer's.
    bool WriteNow(const ShowRef& show, const Rig& rig, const std::string& info,
                  std::string* error);
    void RemoveFrom(const Place& place) const;
    bool IsOwnId(const std::string& folder, const std::string& id) const;

    // What the writer's thread hands back to the tick.
    struct WriteOutcome {
        bool written = false;
        std::string error;
        uint64_t revision = 0;
        RecoverySchedule::Clock::time_point startedAt;
    };
    Done Collect(std::string* error);

    std::vector<Place> m_places;
    size_t m_current = 0;  // the place written last
    FileStamp m_originalStamp;
    RecoverySchedule m_schedule;
    std::future<WriteOutcome> m_writing;
};

// Ending the editor from outside. The handlers only note the signal; the window's tick asks for
// it, writes the recovery file at once and closes. Each handler is reset to the default once it
// has run, so a second signal of the same kind ends an editor that cannot close.

// Installs the handlers for SIGTERM and SIGHUP. False when sigaction refuses.
bool InstallTerminationHandlers();

// The signal that asked the editor to end (SIGTERM or SIGHUP), or 0 when none came.
int TerminationRequested();

#endif
