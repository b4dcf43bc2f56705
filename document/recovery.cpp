#include "document/recovery.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/input_file.h"
#include "files/rig_json.h"
#include "files/show_json.h"
#include "files/settings_file.h"
#include "show/device_image.h"

namespace {

constexpr char kFolderName[] = "corvane-editor";
constexpr int kMoveAttempts = 100;
constexpr char kCopySuffix[] = ".json";
constexpr char kImageSuffix[] = ".cvn";  // the copy as an image, as editors wrote it before
constexpr char kRigSuffix[] = ".rig";
constexpr char kInfoSuffix[] = ".info";
constexpr char kLockSuffix[] = ".lock";
constexpr char kInfoHeading[] = "Corvane editor recovery 1\n";
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kLockMode = 0600;
constexpr size_t kLongestInfo = 8192;
// A full show is about 7 MB of JSON; anything far longer is no copy this editor wrote.
constexpr size_t kLongestCopy = 64 << 20;
constexpr int kIdAttempts = 100;

std::string Reason(int err)
{
    return std::strerror(err);
}

// Makes folder and its missing parents with mode 0700; existing folders keep their mode.
bool MakeFolders(const std::string& folder, std::string* error)
{
    // The search starts at 1 to skip the leading slash. For "/a/b" the first part is "/a"; then
    // find gives npos, substr returns the whole path, and the loop ends after making it.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST) {
            *error = "cannot make " + part + ": " + Reason(errno);
            return false;
        }
        if (slash == std::string::npos)
            break;
    }
    // mkdir also gives EEXIST when a plain file has the name, so the result is checked to be a
    // folder.
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = folder + " is not a folder";
        return false;
    }
    return true;
}

// A token that makes an editor's id unique beside its pid, which a later process may reuse.
std::string Token()
{
    static uint64_t counter;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The nanoseconds fit in bits 0 to 29 and the seconds start at bit 30, so only two bits of the
    // seconds reach the eight digits. The counter makes two calls at the same clock reading
    // differ.
    uint64_t bits = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 30) ^
                    (++counter * 0x9E3779B97F4A7C15ull);
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 8; ++i, bits >>= 4)
        token += kHex[bits & 15];
    return token;
}

// Whether name is "<pid>-<hex token>", the shape of an editor's id.
bool IsId(const std::string& name)
{
    // "12-ab" passes; "-ab", "12-", "12-AB" and "1-2-3" do not, the last because a second dash is
    // no hex digit.
    const size_t dash = name.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool ok = i < dash ? (c >= '0' && c <= '9')
                                 : i == dash || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (!ok)
            return false;
    }
    return true;
}

// The ids of the files in folder, each with the names of its files.
std::map<std::string, std::vector<std::string>> FilesById(const std::string& folder)
{
    std::map<std::string, std::vector<std::string>> ids;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return ids;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const std::string id = name.substr(0, name.find('.'));
        if (id.size() < name.size() && IsId(id))
            ids[id].push_back(name);
    }
    closedir(dir);
    for (auto& entry : ids)
        std::sort(entry.second.begin(), entry.second.end());
    return ids;
}

// The info file: a heading, the time written and the show's path with its length, so that a path
// holding any byte reads back and a file cut short is told apart, then the stamp of that file
// when it has one; infos without a stamp end after the path, as those of earlier editors do.
std::string InfoText(const std::string& originalPath, const FileStamp& stamp, time_t savedAt)
{
    std::string text = std::string(kInfoHeading) + "saved " +
                       std::to_string(static_cast<long long>(savedAt)) + "\npath " +
                       std::to_string(originalPath.size()) + "\n" + originalPath + "\n";
    if (stamp.exists)
        text += "stamp " + StampText(stamp) + "\n";
    return text;
}

