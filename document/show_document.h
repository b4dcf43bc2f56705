#ifndef CORVANE_DOCUMENT_SHOW_DOCUMENT_H
#define CORVANE_DOCUMENT_SHOW_DOCUMENT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/outcome.h"
#include "files/file_stamp.h"
#include "document/show_questions.h"
#include "document/undo_history.h"
#include "files/settings_file.h"
#include "show/device_image.h"
#include "show/rig.h"
#include "show/show_model.h"

// What is about to replace or close the show: the end of the "Save Changes" question names it.
enum class Leaving { Close, New, Open, Import };

// The number, fade and duration the store step dialog proposes. index is -1 when there is no
// step to propose.
struct StepProposal {
    int index = -1;
    TimeValue fadeTime = kNoTime;
    TimeValue duration = kNoTime;
};

// How Set Times changes one of a step's two times.
struct TimeChange {
    enum class How { Keep, Set, Scale };
    How how = How::Keep;
    TimeValue time = 0;  // Set: the new time; a duration may be STOP or OFF
    int percent = 100;   // Scale: kShortestScale..kLongestScale
};
constexpr int kShortestScale = 10;
constexpr int kLongestScale = 1000;

// The time change makes of time. A scaled ordinary time is rounded to the nearest 100 ms, which
// an image keeps as it is, and held to the longest an image holds; none, STOP and OFF (also an
// older image's STOP) keep their meaning and are never scaled.
TimeValue ApplyTimeChange(TimeValue time, const TimeChange& change);
// Why SetTimes refuses fade and duration, the fade's reason first; empty when it takes them.
std::string TimeChangeProblem(const TimeChange& fade, const TimeChange& duration);

// The page rule of the operations that add steps: a change is refused when the show would take
// more step pages than the image holds and more than it takes now (a show that did not fit
// before may still lose steps). NoLongerFitsText words the refusal: the pages needed and left.
bool NoLongerFits(const ImagePages& now, const ImagePages& then);
std::string NoLongerFitsText(const ImagePages& now, const ImagePages& then);

// One memory an import fills: its slots become steps, from slot 0.
struct ImportedMemory {
    int memory = 0;  // 0..29
    StepList steps;
};

// Whether steps would go into a memory, and the image's pages before and after.
struct StepsFit {
    std::string problem;  // why they would be refused; empty when they go in
    ImagePages before{};
    ImagePages after{};   // as before when they are refused for the slots
};

// The show as a document: the options, the three tables and the 30 memories, the file they were
// loaded from or saved to, and the history of changes. Every change is one operation below that
// returns an Outcome; nothing here shows anything. Each state of the show has a revision id that
// no other state ever gets, and the document remembers the id it had when it was last loaded,
// saved or started new, so "modified" is a comparison: undoing back to the saved state is
// unmodified, and a new change after undoing past it is modified.
//
// The memory and step an operation acts on are its arguments: the selection belongs to the
// window.
class ShowDocument {
public:
    explicit ShowDocument(size_t historyBudget = UndoHistory::kDefaultBudget);

    const ShowData& Show() const { return *m_show; }
    const StepSlots& Memory(int memory) const { return m_show->memories[memory]; }
    // The show for code that only reads it (the encoder, the search for left-out steps).
    ShowRef ReadRef() const;

    // The patched fixtures. New empties the rig; Import keeps it.
    const Rig& CurrentRig() const { return m_rig; }

    const std::string& Path() const { return m_path; }
    // ShowName of the show's file.
    std::string DisplayName() const;
    uint64_t Revision() const { return m_revision; }
    bool IsModified() const { return m_revision != m_savedRevision; }

    // Called after every operation, undo and redo that changed the show, so views follow, and
    // after a save, which changes only whether the show is modified (scope None).
    void SetChangeListener(std::function<void(const Outcome&)> listener)
    {
        m_listener = std::move(listener);
    }

    // What Record Step proposes for step (or step 1 when step is -1), and Add Step for a memory:
    // the step after the highest one used, with a 2 s fade and a 5 s duration.
    StepProposal ProposeRecordStep(int memory, int step) const;
    StepProposal ProposeAddStep(int memory) const;

