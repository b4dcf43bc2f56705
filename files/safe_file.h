#ifndef CORVANE_FILES_SAFE_FILE_H
#define CORVANE_FILES_SAFE_FILE_H

#include <cstddef>
#include <string>

#include <sys/stat.h>

// Whether replacing a file keeps the version it replaces beside it as "<name>~".
enum class Backup { Keep, None };

// The reason given for a file the user may not write.
inline constexpr char kReadOnlyReason[] = "the file is read-only";

// A new version of the file at a path, written so that a failure or a cancel at any point leaves
// the old file byte for byte. The content goes into a temporary file in the target's folder,
// which Commit flushes to disk and renames over the target; the target itself is never opened
// for writing before the new content is complete.
//
// The target is the file at the end of any symbolic links (a dangling link gets its target
// created and is kept). Anything there but a regular file (a folder, named pipe, socket or
// device) is refused, and so are a missing folder, a path through something that is not a folder
// and a file the user may not write (for root: one without any write permission bit), each with a
// message that says which. The new file keeps the old one's permission bits, owner (where
// allowed), extended attributes and ACLs; a new file gets 0666 less the umask.
//
// Two targets are written in place instead, once the new content is complete in a temporary
// file: a file with more than one hard link, so that every name sees the new content, and a
// writable file in a folder the user may not write, which no rename could replace.
//
// With Backup::Keep the replaced file is kept once as "<name>~" (a backup that cannot be made
// does not stop the write; a file written in place in a folder the user may not write has none).
class SafeFile {
public:
    SafeFile() = default;
    // An open file not committed is abandoned.
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Checks the target and creates the file the new content goes to. False with *error (when
    // given) set when the target is refused or nothing can be created; a file already open is
    // refused too.
    bool Open(const std::string& path, Backup backup, std::string* error);

    bool IsOpen() const { return m_fd >= 0; }
    // Where the new content is written, from offset 0; -1 when no file is open.
    int Descriptor() const { return m_fd; }

    // Flushes the new content to disk. False with *error set when that fails; Commit flushes
    // too, so this only moves the wait for the disk to where the caller wants it.
    bool Flush(std::string* error);

    // Puts the new content in place of the old file. On failure the temporary file is removed,
    // the old file is as it was and *error, when given, holds the reason. The file is closed
    // either way.
    bool Commit(std::string* error);

    // Drops the new content: the temporary file is removed and the old file is as it was.
    void Abandon();

private:
    bool CommitInPlace(std::string* error);
    void CloseFile();

    int m_fd = -1;
    std::string m_target;
    std::string m_temp;  // empty for an unnamed temporary file
    bool m_inPlace = false;
    bool m_replacing = false;
    bool m_backup = false;
    bool m_flushed = false;
    struct stat m_old {};
};

// Replaces the file at path with size bytes of data through SafeFile.
bool WriteFileSafely(const std::string& path, const void* data, size_t size, std::string* error,
                     Backup backup = Backup::Keep);

// Whether the two paths name the same file, through any link; false when either is missing.
bool IsSameFile(const std::string& a, const std::string& b);

// The message for an output that would replace the input it is made from, naming both:
// "\"OUTPUT\" is \"INPUT\", the show it is made from"; empty when they are different files.
std::string OutputIsInputProblem(const std::string& output, const std::string& input);

// Keeps the regular file at path as "<path>~", replacing the one kept before, so that a save over
// the wrong file can be undone: a hard link under a temporary name renamed over the old backup, so
// that "<path>~" is always a whole file. Where links are refused (some file systems of USB sticks)
// the file is copied with CopyPreviousVersion. False when no backup could be made; the older
// backup is then as it was.
bool KeepPreviousVersion(const std::string& path);

// The same by copying the file (with its permission bits and, where allowed, its owner) to a
// temporary name and renaming that over "<path>~".
bool CopyPreviousVersion(const std::string& path);

#endif