// Reads a number up to the end of its line at pos; false when there is none.
bool ReadNumber(const std::string& text, size_t& pos, long long* number)
{
    // Eighteen digits fit in a long long, so the sum below cannot overflow. pos moves only on
    // success.
    const size_t end = text.find('\n', pos);
    if (end == std::string::npos || end == pos || end - pos > 18)
        return false;
    long long value = 0;
    for (size_t i = pos; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    *number = value;
    pos = end + 1;
    return true;
}

bool ParseInfo(const std::string& text, LeftBehindShow* show)
{
    const std::string heading = kInfoHeading;
    size_t pos = heading.size();
    long long saved = 0;
    long long length = 0;
    if (text.compare(0, pos, heading) != 0 || text.compare(pos, 6, "saved ") != 0 ||
        !ReadNumber(text, pos += 6, &saved) || text.compare(pos, 5, "path ") != 0 ||
        !ReadNumber(text, pos += 5, &length) ||
        text.size() < pos + static_cast<size_t>(length) + 1 ||
        text[pos + static_cast<size_t>(length)] != '\n')
        return false;
    show->originalPath = text.substr(pos, static_cast<size_t>(length));
    pos += static_cast<size_t>(length) + 1;
    show->originalStamp = FileStamp();
    if (pos != text.size()) {
        const std::string stampLine = "stamp ";
        if (text.compare(pos, stampLine.size(), stampLine) != 0 || text.back() != '\n' ||
            text.find('\n', pos) != text.size() - 1 ||
            !StampFromText(text.substr(pos + stampLine.size(),
                                       text.size() - 1 - pos - stampLine.size()),
                           &show->originalStamp))
            return false;
    }
    show->savedAt = static_cast<time_t>(saved);
    return true;
}

// A whole image as the store wrote it before: exactly kImageSize bytes in the current layout.
bool ReadImage(const std::string& path, InputFile* input)
{
    *input = ReadInputFile(path, kImageSize, InputLimit::WholeFile);
    // The size is tested first, so a short or empty file is refused before its version byte is
    // read.
    return input->result == InputResult::Read && input->data.size() == kImageSize &&
           static_cast<uint8_t>(input->data[kVersionOffset]) == kImageVersionCurrent;
}

// Reads the copy in folder under id into show: the JSON copy, or where there is none the image
// of the older form. False with the reason in *error when neither can be read.
bool ReadCopy(const std::string& folder, const std::string& id, ShowData& show,
              std::string* error)
{
    const std::string copyPath = folder + '/' + id + kCopySuffix;
    const InputFile copy = ReadInputFile(copyPath, kLongestCopy, InputLimit::WholeFile);
    if (copy.result == InputResult::Read)
        return ParseShowJson(copy.data, show, error, ShowJsonMode::Lenient);
    InputFile image;
    if (copy.result == InputResult::CannotOpen && copy.error == ENOENT &&
        ReadImage(folder + '/' + id + kImageSuffix, &image)) {
        ShowRef ref = show.Ref();
        return DecodeImage(ref, reinterpret_cast<const uint8_t*>(image.data.data()));
    }
    *error = copy.result == InputResult::CannotOpen && copy.error == ENOENT
                 ? (image.result == InputResult::Read ? "it is not a whole show file"
                                                      : InputProblem(image, kImageSize))
                 : InputProblem(copy, kLongestCopy);
    return false;
}

// The path of a copy's files: the copy, or the image of the older form where there is no copy.
std::string CopyPath(const std::string& folder, const std::string& id)
{
    const std::string copy = folder + '/' + id + kCopySuffix;
    struct stat info;
    return stat(copy.c_str(), &info) == 0 ? copy : folder + '/' + id + kImageSuffix;
}

// Copies every field and slot of from into to.
void CopyShow(const ShowData& from, ShowRef& to)
{
    *to.settings = from.settings;
    std::memcpy(to.preheat, from.preheat, kChannels);
    std::memcpy(to.mask, from.mask, kChannels);
    std::memcpy(to.mask16, from.mask16, kChannels);
    for (int m = 0; m < kMemories; ++m)
        for (int j = 0; j < kSlots; ++j) {
            const CueStep& slot = from.memories[m].Slot(j);
            if (from.memories[m].IsUsed(j))
                to.memories[m]->SetStep(j, slot.fadeTime, slot.duration, slot.levels);
            else
                to.memories[m]->ClearStep(j);
        }
}

// Takes the lock of the editor id when that editor is gone: the open lock file, or -2 when the
// editor left no lock file. -1 while the editor runs.
int LockOfEndedEditor(const std::string& lockPath)
{
    // A failure other than a missing file counts as a running editor, so files whose state is
    // unknown are left alone.
    const int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? -2 : -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool IsLockFile(const std::string& name)
{
    const size_t length = sizeof kLockSuffix - 1;
    return name.size() >= length && name.compare(name.size() - length, length, kLockSuffix) == 0;
}

void RemoveFiles(const std::string& folder, const std::vector<std::string>& names)
{
    // The lock file goes last, so that the files are never seen without their lock.
    for (const std::string& name : names)
        if (!IsLockFile(name))
            unlink((folder + '/' + name).c_str());
    for (const std::string& name : names)
        unlink((folder + '/' + name).c_str());
}

// Moves the file folder/name into the folder damaged under a name no file there has; false
// when it stays where it is.
bool MoveInto(const std::string& folder, const std::string& damaged, const std::string& name,
              std::string* movedTo)
{
    const std::string from = folder + '/' + name;
    for (int attempt = 0; attempt < kMoveAttempts; ++attempt) {
        const std::string to =
            damaged + '/' + name + (attempt == 0 ? "" : "." + std::to_string(attempt));
        // A link never replaces a file already there, as a rename would.
        if (link(from.c_str(), to.c_str()) == 0) {
            unlink(from.c_str());
            *movedTo = to;
            return true;
        }
        if (errno == EEXIST)
            continue;
        // A file system without hard links: a rename, once nothing has the name.
        struct stat there;
        if (lstat(to.c_str(), &there) == 0)
            continue;
        if (rename(from.c_str(), to.c_str()) == 0) {
            *movedTo = to;
            return true;
        }
        return false;
    }
    return false;
}

// Moves the files of an ended editor that cannot be read into the folder for damaged files,
// where no start looks, and removes its lock file. A file that cannot be moved stays.
void MoveAside(const std::string& folder, const std::vector<std::string>& names,
               std::vector<std::string>* movedAside)
{
    const std::string damaged = folder + '/' + kDamagedFolderName;
    std::string error;
    // An editor that left only its lock file has nothing to keep.
    const bool haveFolder = std::all_of(names.begin(), names.end(), IsLockFile) ||
                            MakeFolders(damaged, &error);
    for (const std::string& name : names) {
        std::string movedTo;
        if (!IsLockFile(name) && haveFolder && MoveInto(folder, damaged, name, &movedTo) &&
            movedAside)
            movedAside->push_back(movedTo);
    }
    for (const std::string& name : names)
        if (IsLockFile(name))
            unlink((folder + '/' + name).c_str());
}

time_t ModificationTime(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
}

std::string PathIn(const std::string& folder, const std::string& id, const char* suffix)
{
    return folder + '/' + id + suffix;
}

// The base of an XDG folder: the variable's value when it is an absolute path, else the home
// folder's fallback below it. Empty when no home folder is known.
std::string XdgBase(const char* variable, const char* belowHome)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] == '/' ? home : "";
    if (base.empty()) {
        const passwd* user = getpwuid(getuid());
        if (!user || !user->pw_dir || user->pw_dir[0] != '/')
            return std::string();
        base = user->pw_dir;
    }
    return base + '/' + belowHome;
}