    // Stores a step; an index outside 0..99 stores nothing. The two differ only in their name.
    Outcome RecordStep(int memory, int index, TimeValue fadeTime, TimeValue duration,
                       const uint8_t* levels);
    Outcome AddStep(int memory, int index, TimeValue fadeTime, TimeValue duration,
                    const uint8_t* levels);
    // Asks "Delete Cue N" (N is step + 1, 0 when no step is given) and clears the step on Yes.
    Outcome DeleteStep(int memory, int step, ShowQuestions& questions);
    // Asks "Clear Cuelist N" and clears every slot of the memory on Yes.
    Outcome ClearMemory(int memory, ShowQuestions& questions);

    // Steps several at a time. slots are the selected slots of memory, in any order; empty ones
    // are passed over. Each operation that changes the show is one history entry on the memory.
    // The operations that add steps (PasteSteps, ReplaceSteps, BuildChase, InsertStep,
    // CopyMemory) refuse with a message
    // giving the image's pages they need and those left when the show would no longer fit the
    // image and fitted it before (see Pages).

    // The used slots among slots, in slot order, as the clipboard holds them.
    StepList CopySteps(int memory, const std::vector<int>& slots) const;
    // Puts steps, in their order, before slot before, or after the memory's last step when
    // before is -1; the steps from that slot on move down by as many slots, gaps staying gaps.
    // A memory that is empty or holds only the image's placeholder takes them as its first
    // steps, the placeholder replaced. Refused with a message naming how many fit when a step
    // would pass the last slot.
    Outcome PasteSteps(int memory, int before, const StepList& steps);
    // Puts steps, in their order, into the slots from first on, replacing what those slots held;
    // the other slots stay as they are. A memory that holds only the image's placeholder loses
    // it. Refused with a message naming how many fit when a step would pass the last slot.
    Outcome ReplaceSteps(int memory, int first, const StepList& steps);
    // What putting steps into memory from slot first would do, without doing it: inserted
    // there as PasteSteps puts them (the later steps moving down), or replacing as ReplaceSteps
    // does. The problem is the message the operation would refuse with.
    StepsFit FitSteps(int memory, int first, bool replace, const StepList& steps) const;
    // Puts a built chase's steps in as FitSteps says, in one entry named "Build Chase"; refused
    // with FitSteps' problem.
    Outcome BuildChase(int memory, int first, bool replace, const StepList& steps);
    // CopySteps into *cut, then the slots emptied, in one entry; asks nothing.
    Outcome CutSteps(int memory, const std::vector<int>& slots, StepList* cut);
    // One step put before slot before as PasteSteps puts it; refused when the last slot is used.
    Outcome InsertStep(int memory, int before, TimeValue fadeTime, TimeValue duration,
                       const uint8_t* levels);
    // Done when InsertStep can put a step into memory; otherwise its refusal, so that the store
    // step dialog need not open for nothing. The image's pages are not counted here.
    Outcome CanInsertStep(int memory) const;
    // What Insert Step proposes before slot before (-1: after the last step): that slot, or the
    // one Add Step proposes, with Add Step's times. index is -1 when no step can be inserted.
    StepProposal ProposeInsertStep(int memory, int before) const;
    // Moves the selected steps one place up (direction -1) or down (+1) among the used slots
    // together, each passing over the unselected step next to it; the slots used stay the same.
    // *moved gets the slots the selected steps are in afterwards, ascending. When a selected step
    // is already first (up) or last (down), nothing changes.
    Outcome MoveSteps(int memory, const std::vector<int>& slots, int direction,
                      std::vector<int>* moved);
    // The fade and the duration of the selected steps changed as fade and duration say. A
    // percentage outside kShortestScale..kLongestScale, a fade set to anything but a time, a
    // duration set to none or a time an image would change are refused with a message.
    Outcome SetTimes(int memory, const std::vector<int>& slots, const TimeChange& fade,
                     const TimeChange& duration);
    // Memory from's slots, all 100, into memory to.
    Outcome CopyMemory(int from, int to);
    // The same, after asking "Replace Memory" (No the default) when memory to has steps of its
    // own (a placeholder is none); No changes nothing.
    Outcome CopyMemory(int from, int to, ShowQuestions& questions);
    // The image's step pages the show takes and its limit, counted as the encoder counts them.
    ImagePages Pages() const;
    // The steps memory holds, its placeholder counting as none.
    int StepCount(int memory) const;

