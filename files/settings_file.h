#ifndef CORVANE_FILES_SETTINGS_FILE_H
#define CORVANE_FILES_SETTINGS_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "show/show_model.h"

// A settings file is the controller's memory image on disk, byte for byte.
inline constexpr char kSettingsFileName[] = "settings.cvn";
inline constexpr char kSettingsFileWildcard[] = "Corvane settings(*.cvn)|*.cvn";

// Reads the first kImageSize bytes of the file at path into image. False when the file cannot be
// opened or read or is shorter; image may then hold part of the file. Logs nothing.
bool ReadImageFile(const std::string& path, uint8_t* image);

// Replaces the file at path with size bytes of data so that a failure at any point leaves the old
// file as it was: the data goes into a new file in the same folder, which is flushed to disk and
// then renamed over path. The new file keeps the permission bits (and, where allowed, the owner)
// of the file it replaces; a new file gets 0666 less the umask. A symbolic link at path is kept
// and the file it points to is replaced; a folder, device, pipe or socket at path is refused. On
// failure the temporary file is removed and *error, when given, holds the reason.
bool WriteFileSafely(const std::string& path, const void* data, size_t size, std::string* error);

// Encodes the show and writes it to path with WriteFileSafely. *pageLimit, when given, is 0 unless
// the show does not fit, in which case it holds the page limit, *error the message for the user,
// and no file is touched. *error holds the reason for any other failure.
bool SaveShowFile(const ShowRef& show, const std::string& path, std::string* error,
                  int* pageLimit);

// Reads the file at path and decodes it into the show (resetting the editor's levels and flags
// when given). A file that cannot be read or is shorter than an image changes nothing and gives
// false; any image read gives true, whatever its version byte.
bool LoadShowFile(ShowRef& show, const std::string& path, uint8_t* editorLevels = nullptr,
                  uint8_t* editorFlags = nullptr);

#endif