// The lock is taken on a file under a name no other editor looks at and only then linked to its
// own name, so that the lock file of a running editor is never seen unlocked.
bool TakeLock(const std::string& folder, std::string* id, int* lockFd, std::string* error)
{
    const std::string pid = std::to_string(getpid());
    for (int attempt = 0; attempt < kIdAttempts; ++attempt) {
        const std::string candidate = pid + '-' + Token();
        const std::string fresh = folder + "/new-" + candidate;
        const int fd = open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kLockMode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0 || flock(fd, LOCK_EX) != 0) {
            *error = "cannot make a lock file in " + folder + ": " + Reason(errno);
            if (fd >= 0)
                close(fd);
            return false;
        }
        const bool linked = link(fresh.c_str(), PathIn(folder, candidate, kLockSuffix).c_str()) == 0;
        const int err = errno;
        unlink(fresh.c_str());
        if (linked) {
            *id = candidate;
            *lockFd = fd;
            return true;
        }
        close(fd);
        if (err != EEXIST) {
            *error = "cannot make a lock file in " + folder + ": " + Reason(err);
            return false;
        }
    }
    *error = "cannot make a lock file in " + folder + ": " + Reason(EEXIST);
    return false;
}

// A handler may interrupt the program at any point; this type is written in one piece, and
// volatile makes each read fetch the current value.
volatile sig_atomic_t g_termination = 0;