    // The preheat and mask tables from the editor's 512 levels, and cleared. A refused store gives
    // its message; a refused mask store also removes the mask stored before.
    Outcome StorePreheat(const uint8_t* levels);
    Outcome ClearPreheat();
    Outcome StoreMask(const uint8_t* levels);
    Outcome ClearMask();
    // The 16-bit mask table as the dialog chose it (fine channels marked), and whether it holds
    // an assignment.
    Outcome SetFineChannels(const uint8_t* table, bool present);
    Outcome ChangeSettings(const DeviceSettings& settings);

    // The rig's operations, each one history entry of scope Rig ("Patch 4 Fixtures", "Remove
    // Fixture", "Rename Fixture", "Re-address Fixture", "Change Mode"). A fixture is given by its
    // index in the rig. A change the rig cannot take (an index that is none, a name taken or
    // empty, a fixture overlapping another or passing 512) is refused with a message naming
    // it, and changes nothing.

    // Appends fixtures, in their order, each checked against the rig and those before it.
    Outcome PatchFixtures(const std::vector<RigFixture>& fixtures);
    // Removes the fixtures at indexes, in any order; the show keeps its levels.
    Outcome RemoveFixtures(const std::vector<int>& indexes);
    Outcome RenameFixture(int index, const std::string& name);
    // Moves the fixture to start at address. With moveLevels its levels in every slot of every
    // memory and its entries of the 16-bit mask table move with it, in the same history entry
    // (then of scope Show): the channels it leaves are set to 0 and those it takes get its
    // levels.
    Outcome ReaddressFixture(int index, int address, bool moveLevels);
    // Gives the fixture the mode of the same definition, its channels copied in, where it
    // stands; a mode of another width must fit there.
    Outcome ChangeFixtureMode(int index, const FixtureMode& mode);
    // Name, address and mode of one fixture changed together, as the Edit Fixture dialog asks:
    // one history entry, named after the one change made ("Rename Fixture", "Re-address
    // Fixture", "Change Mode") or "Edit Fixture" for several. mode null keeps the mode. The
    // fixture must fit at address in its new width; moveLevels moves its levels and 16-bit mask
    // entries as ReaddressFixture does, over the channels its old and new modes share.
    Outcome EditFixture(int index, const std::string& name, int address, const FixtureMode* mode,
                        bool moveLevels);
    // rig replaces the whole rig ("Load Rig"); the show keeps its levels. A rig that is not valid
    // is refused with its first fault.
    Outcome LoadRig(const Rig& rig);

    // Memories brought in from elsewhere (a QLC+ workspace), each memory's slots replaced by its
    // steps, and with rig the rig replaced by it, in one history entry named name (scope Show).
    // Refused with a message under caption, changing nothing, when a memory is none or given
    // twice, its steps pass the last slot, the rig is not valid, or the show would no longer
    // fit the image (NoLongerFits).
    Outcome ImportMemories(const std::string& name, const char* caption,
                           const std::vector<ImportedMemory>& memories, const Rig* rig);

    // When the show is modified, asks whether to save it before leaving it; Save saves as Save
    // does. done is true when the caller may go on: unmodified, Don't Save, or a save that
    // succeeded. Any message of a failed save comes with the outcome.
    Outcome ConfirmLeaving(Leaving leaving, ShowQuestions& questions);

    // Each starts a new history but Import's. New asks as ConfirmLeaving does first; the load of
    // a show file (Open) and Import expect
    // the caller to have asked, because a file dialog or a transfer comes in between.
    Outcome New(ShowQuestions& questions);
    // Reads a show file and the rig file beside it (RigFilePath); on failure the show, its path
    // and its history stay as they were. A rig file that cannot be read opens the show with an
    // empty rig and one message naming the file and the reason.
    Outcome LoadSettingsFile(const std::string& path);
    // The controller's memory image replaces the show; this one can be undone.
    Outcome Import(const uint8_t* image);

    // Save: to the show's path, or for an untitled show to a path the questions choose.
    // SaveSettingsFile (Save As): to path. The rig file beside it is written first when the rig
    // is not empty or a rig file is there already; a failure of either write is the outcome, the
    // show staying modified, and its message names the file. A show that does not fit is refused; steps the image leaves out are named and the
    // question answered first. When path is the file this document was last loaded from or
    // saved to and another program wrote it since (its bytes are not the ones loaded or saved;
    // where those are not known, as after a recovery from a file changed since, its stamp
    // changed), "File Changed" asks whether to overwrite it; Cancel, the default, writes
    // nothing.
    Outcome Save(ShowQuestions& questions);
    Outcome SaveSettingsFile(const std::string& path, ShowQuestions& questions);

