#ifndef CORVANE_FILES_IMAGE_ENCODING_H
#define CORVANE_FILES_IMAGE_ENCODING_H

#include <cstdint>
#include <string>
#include <vector>

#include "show/device_image.h"
#include "show/show_model.h"

// The one road from a show to the image that a save, an export to the controller, the tool's
// build and the recovery copy write: encode it, check that it fits, and say in words what it
// loses. Plain C++, no toolkit: whoever writes the image shows or prints the words.

// What the image is made for. It decides the words: the line that says what did not happen
// when the show does not fit, and the question that ends the list of what would be lost.
enum class ImagePurpose {
    Save,      // File > Save and Save As
    Export,    // Export to the controller
    Write,     // a show file written without asking (corvane-tool build)
    Check,     // an image made only to describe or compare the show
};

struct EncodedShow {
    std::vector<uint8_t> image;              // kImageSize bytes; the image when fits
    bool fits = false;
    ImagePages pages{};
    // When the show does not fit: the message, whose first line is TooManyStepsMessage.
    std::string tooBig;
    std::vector<LeftOutSteps> leftOut;       // steps the image leaves out, by memory
    std::vector<ChangedTime> changedTimes;   // FindChangedTimes: the times the image changes
    // When something would be lost (leftOut or changedTimes) and the purpose asks (Save,
    // Export): the question's caption ("Steps Left Out" when steps are left out, "Times
    // Changed" when only times change) and its text, which names all of it and ends in "Save
    // anyway?" or "Export anyway?". Both empty otherwise.
    std::string lossCaption;
    std::string lossQuestion;
};

// Encodes show for purpose. The image is complete when fits is true; when it is false nothing
// of it may be written. Left-out steps and changed times are found whether or not it fits.
EncodedShow EncodeShow(const ShowRef& show, ImagePurpose purpose);

// The message for a show that needs more step pages than the image has: TooManyStepsMessage,
// then what was not done for purpose, the pages the show needs and the image holds, and the
// memories with the most steps. Lines are joined by '\n'. For ImagePurpose::Check, where
// nothing was to be written, TooManyStepsMessage alone.
std::string TooBigMessage(const ShowRef& show, const ImagePages& pages, ImagePurpose purpose);

// One line per memory naming each changed time as it is and as it would be, for example
// "Memory 2: step 1's duration 2h00:00 becomes 1h49:13.2; step 3's fade 1.234s becomes 1.2s."
// Lines are joined by '\n'; the text is UTF-8.
std::string DescribeChangedTimes(const std::vector<ChangedTime>& list);

#endif
