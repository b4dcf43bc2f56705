/*
 * Builds the list of view pages for a controller model from a fixed table. Each row gives runs of
 * numbered pages, which come first, and pages that are added only while the playback option is on.
 * Memories are 1-based in the table and 0-based in the resulting pages.
 */
#include "show/view_pages.h"

#include "show/device_options.h"

namespace {

// A run of pages: captions "<prefix> <number>" for memories first..last (1-based), numbered
// from firstNumber.
struct PageRun {
    const char* prefix;
    int firstMemory;
    int lastMemory;
    int firstNumber;
};

// A single page shown only with the playback option on.
struct PlaybackPage {
    const char* caption;
    int memory;  // 1-based
};

// Entries a row leaves out are zero-initialised, so a null prefix or caption marks an unused
// place.
struct ModelPages {
    ControllerModel model;
    PageRun runs[2];
    PlaybackPage playback[4];
};

constexpr PlaybackPage kUp{"Button Up", 13};
constexpr PlaybackPage kDown{"Button Down", 14};
constexpr PlaybackPage kOut{"Button Out", 15};
constexpr PlaybackPage kStore{"Button Store", 16};

const ModelPages kModels[] = {
    {ControllerModel::Pad, {{"Button", 1, 12, 1}}, {kUp, kDown, kOut, kStore}},
    {ControllerModel::Slide, {{"Fader", 1, 5, 1}}, {kUp, kDown, kStore}},
    {ControllerModel::PadSlide, {{"Button", 1, 6, 1}, {"Fader", 7, 9, 1}}, {kUp, kDown, kStore}},
    {ControllerModel::Rail, {{"Contact", 1, 12, 1}}, {}},
    {ControllerModel::FerroMini, {{"Button", 1, 20, 1}, {"Fader", 21, 30, 21}}, {}},
    {ControllerModel::Orbis, {{"Memory", 1, 30, 1}}, {}},
};

const ModelPages& PagesOf(ControllerModel model)
{
    // A model without a row gets the first one, so the Pad row must stay at the top.
    for (const ModelPages& pages : kModels)
        if (pages.model == model)
            return pages;
    return kModels[0];
}

}  // namespace

std::vector<ViewPage> ViewModePages(ControllerModel model, const DeviceSettings& settings)
{
    const ModelPages& pages = PagesOf(model);
    std::vector<ViewPage> list;
    // The prefix test matters for unused runs: their 0..0 range would otherwise run once and build
    // a string from null. For PadSlide, memory 7 becomes "Fader 1" with index 6.
    for (const PageRun& run : pages.runs)
        for (int memory = run.firstMemory; run.prefix && memory <= run.lastMemory; ++memory)
            list.push_back({std::string(run.prefix) + " " +
                                std::to_string(run.firstNumber + memory - run.firstMemory),
                            memory - 1});
    if (PlaybackOptionOn(settings))
        for (const PlaybackPage& page : pages.playback)
            if (page.caption)
                list.push_back({page.caption, page.memory - 1});
    return list;
}
