#ifndef CORVANE_DEVICE_PLAYBACK_H
#define CORVANE_DEVICE_PLAYBACK_H

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "device/ola_link.h"
#include "show/memory_preview.h"
#include "show/show_model.h"

// What status field 2 says while the OLA daemon does not acknowledge the frames.
extern const char kOlaNotResponding[];

// What the user is told, once, when no OLA daemon answers Listen to OLA or it went away.
extern const char kOlaNotListening[];

// An unchanged frame is sent again this often. olad forgets a client's frames once it has not
// heard from it for 2.5 s, and the universe would fall back to another source or to nothing;
// and only a frame sent can go unanswered, so a daemon that stalls under an unchanging show is
// seen within this and the link's kOlaAnswerMs: under two seconds. Each frame costs the editor
// about half a millisecond of processor time, so not much more often.
constexpr int64_t kOlaKeepAliveMs = 800;

// What the window is to change after a tick or a command. Each part is set only when it changed
// since the last view was taken, so that a window that shows every view repaints nothing twice.
struct PlaybackView {
    bool statusChanged = false;
    std::string status;  // status field 2
    bool captionChanged = false;
    std::string caption;  // the caption of the pane of played levels
    // The cue list rows whose playing mark moves: the memory (0..29) and the slot to mark there,
    // -1 to mark none; the old memory's row is cleared before the new one is marked.
    std::vector<std::pair<int, int>> playingRows;
    // The pane of played levels is to show Levels(): a preview started or its frame changed.
    bool paneShowsPreview = false;
    // A preview ended: the pane goes back to what it showed before it.
    bool paneShowsOwn = false;
    // Said once, in a message box captioned "OLA": the daemon went away and sending stopped.
    std::string message;
};

// The editor's playback, without a window: the preview of a memory (on the clock it is given)
// and the frames to OLA. The window forwards Play Memory, Go, Send to OLA and the universe to it,
// asks it for each tick's levels and shows what TakeView() says changed.
//
// While Send to OLA is on, a tick hands the daemon its frame when it differs from the last one
// handed (or goes to another universe), and the same frame again once kOlaKeepAliveMs have
// passed; a daemon that closes the connection turns sending off with kOlaNotRunning.
class Playback {
public:
    explicit Playback(PreviewClock clock);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // The clock of the previews started from now on and of the keep-alive.
    void SetClock(PreviewClock clock) { m_clock = std::move(clock); }

    // Plays a copy of memory (index 0..29) from startSlot; false, and nothing plays, for an
    // empty memory. A preview already playing ends first.
    bool Play(const StepMemory& memory, int memoryIndex, int startSlot);
    // Plays a copy of steps that are in no memory of the show (a chase being built) from its
    // first step, and from there again each time it ends, until Stop or another Play; false,
    // and nothing plays, when it has no steps. No cue list row is marked.
    bool PlayChase(const StepMemory& steps);
    // Ends the preview, if one plays.
    void Stop();
    // Goes on after a wait; does nothing when no preview waits.
    void Go();
    bool Playing() const { return m_preview != nullptr; }
    // A chase of PlayChase plays.
    bool PlayingChase() const { return m_chase != nullptr; }
    // The preview playing, or null.
    const MemoryPreview* Preview() const { return m_preview.get(); }
    // The preview's levels; valid while one plays.
    const uint8_t* Levels() const { return m_preview->Levels(); }

    // The daemon's port and the universe the frames go to; they apply to the next Send to OLA
    // (the universe at once).
    void SetOlaPort(uint16_t port) { m_olaPort = port; }
    uint16_t OlaPort() const { return m_olaPort; }
    // False, with a message and the universe as it was, when it would send to the universe
    // listened to.
    bool SetOlaUniverse(int universe);
    int OlaUniverse() const { return m_olaUniverse; }
    // Send to OLA: on connects to the daemon, off closes the connection. Refused (false, with a
    // message) while listening to the universe sent to: the editor's levels would come back to
    // it.
    bool SetSendingToOla(bool on);
    bool SendingToOla() const { return m_link != nullptr; }
    // The connection while sending, or null.
    const OlaLink* Link() const { return m_link.get(); }

    // The universe Listen to OLA follows; refused as SetOlaUniverse is when it is the universe
    // sent to. A new universe while listening is listened to at once.
    bool SetOlaInputUniverse(int universe);
    int OlaInputUniverse() const { return m_olaInputUniverse; }
    // Listen to OLA: on connects to the daemon and listens to the input universe (refused, with a
    // message, while sending to it), off closes that connection. A daemon that is not there or
    // goes away turns it off with kOlaNotListening; while it stalls the status says
    // kOlaNotResponding.
    bool SetListeningToOla(bool on);
    bool ListeningToOla() const { return m_input != nullptr; }
    // The connection while listening, or null.
    const OlaLink* InputLink() const { return m_input.get(); }
    // The newest frame of the input universe since the last take into levels512; false when
    // none came.
    bool TakeOlaInput(uint8_t* levels512);

    // One tick at the clock's time: steps the preview (ending it at the memory's end) and hands
    // OLA its frame when due. Returns the tick's levels: the preview's while one plays, else
    // editorLevels.
    const uint8_t* Tick(const uint8_t* editorLevels);

    // What changed for the window since the last view.
    PlaybackView TakeView();
    // What the window would show now, whether or not it changed.
    std::string StatusText() const;
    std::string Caption() const;

private:
    void SendToOla(const uint8_t* levels);
    void Listen();
    // The message of a loop: listening to the universe sent to.
    bool RefuseLoop(int sent, int listened);

    PreviewClock m_clock;
    std::unique_ptr<MemoryPreview> m_preview;
    int m_memoryIndex = -1;
    // The chase PlayChase plays again at its end; null for a memory of the show.
    std::unique_ptr<StepSlots> m_chase;
    std::unique_ptr<OlaLink> m_link;
    std::unique_ptr<OlaLink> m_input;
    int m_olaInputUniverse = kOlaDefaultUniverse;
    int64_t m_askedAt = 0;  // when the input universe's levels were last asked for
    uint16_t m_olaPort = kOlaDefaultPort;
    int m_olaUniverse = kOlaDefaultUniverse;
    // The frame last handed to the link, its universe and when.
    bool m_handed = false;
    uint8_t m_handedFrame[kChannels] = {};
    int m_handedUniverse = -1;
    int64_t m_handedAt = 0;
    // What the window shows, as the last view left it.
    std::string m_shownStatus;
    std::string m_shownCaption;
    int m_shownMemory = -1;
    int m_shownSlot = -1;
    bool m_paneShowsPreview = false;
    bool m_paneShowsOwn = false;
    std::string m_message;
};

#endif
