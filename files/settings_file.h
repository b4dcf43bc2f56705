#ifndef CORVANE_FILES_SETTINGS_FILE_H
#define CORVANE_FILES_SETTINGS_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/input_file.h"
#include "files/safe_file.h"
#include "show/show_model.h"

// A settings file is the controller's memory image on disk, byte for byte.
inline constexpr char kSettingsFileName[] = "settings.cvn";
inline constexpr char kSettingsFileWildcard[] = "Corvane settings(*.cvn)|*.cvn";

// path with ".cvn" added when its file name has no extension ("show", "show.", ".show"), so
// that a show saved under a name typed without one is still a file the Open dialog lists; any
// other path as it is.
std::string WithShowExtension(const std::string& path);

// A file's name without its folder and its extension: "club" for "/shows/club.cvn"; a name whose
// only dot starts it (".show") is kept whole.
std::string FileStem(const std::string& path);

// The name a show goes by in the title, in every question about it and in the names of files
// made from it: FileStem of its file, or "Untitled" for a show without a file.
std::string ShowName(const std::string& path);

// Reads the first kImageSize bytes of the file at path into image, with ReadInputFile's checks: a
// folder, pipe, socket or device is refused at once. False when the file cannot be opened or read
// or is shorter; image may then hold part of the file. *input, when given, tells how the read
// ended (InputResult::Read for a file that is only too short) and the file's size; its data is
// left empty. Logs nothing.
bool ReadImageFile(const std::string& path, uint8_t* image, InputFile* input = nullptr);

struct EncodedShow;

// Writes an encoded show's image to path with WriteFileSafely, as Save does once its questions
// are answered. A show that does not fit touches no file and gives its message in *error;
// *error holds the reason for any other failure.
bool WriteShowImage(const EncodedShow& encoded, const std::string& path, std::string* error);

// Encodes the show (EncodeShow for ImagePurpose::Write) and writes it with WriteShowImage,
// asking nothing: steps left out and changed times are the caller's to report. *pageLimit, when
// given, is 0 unless the show does not fit, in which case it holds the page limit.
bool SaveShowFile(const ShowRef& show, const std::string& path, std::string* error,
                  int* pageLimit);

// Why a file of size bytes whose first bytes are image (null when fewer than an image were read)
// is not a show file, as the message for the user: "\"PATH\" is not a show file: it is N bytes
// long, a show file is 65 536." or "... its layout byte is N."; empty for a show file: exactly
// kImageSize bytes with a version byte of either layout.
std::string NotAShowFileProblem(const std::string& path, uint64_t size, const uint8_t* image);

// Reads the file at path and decodes it into the show. A file that cannot be read or is not a
// show file (NotAShowFileProblem) changes nothing and gives false, with the message for the user
// in *error when given. *input, when given, tells how reading went, as ReadImageFile does.
bool LoadShowFile(ShowRef& show, const std::string& path, InputFile* input = nullptr,
                  std::string* error = nullptr);

#endif
