#ifndef CORVANE_FILES_SETTINGS_FILE_H
#define CORVANE_FILES_SETTINGS_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/input_file.h"
#include "show/show_model.h"

// A settings file is the controller's memory image on disk, byte for byte.
inline constexpr char kSettingsFileName[] = "settings.cvn";
inline constexpr char kSettingsFileWildcard[] = "Corvane settings(*.cvn)|*.cvn";

// Reads the first kImageSize bytes of the file at path into image, with ReadInputFile's checks: a
// folder, pipe, socket or device is refused at once. False when the file cannot be opened or read
// or is shorter; image may then hold part of the file. *input, when given, tells how the read
// ended (InputResult::Read for a file that is only too short) and the file's size; its data is
// left empty. Logs nothing.
bool ReadImageFile(const std::string& path, uint8_t* image, InputFile* input = nullptr);

// The reason WriteFileSafely gives for a file the user may not write.
inline constexpr char kReadOnlyReason[] = "the file is read-only";

// Replaces the file at path with size bytes of data so that a failure at any point leaves the old
// file as it was: the data goes into a new file in the same folder, which is flushed to disk and
// then renamed over path. The new file keeps the permission bits (and, where allowed, the owner)
// of the file it replaces; a new file gets 0666 less the umask. A symbolic link at path is kept
// and the file it points to is replaced; a folder, device, pipe or socket at path is refused, and
// so is a file the user may not write (for root: one without any write permission bit), with
// kReadOnlyReason, although the folder would allow the rename. With PreviousVersion::Keep the file
// replaced is kept beside it as "<name>~", replacing the one kept by the save before; a backup
// that cannot be made does not stop the save. On failure the temporary file is removed and
// *error, when given, holds the reason.
enum class PreviousVersion { Keep, Drop };
bool WriteFileSafely(const std::string& path, const void* data, size_t size, std::string* error,
                     PreviousVersion previous = PreviousVersion::Keep);

// Keeps the regular file at path as "<path>~", replacing the one kept before, so that a save over
// the wrong file can be undone: a hard link under a temporary name renamed over the old backup, so
// that "<path>~" is always a whole file. Where links are refused (some file systems of USB sticks)
// the file is copied with CopyPreviousVersion. False when no backup could be made; the older
// backup is then as it was.
bool KeepPreviousVersion(const std::string& path);

// The same by copying the file (with its permission bits and, where allowed, its owner) to a
// temporary name and renaming that over "<path>~".
bool CopyPreviousVersion(const std::string& path);

// Encodes the show and writes it to path with WriteFileSafely. *pageLimit, when given, is 0 unless
// the show does not fit, in which case it holds the page limit, *error the message for the user,
// and no file is touched. *error holds the reason for any other failure.
bool SaveShowFile(const ShowRef& show, const std::string& path, std::string* error,
                  int* pageLimit);

// Reads the file at path and decodes it into the show. A file that cannot be read or is shorter
// than an image changes nothing and gives false; any image read gives true, whatever its version
// byte. *input, when given, tells how reading went, as ReadImageFile does.
bool LoadShowFile(ShowRef& show, const std::string& path, InputFile* input = nullptr);

#endif
