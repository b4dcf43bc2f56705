#ifndef CORVANE_FILES_FILE_IO_H
#define CORVANE_FILES_FILE_IO_H

#include <cstddef>

#include <sys/types.h>

// Whole-buffer reads and writes on open file descriptors. A call that a signal interrupts is
// made again, so callers see only real errors and the end of the file.

// Writes all size bytes of data at the file's position. 0 when done, otherwise the errno of the
// failed write (EIO for a write that took nothing).
int WriteFully(int fd, const void* data, size_t size);

// As WriteFully, at offset, leaving the file's position as it is.
int WriteFullyAt(int fd, const void* data, size_t size, off_t offset);

// Reads until size bytes are in data or the file ends. The number of bytes read (less than size
// only at the end of the file), or -1 with errno set when a read fails.
ssize_t ReadFully(int fd, void* data, size_t size);

#endif