void NoteTermination(int signal)
{
    g_termination = signal;
}

}  // namespace

std::vector<std::string> RecoveryFolders()
{
    const std::string state = XdgBase("XDG_STATE_HOME", ".local/state");
    const std::string cache = XdgBase("XDG_CACHE_HOME", ".cache");
    if (state.empty() || cache.empty())
        return {};
    return {state + '/' + kFolderName, cache + '/' + kFolderName};
}

RecoverySchedule::Action RecoverySchedule::Next(uint64_t revision, bool modified,
                                                Clock::time_point now) const
{
    if (!modified)
        return m_fileExists ? Action::Remove : Action::Nothing;
    if (m_fileExists && m_writtenRevision == revision)
        return Action::Nothing;
    // After a write at 0 s and changes at 3 s and 7 s, the first call at 10 s or later returns
    // Write, and one write covers both changes.
    if (m_lastAttempt && now - *m_lastAttempt < kInterval)
        return Action::Nothing;
    return Action::Write;
}

void RecoverySchedule::Written(uint64_t revision, Clock::time_point now)
{
    m_fileExists = true;
    m_writtenRevision = revision;
    m_lastAttempt = now;
}

void RecoverySchedule::WriteFailed(Clock::time_point now)
{
    // The other fields stay as they are: a file from an earlier write may still exist and has to
    // be removed once the show is unmodified.
    m_lastAttempt = now;
}

void RecoverySchedule::Removed()
{
    m_fileExists = false;
    // Without a last attempt, the next change is written at once instead of waiting out kInterval.
    m_lastAttempt.reset();
}

RecoveryStore::RecoveryStore(std::vector<std::string> folders)
{
    for (std::string& folder : folders)
        if (std::none_of(m_places.begin(), m_places.end(),
                         [&](const Place& place) { return place.folder == folder; }))
            m_places.push_back({std::move(folder), {}, {}, -1});
    if (m_places.empty())
        m_places.push_back({});
    Open(m_places.front(), &m_places.front().openError);
}

RecoveryStore::~RecoveryStore()
{
    Finish();
    for (const Place& place : m_places)
        if (place.lockFd >= 0) {
            unlink(PathIn(place.folder, place.id, kLockSuffix).c_str());
            close(place.lockFd);
        }
}

const std::string& RecoveryStore::Folder() const
{
    return m_places[m_current].folder;
}

const std::string& RecoveryStore::Id() const
{
    return m_places[m_current].id;
}

bool RecoveryStore::Open(Place& place, std::string* error)
{
    // The folder or the lock file may have been removed under the running editor (a tidy-up of
    // the home folder): without its lock file, its files would look left behind. They go, and
    // the editor starts again under a new id.
    struct stat lock;
    if (place.lockFd >= 0 && fstat(place.lockFd, &lock) == 0 && lock.st_nlink == 0) {
        RemoveFrom(place);
        close(place.lockFd);
        place.lockFd = -1;
        place.id.clear();
    }
    if (place.lockFd >= 0)
        return true;
    if (place.folder.empty()) {
        *error = "no home folder is known";
        return false;
    }
    return MakeFolders(place.folder, error) &&
           TakeLock(place.folder, &place.id, &place.lockFd, error);
}