    // Encodes the show for the controller with the same checks as a save (the fit and the
    // steps left out); image holds kImageSize bytes. Changes nothing.
    Outcome EncodeForExport(uint8_t* image, ShowQuestions& questions) const;

    // Takes show as the document's, with path, and a new history: unmodified, or modified
    // (a show brought back from elsewhere that was never saved as it is). diskStamp is the
    // state of the file at path when the show was last loaded or saved there (DiskStamp() of
    // the document that held it), so that the next save still sees a change made since.
    // rig is the show's rig.
    void Adopt(std::unique_ptr<ShowData> show, std::string path, bool modified,
               FileStamp diskStamp = {}, Rig rig = {});

    // The file at Path() as this document last loaded or saved it; exists is false for a show
    // that has no file yet.
    const FileStamp& DiskStamp() const { return m_diskStamp; }

    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    // The name of the operation Undo and Redo would take back or do again; null when none.
    const char* UndoName() const
    {
        return CanUndo() ? m_history.NextUndo().name.c_str() : nullptr;
    }
    const char* RedoName() const
    {
        return CanRedo() ? m_history.NextRedo().name.c_str() : nullptr;
    }
    // Nothing happens (done false) when there is nothing to undo or redo.
    Outcome Undo();
    Outcome Redo();
    const UndoHistory& History() const { return m_history; }

private:
    enum Table { Preheat, Mask, Mask16 };

    Outcome StoreStep(const char* name, int memory, int index, TimeValue fadeTime,
                      TimeValue duration, const uint8_t* levels);
    // Records the change of one table (and the options) from before, if anything changed.
    Outcome TableChanged(const char* name, Table table, std::unique_ptr<TableState> before);
    std::unique_ptr<TableState> CaptureTable(Table table) const;
    uint8_t* TableBytes(Table table);
    // Takes a new revision, keeps entry and tells the listener.
    Outcome Commit(std::string name, ChangeScope scope, int memory, int step,
                   HistoryPayload payload);
    // Swaps the entry's payload with the show: undo and redo are the same exchange.
    void Exchange(HistoryEntry& entry);
    // Undo and Redo: the exchange, which brings the show to the entry's revision on one side.
    Outcome Apply(HistoryEntry& entry, uint64_t revision);
    void StartOver(std::unique_ptr<ShowData> show, std::string path, Rig rig = {});
    // Takes stamp as the state of the file at the show's path, with its bytes read now when the
    // file is still in that state.
    void RememberDisk(const FileStamp& stamp);
    // False when path is the show's own file, another program wrote it since it was loaded or
    // saved, and the user did not choose to overwrite it.
    bool MayOverwrite(const std::string& path, ShowQuestions& questions) const;
    void Notify(const Outcome& outcome);
    // Why the show with after as memory's slots would no longer fit the image when it fitted
    // before (empty when it would), and its pages then.
    std::string PagesProblem(int memory, StepSlots& after, ImagePages* then) const;
    // Takes after as memory's slots in one entry named name, or refuses as Pages' rule says when
    // addsSteps; caption heads the refusal.
    Outcome ReplaceMemory(std::string name, const char* caption, int memory,
                          std::unique_ptr<StepSlots> after, bool addsSteps);

    // Takes after as the rig in one entry named name, after checking it; with show, the show too.
    Outcome ReplaceRig(std::string name, const char* caption, Rig after,
                       std::unique_ptr<ShowData> show = nullptr);

    std::unique_ptr<ShowData> m_show;
    Rig m_rig;
    // The rig file beside the show could not be read when it was opened: a save leaves it alone
    // while the rig is empty.
    bool m_unreadRigFile = false;
    std::string m_path;
    uint64_t m_lastRevision = 0;
    uint64_t m_revision = 0;
    uint64_t m_savedRevision = 0;
    FileStamp m_diskStamp;
    // The bytes of the file in the state m_diskStamp describes, when they are known.
    std::optional<std::vector<uint8_t>> m_diskBytes;
    UndoHistory m_history;
    std::function<void(const Outcome&)> m_listener;
};

#endif
