/*
 * Chooses on each tick between the editor's levels and those of a memory or chase being played,
 * hands the chosen frame to an OLA link, and gathers what a display must update. Sending and
 * listening use separate links, each existing only while that direction is on, and the two are
 * kept off the same universe. Tick moves playback forward and drops a link that has gone; TakeView
 * then reports what changed since the previous view and clears it.
 */
#include "device/playback.h"

#include <cstring>

#include "show/device_image.h"

const char kOlaNotResponding[] = "OLA not responding";
const char kOlaNotListening[] =
    "OLA is not running (olad): start it, then choose Listen to OLA again";

// The shown caption starts as the one for no preview, so the first view reports a caption change
// only if something is playing.
Playback::Playback(PreviewClock clock)
    : m_clock(std::move(clock)), m_shownCaption(DeviceDmxCaption(nullptr))
{
}

Playback::~Playback() = default;

bool Playback::Play(const StepMemory& memory, int memoryIndex, int startSlot)
{
    // Stopping comes before the check, so an empty memory still ends whatever was playing.
    Stop();
    if (IsEmptyMemory(memory))
        return false;
    m_preview = std::make_unique<MemoryPreview>(memory, memoryIndex, startSlot, m_clock);
    m_memoryIndex = memoryIndex;
    m_paneShowsPreview = true;
    m_paneShowsOwn = false;
    return true;
}

bool Playback::PlayChase(const StepMemory& steps)
{
    Stop();
    if (IsEmptyMemory(steps))
        return false;
    // The steps are copied because Tick builds a new preview from them each time the chase ends;
    // slots without levels are not set in the copy.
    m_chase = std::make_unique<StepSlots>();
    for (int j = 0; j < kSlots; ++j)
        if (const uint8_t* levels = steps.GetLevels(j))
            m_chase->SetStep(j, steps.GetFadeTime(j), steps.GetDuration(j), levels);
    m_preview = std::make_unique<MemoryPreview>(*m_chase, kChasePreview, 0, m_clock);
    m_memoryIndex = kChasePreview;
    m_paneShowsPreview = true;
    m_paneShowsOwn = false;
    return true;
}

void Playback::Stop()
{
    m_chase.reset();
    // With nothing playing the pane flags stay as they are, so a needless Stop does not make the
    // pane switch back.
    if (!m_preview)
        return;
    m_preview.reset();
    m_paneShowsPreview = false;
    m_paneShowsOwn = true;
}

void Playback::Go()
{
    if (m_preview)
        m_preview->Go();
}

// True means refused: the message is set and the callers return before changing anything. Sending
// to 1 and listening to 2, a request to listen to 1 leaves 2 in force.
bool Playback::RefuseLoop(int sent, int listened)
{
    if (sent != listened)
        return false;
    m_message = "Listening to OLA universe " + std::to_string(listened) +
                " while sending to it would send the editor's levels back to the editor: choose "
                "another universe for one of them";
    return true;
}

bool Playback::SetOlaUniverse(int universe)
{
    // Equal universes are accepted while either link is off; switching on the second one makes the
    // check then.
    if (m_link && m_input && RefuseLoop(universe, m_olaInputUniverse))
        return false;
    m_olaUniverse = universe;
    return true;
}

bool Playback::SetSendingToOla(bool on)
{
    if (!on) {
        m_link.reset();
        return true;
    }
    if (m_link)
        return true;
    if (m_input && RefuseLoop(m_olaUniverse, m_olaInputUniverse))
        return false;
    m_link = std::make_unique<OlaLink>(m_olaPort);
    // A new link has been given no frame, so the next tick must send even if the levels equal the
    // last ones handed over.
    m_handed = false;
    return true;
}

bool Playback::SetOlaInputUniverse(int universe)
{
    if (m_link && m_input && RefuseLoop(m_olaUniverse, universe))
        return false;
    const bool changed = universe != m_olaInputUniverse;
    m_olaInputUniverse = universe;
    if (m_input && changed) {
        // A link listens to one universe for its whole life and ignores a later Listen, so a
        // change needs a new link.
        m_input.reset();
        Listen();
    }
    return true;
}

bool Playback::SetListeningToOla(bool on)
{
    if (!on) {
        m_input.reset();
        return true;
    }
    if (m_input)
        return true;
    if (m_link && RefuseLoop(m_olaUniverse, m_olaInputUniverse))
        return false;
    Listen();
    return true;
}

