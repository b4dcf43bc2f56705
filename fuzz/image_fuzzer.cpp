// Decodes any 65536 bytes as a device image, encodes the show, decodes that image again and
// aborts when the second show differs from the first in anything the encoder keeps.

#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz/kept_steps.h"
#include "show/device_image.h"
#include "show/device_options.h"

namespace {

constexpr char kFuzzer[] = "image_fuzzer";

void ExpectSameSettings(const ShowData& first, const ShowData& second)
{
    for (const OptionDescription& option : kOptionTable)
        Expect(first.settings.*option.field == second.settings.*option.field, kFuzzer,
               option.name);
    for (int i = 0; i < kTableEntries; ++i) {
        Expect(first.settings.groups[i] == second.settings.groups[i], kFuzzer, "group", -1, i);
        Expect(first.settings.switchDelays[i] == second.settings.switchDelays[i], kFuzzer,
               "delay", -1, i);
    }
    Expect(first.settings.switchModes == second.settings.switchModes, kFuzzer,
           "switch mode word");
    Expect(std::memcmp(first.preheat, second.preheat, kChannels) == 0, kFuzzer, "preheat table");
    Expect(std::memcmp(first.mask16, second.mask16, kChannels) == 0, kFuzzer,
           "16-bit mask table");
    // Without mask present the mask is not written, and a decode leaves the bytes it had.
    if (first.settings.maskPresent)
        Expect(std::memcmp(first.mask, second.mask, kChannels) == 0, kFuzzer, "mask table");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Shows are large, so each is made once; the decoder resets them on every run.
    static ShowData* const first = new ShowData;
    static ShowData* const second = new ShowData;
    static std::vector<uint8_t> image(kImageSize);
    static std::vector<uint8_t> encoded(kImageSize);
    static std::vector<uint8_t> reencoded(kImageSize);

    // Shorter inputs are padded as an erased controller would be.
    std::fill(image.begin(), image.end(), 0xFF);
    std::memcpy(image.data(), data, std::min<size_t>(size, kImageSize));

    ShowRef firstRef = first->Ref();
    Expect(DecodeImage(firstRef, image.data()), kFuzzer, "decode result");
    const ImagePages pages = CountImagePages(firstRef);
    int pageLimit = 0;
    if (!EncodeImage(firstRef, encoded.data(), &pageLimit)) {
        Expect(pageLimit == pages.limit && pageLimit >= kMask16Page, kFuzzer, "page limit");
        Expect(pages.used > pageLimit, kFuzzer, "refused show");
        return 0;
    }
    Expect(pageLimit == 0 && pages.used <= pages.limit, kFuzzer, "accepted show");

    ShowRef secondRef = second->Ref();
    Expect(DecodeImage(secondRef, encoded.data()), kFuzzer, "decode result");
    ExpectSameSettings(*first, *second);
    ExpectKeptSteps(*first, *second, kFuzzer);

    Expect(EncodeImage(secondRef, reencoded.data()), kFuzzer, "encode result");
    Expect(encoded == reencoded, kFuzzer, "second image");
    return 0;
}