bool RecoveryStore::WriteIn(Place& place,
                            const std::vector<std::pair<const char*, std::string>>& files,
                            const std::vector<const char*>& stale, const std::string& info,
                            std::string* error)
{
    if (!Open(place, error))
        return false;
    for (const auto& [suffix, content] : files)
        if (!WriteFileSafely(PathIn(place.folder, place.id, suffix), content.data(),
                             content.size(), error, Backup::None))
            return false;
    for (const char* suffix : stale)
        unlink(PathIn(place.folder, place.id, suffix).c_str());
    return WriteFileSafely(PathIn(place.folder, place.id, kInfoSuffix), info.data(), info.size(),
                           error, Backup::None);
}

bool RecoveryStore::Write(const ShowRef& show, const Rig& rig, const std::string& originalPath,
                          time_t savedAt, std::string* error)
{
    Finish();
    return WriteNow(show, rig, InfoText(originalPath, m_originalStamp, savedAt), error);
}

bool RecoveryStore::WriteNow(const ShowRef& show, const Rig& rig, const std::string& info,
                             std::string* error)
{
    // The files of one copy, written in this order before the info; a file for each further
    // part of the document joins this list. The older form's image goes once a copy stands
    // beside the info (it is never newer), and so does the rig of an earlier copy when the rig
    // is now empty.
    std::vector<std::pair<const char*, std::string>> files = {
        {kCopySuffix, ShowToJson(show).dump()},
    };
    std::vector<const char*> stale = {kImageSuffix};
    if (rig.empty())
        stale.push_back(kRigSuffix);
    else
        files.emplace_back(kRigSuffix, RigFileText(rig));
    std::string reasons;
    for (size_t i = 0; i < m_places.size(); ++i) {
        std::string reason;
        if (WriteIn(m_places[i], files, stale, info, &reason)) {
            // One copy at a time: an older one in another folder would be offered beside it.
            for (size_t j = 0; j < m_places.size(); ++j)
                if (j != i)
                    RemoveFrom(m_places[j]);
            m_current = i;
            return true;
        }
        if (m_places.size() > 1 && reason.find(m_places[i].folder) == std::string::npos)
            reason = m_places[i].folder + ": " + reason;
        reasons += (reasons.empty() ? "" : "; ") + reason;
    }
    if (error)
        *error = reasons;
    return false;
}

void RecoveryStore::RemoveFrom(const Place& place) const
{
    if (place.id.empty())
        return;
    unlink(PathIn(place.folder, place.id, kCopySuffix).c_str());
    unlink(PathIn(place.folder, place.id, kImageSuffix).c_str());
    unlink(PathIn(place.folder, place.id, kRigSuffix).c_str());
    unlink(PathIn(place.folder, place.id, kInfoSuffix).c_str());
}

void RecoveryStore::Remove()
{
    Finish();
    m_schedule.Removed();
    for (const Place& place : m_places)
        RemoveFrom(place);
}

RecoveryStore::Done RecoveryStore::Tick(const ShowData& show, const Rig& rig,
                                        const std::string& originalPath, uint64_t revision, bool modified,
                                        RecoverySchedule::Clock::time_point now,
                                        std::string* error)
{
    if (m_writing.valid())
        return m_writing.wait_for(std::chrono::seconds(0)) == std::future_status::ready
                   ? Collect(error)
                   : Done::Nothing;
    switch (m_schedule.Next(revision, modified, now)) {
    case RecoverySchedule::Action::Nothing:
        return Done::Nothing;
    case RecoverySchedule::Action::Remove:
        Remove();
        return Done::Removed;
    case RecoverySchedule::Action::Write:
        break;
    }
    // Everything the writer needs is taken here, on the tick's thread.
    auto snapshot = std::make_unique<ShowData>(show);
    std::string info = InfoText(originalPath, m_originalStamp, std::time(nullptr));
    m_writing = std::async(std::launch::async, [this, snapshot = std::move(snapshot), rig,
                                                info = std::move(info), revision, now] {
        WriteOutcome outcome;
        outcome.revision = revision;
        outcome.startedAt = now;
        outcome.written = WriteNow(snapshot->Ref(), rig, info, &outcome.error);
        return outcome;
    });
    return Done::Started;
}