void Playback::Listen()
{
    m_input = std::make_unique<OlaLink>(m_olaPort);
    m_input->Listen(static_cast<unsigned int>(m_olaInputUniverse));
    // Registering already asks for the levels once, so the wait for the next question starts here.
    m_askedAt = m_clock();
}

bool Playback::TakeOlaInput(uint8_t* levels512)
{
    return m_input && m_input->TakeFrame(levels512);
}

const uint8_t* Playback::Tick(const uint8_t* editorLevels)
{
    const uint8_t* levels = editorLevels;
    if (m_preview) {
        bool changed = m_preview->Tick();
        if (m_preview->Ended() && m_chase) {
            // A chase goes round: from its first step again, which fades in from dark as a
            // memory started at its first step does.
            m_preview = std::make_unique<MemoryPreview>(*m_chase, kChasePreview, 0, m_clock);
            changed = true;
        }
        // Reached by a finished memory; the editor's levels then go out in this same tick.
        if (m_preview->Ended()) {
            Stop();
        } else {
            levels = m_preview->Levels();
            // Kept set until TakeView, so a change is not lost when several ticks pass between
            // views.
            m_paneShowsPreview = m_paneShowsPreview || changed;
        }
    }
    SendToOla(levels);
    if (m_input) {
        if (!m_input->TakeProblem().empty()) {
            m_input.reset();
            m_message = kOlaNotListening;
        } else if (m_clock() - m_askedAt >= kOlaKeepAliveMs) {
            // Only a question can go unanswered: asked as often as an unchanged frame is sent
            // again, a stalled daemon is seen as soon.
            m_input->Ask();
            m_askedAt = m_clock();
        }
    }
    return levels;
}

void Playback::SendToOla(const uint8_t* levels)
{
    if (!m_link)
        return;
    const std::string problem = m_link->TakeProblem();
    if (!problem.empty()) {
        m_link.reset();
        m_message = problem;
        return;
    }
    const int64_t now = m_clock();
    // The handed frame is compared only once there is one. A changed universe or level goes out at
    // once, an unchanged frame again after kOlaKeepAliveMs.
    const bool due = !m_handed || m_handedUniverse != m_olaUniverse ||
                     std::memcmp(m_handedFrame, levels, kChannels) != 0 ||
                     now - m_handedAt >= kOlaKeepAliveMs;
    if (!due)
        return;
    m_link->Send(static_cast<unsigned int>(m_olaUniverse), levels);
    std::memcpy(m_handedFrame, levels, kChannels);
    m_handedUniverse = m_olaUniverse;
    m_handedAt = now;
    m_handed = true;
}

std::string Playback::StatusText() const
{
    // A stalled link in either direction hides the rest of the status.
    for (const OlaLink* link : {m_link.get(), m_input.get()})
        if (link && link->GetState() == OlaLink::State::NotResponding)
            return kOlaNotResponding;
    std::string text = PlaybackStatusText(m_preview.get(), m_link != nullptr, m_olaUniverse);
    // A memory playing has the field to itself.
    if (m_input && !(m_preview && !m_preview->Ended()))
        text = text.empty() ? "Listening to OLA universe " + std::to_string(m_olaInputUniverse)
                            : text + ", listening to " + std::to_string(m_olaInputUniverse);
    return text;
}

std::string Playback::Caption() const
{
    return DeviceDmxCaption(m_preview.get());
}

PlaybackView Playback::TakeView()
{
    PlaybackView view;
    view.status = StatusText();
    view.statusChanged = view.status != m_shownStatus;
    m_shownStatus = view.status;
    view.caption = Caption();
    view.captionChanged = view.caption != m_shownCaption;
    m_shownCaption = view.caption;

    const int memory = m_preview ? m_memoryIndex : -1;
    const int slot = m_preview ? m_preview->PlayingSlot() : -1;
    // A slot of -1 clears a row. Going from memory 2, slot 4 to memory 5, slot 0 gives (2, -1),
    // then (5, 0); stopping after that gives (5, -1).
    if (m_shownMemory >= 0 && m_shownMemory != memory && m_shownSlot >= 0)
        view.playingRows.emplace_back(m_shownMemory, -1);
    if (memory >= 0 && (memory != m_shownMemory || slot != m_shownSlot))
        view.playingRows.emplace_back(memory, slot);
    m_shownMemory = memory;
    m_shownSlot = slot;

    view.paneShowsPreview = m_paneShowsPreview && m_preview != nullptr;
    view.paneShowsOwn = m_paneShowsOwn && m_preview == nullptr;
    m_paneShowsPreview = false;
    m_paneShowsOwn = false;
    view.message = std::move(m_message);
    m_message.clear();
    return view;
}