RecoveryStore::Done RecoveryStore::Finish(std::string* error)
{
    return m_writing.valid() ? Collect(error) : Done::Nothing;
}

RecoveryStore::Done RecoveryStore::Collect(std::string* error)
{
    const WriteOutcome outcome = m_writing.get();
    if (outcome.written) {
        m_schedule.Written(outcome.revision, outcome.startedAt);
        return Done::Written;
    }
    m_schedule.WriteFailed(outcome.startedAt);
    if (error)
        *error = outcome.error;
    return Done::WriteFailed;
}

bool RecoveryStore::IsOwnId(const std::string& folder, const std::string& id) const
{
    return std::any_of(m_places.begin(), m_places.end(), [&](const Place& place) {
        return place.folder == folder && place.id == id;
    });
}

std::vector<LeftBehindShow> RecoveryStore::FindLeftBehind(std::vector<std::string>* movedAside) const
{
    std::vector<LeftBehindShow> found;
    for (const Place& place : m_places) {
        if (place.folder.empty())
            continue;
        for (const auto& [id, names] : FilesById(place.folder)) {
            if (IsOwnId(place.folder, id))
                continue;
            const int lock = LockOfEndedEditor(PathIn(place.folder, id, kLockSuffix));
            if (lock == -1)
                continue;
            LeftBehindShow show;
            show.folder = place.folder;
            show.id = id;
            auto copy = std::make_unique<ShowData>();
            std::string unreadable;
            if (ReadCopy(place.folder, id, *copy, &unreadable)) {
                const InputFile info = ReadInputFile(PathIn(place.folder, id, kInfoSuffix),
                                                     kLongestInfo, InputLimit::WholeFile);
                // The show itself is whole: only where it came from is lost, and its file's
                // time stands for when it was written.
                if (info.result != InputResult::Read || !ParseInfo(info.data, &show)) {
                    show.pathKnown = false;
                    show.savedAt = ModificationTime(CopyPath(place.folder, id));
                }
                found.push_back(show);
            } else {
                MoveAside(place.folder, names, movedAside);
            }
            if (lock >= 0)
                close(lock);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const LeftBehindShow& a, const LeftBehindShow& b) {
        return a.savedAt > b.savedAt;
    });
    return found;
}

bool RecoveryStore::Load(const LeftBehindShow& left, ShowRef& show, Rig* rig, std::string* error,
                         std::string* rigProblem) const
{
    auto copy = std::make_unique<ShowData>();
    std::string reason = "it is not a recovery file";
    if (!IsId(left.id) || !ReadCopy(left.folder, left.id, *copy, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    CopyShow(*copy, show);
    if (rigProblem)
        rigProblem->clear();
    if (rig) {
        // The show matters most: a rig that cannot be read leaves it with an empty rig.
        std::string problem;
        if (ReadRigFile(PathIn(left.folder, left.id, kRigSuffix), rig, &problem) ==
                RigFileRead::Refused &&
            rigProblem)
            *rigProblem = problem;
    }
    return true;
}

void RecoveryStore::Discard(const LeftBehindShow& left) const
{
    if (!IsId(left.id) || IsOwnId(left.folder, left.id))
        return;
    const int lock = LockOfEndedEditor(PathIn(left.folder, left.id, kLockSuffix));
    if (lock == -1)
        return;
    const auto ids = FilesById(left.folder);
    const auto files = ids.find(left.id);
    if (files != ids.end())
        RemoveFiles(left.folder, files->second);
    if (lock >= 0)
        close(lock);
}

bool InstallTerminationHandlers()
{
    struct sigaction action {};
    action.sa_handler = NoteTermination;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets many interrupted system calls resume instead of failing with EINTR.
    // SA_RESETHAND restores the default action on the first signal, separately for SIGTERM and
    // SIGHUP.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGHUP, &action, nullptr) == 0;
}

int TerminationRequested()
{
    return g_termination;
}
