/*
 * Holds the show being edited and carries out the changes to it, each as one undoable history
 * entry. An operation usually copies the old state, changes m_show in place, compares the two and
 * either returns Unchanged or hands the old state to Commit, which takes a revision, stores the
 * entry and tells the listener. Undo and Redo swap that stored state with the live one through
 * Exchange. Loading, New and Adopt go through StartOver instead, which drops the history. Saving
 * asks its questions before it writes anything, then remembers the file's stamp and bytes so that
 * the next save can notice a foreign write.
 */
#include "document/show_document.h"

#include "files/rig_json.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "files/image_encoding.h"
#include "files/settings_file.h"
#include "show/channel_tables.h"
#include "show/device_image.h"

namespace {

// What Add Step proposes, and Record Step for a step not stored yet.
constexpr TimeValue kAddStepFade = 2000;
// In milliseconds, so this is the 5 s duration.
constexpr TimeValue kAddStepDuration = 5000;
constexpr TimeValue kEmptyStepTime = 2000;

// Gives the end of the sentence that ConfirmLeaving builds; Close, and a value outside the enum,
// get the last return.
const char* LeavingWords(Leaving leaving)
{
    switch (leaving) {
    case Leaving::New: return "before starting a new show?";
    case Leaving::Open: return "before opening another show?";
    case Leaving::Import: return "before importing the controller's show?";
    case Leaving::Close: break;
    }
    return "before closing?";
}

// done stays false, so a caller such as ConfirmLeaving stops, and the message tells the user why.
Outcome Refused(std::string text, std::string caption)
{
    Outcome outcome;
    outcome.message = Message{std::move(text), std::move(caption)};
    return outcome;
}

// Success without a change: done is true, but no revision is taken and no history entry is made.
Outcome Unchanged()
{
    Outcome outcome;
    outcome.done = true;
    return outcome;
}

// The image a save or an export writes, with its checks: a show that does not fit is refused
// before anyone is asked about what the image would lose (steps left out, times changed).
bool EncodeChecked(const ShowRef& show, ImagePurpose purpose, ShowQuestions& questions,
                   EncodedShow* encoded, Outcome* outcome)
{
    *encoded = EncodeShow(show, purpose);
    // A show that is too big ends here with a message. An empty lossQuestion means that nothing
    // would be lost, and the save or export goes on unasked.
    if (!encoded->fits) {
        *outcome = Refused(encoded->tooBig, "Export Error");
        return false;
    }
    if (encoded->lossQuestion.empty())
        return true;
    Question ask{Question::Kind::StepsLeftOut, encoded->lossCaption, encoded->lossQuestion};
    ask.noDefault = true;
    ask.centred = true;
    if (questions.Ask(ask) == Answer::Yes)
        return true;
    *outcome = Outcome{};
    // The user declined: done is false and there is no message, since there is nothing to report.
    return false;
}

}  // namespace

ShowDocument::ShowDocument(size_t historyBudget) : m_show(NewEmptyShow()), m_history(historyBudget)
{
}

ShowRef ShowDocument::ReadRef() const
{
    // The codec takes a ShowRef for reading and writing alike; callers of this one only read.
    return const_cast<ShowData&>(*m_show).Ref();
}

std::string ShowDocument::DisplayName() const
{
    return ShowName(m_path);
}

StepProposal ShowDocument::ProposeRecordStep(int memory, int step) const
{
    // Slots count from 0, so a step of -1 proposes slot 0, which the user sees as step 1.
    const int index = step < 0 ? 0 : step;
    const StepSlots& slots = Memory(memory);
    if (!slots.IsUsed(index))
        return {index, kEmptyStepTime, kEmptyStepTime};
    // A used slot proposes its own times, so recording over it keeps them unless the user edits
    // them.
    return {index, slots.GetFadeTime(index), slots.GetDuration(index)};
}

StepProposal ShowDocument::ProposeAddStep(int memory) const
{
    // A memory that held no steps reads back from an image as its placeholder step; the first
    // step added takes the placeholder's slot, so that step 1 can be programmed and kept.
    if (IsPlaceholderMemory(Memory(memory)))
        return {0, kAddStepFade, kAddStepDuration};
    const int next = Memory(memory).NextFreeSlot();
    // No free slot: the default proposal has index -1, which tells the caller that there is
    // nothing to add.
    if (next < 0)
        return {};
    return {next, kAddStepFade, kAddStepDuration};
}

Outcome ShowDocument::RecordStep(int memory, int index, TimeValue fadeTime, TimeValue duration,
                                 const uint8_t* levels)
{
    return StoreStep("Record Step", memory, index, fadeTime, duration, levels);
}

Outcome ShowDocument::AddStep(int memory, int index, TimeValue fadeTime, TimeValue duration,
                              const uint8_t* levels)
{
    return StoreStep("Add Step", memory, index, fadeTime, duration, levels);
}

Outcome ShowDocument::StoreStep(const char* name, int memory, int index, TimeValue fadeTime,
                                TimeValue duration, const uint8_t* levels)
{
    if (memory < 0 || memory >= kMemories || index < 0 || index >= kSlots)
        return {};
    StepSlots& slots = m_show->memories[memory];
    // A copy, not a reference: SetStep overwrites the slot, and the old step is needed both for
    // the comparison and as the undo payload.
    CueStep before = slots.Slot(index);
    slots.SetStep(index, fadeTime, duration, levels);
    // Storing identical data makes no history entry and does not mark the show as modified.
    if (std::memcmp(&before, &slots.Slot(index), sizeof before) == 0)
        return Unchanged();
    return Commit(name, ChangeScope::Step, memory, index, before);
}

Outcome ShowDocument::DeleteStep(int memory, int step, ShowQuestions& questions)
{
    if (memory < 0 || memory >= kMemories)
        return {};
    Question ask{Question::Kind::DeleteStep, "Delete Cue ?",
                 "Delete Cue " + std::to_string(step + 1)};
    // The question comes before the slot is looked at, so Yes on an empty slot still ends as done,
    // with nothing changed. The number asked about is one above the slot: slot 4 is cue 5.
    if (questions.Ask(ask) != Answer::Yes)
        return {};
    StepSlots& slots = m_show->memories[memory];
    if (!slots.IsUsed(step))
        return Unchanged();
    CueStep before = slots.Slot(step);
    slots.ClearStep(step);
    return Commit("Delete Step", ChangeScope::Step, memory, step, before);
}

Outcome ShowDocument::ClearMemory(int memory, ShowQuestions& questions)
{
    if (memory < 0 || memory >= kMemories)
        return {};
    Question ask{Question::Kind::ClearMemory, "Clear Cuelist ?",
                 "Clear Cuelist " + std::to_string(memory + 1)};
    ask.noDefault = true;
    if (questions.Ask(ask) != Answer::Yes)
        return {};
    StepSlots& slots = m_show->memories[memory];
    // The whole memory is copied because one entry must bring back all its slots at once.
    auto before = std::make_unique<StepSlots>(slots);
    for (int index = 0; index < kSlots; ++index)
        slots.ClearStep(index);
    // Clearing a memory that was already empty leaves no entry behind.
    if (SameSlots(*before, slots))
        return Unchanged();
    return Commit("Clear Memory", ChangeScope::Memory, memory, -1, std::move(before));
}

// The table returned is kChannels bytes long and lies inside m_show, so the pointer must not be
// kept past an operation that replaces the show.
uint8_t* ShowDocument::TableBytes(Table table)
{
    switch (table) {
    case Preheat: return m_show->preheat;
    case Mask: return m_show->mask;
    case Mask16: break;
    }
    return m_show->mask16;
}

std::unique_ptr<TableState> ShowDocument::CaptureTable(Table table) const
{
    auto state = std::make_unique<TableState>();
    state->table = table;
    // The cast only reaches the non-const TableBytes; the bytes are read here, not written.
    std::memcpy(state->bytes, const_cast<ShowDocument*>(this)->TableBytes(table), kChannels);
    // The settings belong to the captured state because mask operations change them together with
    // the table, and undo must put both back.
    state->settings = m_show->settings;
    return state;
}

Outcome ShowDocument::TableChanged(const char* name, Table table,
                                   std::unique_ptr<TableState> before)
{
    // Both parts are compared: SetFineChannels may flip mask16Present while the table bytes stay
    // the same, and that still counts as a change.
    if (std::memcmp(before->bytes, TableBytes(table), kChannels) == 0 &&
        SameSettings(before->settings, m_show->settings))
        return Unchanged();
    return Commit(name, ChangeScope::Tables, -1, -1, std::move(before));
}

Outcome ShowDocument::StorePreheat(const uint8_t* levels)
{
    auto before = CaptureTable(Preheat);
    // The leading :: picks the free function; without it the name would mean this method. The
    // table is captured first because the function is given the live one to fill.
    if (!::StorePreheat(levels, m_show->preheat))
        return Refused("This is NOT a preheat!\nChange at least one channel", "Message");
    return TableChanged("Preheat Store", Preheat, std::move(before));
}

Outcome ShowDocument::ClearPreheat()
{
    auto before = CaptureTable(Preheat);
    std::fill(m_show->preheat, m_show->preheat + kChannels, 0);
    return TableChanged("Preheat Clear", Preheat, std::move(before));
}

Outcome ShowDocument::StoreMask(const uint8_t* levels)
{
    auto before = CaptureTable(Mask);
    const bool stored = ::StoreMask(levels, m_show->mask, m_show->settings);
    // A refused store still clears the mask stored before: that is a change of its own.
    Outcome outcome = TableChanged("Mask Store", Mask, std::move(before));
    // If the old mask was removed, TableChanged has already recorded that and told the listener.
    // Only the returned outcome is turned into a refusal here; its changed and scope fields stay,
    // so undo can still bring the old mask back.
    if (!stored) {
        outcome.done = false;
        outcome.message = Message{"This is NOT a mask!\nChange at least one channel > 75%",
                                  "Message"};
    }
    return outcome;
}

Outcome ShowDocument::ClearMask()
{
    auto before = CaptureTable(Mask);
    ::ClearMask(m_show->mask, m_show->settings);
    return TableChanged("Mask Clear", Mask, std::move(before));
}

Outcome ShowDocument::SetFineChannels(const uint8_t* table, bool present)
{
    auto before = CaptureTable(Mask16);
    std::memcpy(m_show->mask16, table, kChannels);
    // Set after the capture, so that the old flag is in the undo state.
    m_show->settings.mask16Present = present ? 1 : 0;
    return TableChanged("16 Bit", Mask16, std::move(before));
}

Outcome ShowDocument::ChangeSettings(const DeviceSettings& settings)
{
    if (SameSettings(settings, m_show->settings))
        return Unchanged();
    auto before = std::make_unique<DeviceSettings>(m_show->settings);
    m_show->settings = settings;
    return Commit("Settings", ChangeScope::Settings, -1, -1, std::move(before));
}

Outcome ShowDocument::ConfirmLeaving(Leaving leaving, ShowQuestions& questions)
{
    // An unmodified show asks nothing and lets the caller go on.
    if (!IsModified())
        return Unchanged();
    Question ask{Question::Kind::SaveChanges, "Save Changes",
                 "Save the changes to \"" + DisplayName() + "\" " + LeavingWords(leaving)};
    ask.withCancel = true;
    switch (questions.Ask(ask)) {
    // The outcome of the save decides: a failed or cancelled save has done false, so the show is
    // not left and no edits are lost.
    case Answer::Yes: return Save(questions);
    case Answer::No: return Unchanged();
    case Answer::Cancel: break;
    }
    return {};
}

Outcome ShowDocument::New(ShowQuestions& questions)
{
    Outcome outcome = ConfirmLeaving(Leaving::New, questions);
    if (!outcome.done)
        return outcome;
    // StartOver's rig argument is left at its default, which empties the rig.
    StartOver(NewEmptyShow(), {});
    outcome.changed = true;
    outcome.scope = ChangeScope::Show;
    Notify(outcome);
    return outcome;
}

Outcome ShowDocument::LoadSettingsFile(const std::string& path)
{
    // The file is read into a separate show, so a failed load returns before the open document has
    // been touched.
    auto show = std::make_unique<ShowData>();
    ShowRef ref = show->Ref();
    std::string problem;
    // Taken before the file is read, so that a write during the load counts as a change since.
    const FileStamp loaded = StampOfFile(path);
    if (!LoadShowFile(ref, path, nullptr, &problem))
        return Refused(problem, "Open Error");
    // A rig that cannot be read leaves the show to open with an empty rig, and its file alone.
    Rig rig;
    const std::string rigPath = RigFilePath(path);
    const RigFileRead rigRead = ReadRigFile(rigPath, &rig, &problem);
    StartOver(std::move(show), path, std::move(rig));
    // Must follow StartOver, which resets the stamp and sets m_path, the path RememberDisk reads
    // from.
    RememberDisk(loaded);
    Outcome outcome = Unchanged();
    if (rigRead == RigFileRead::Refused) {
        // Set after StartOver, which clears the flag; set earlier it would be lost, and a later
        // save could replace the unreadable rig file with an empty one.
        m_unreadRigFile = true;
        outcome.message = Message{"The rig file \"" + rigPath + "\" could not be read: " +
                                      problem + ".\nThe show opens with an empty rig; the file " +
                                      "is left as it is until a rig is saved.",
                                  "Open Error"};
    }
    outcome.changed = true;
    outcome.scope = ChangeScope::Show;
    Notify(outcome);
    return outcome;
}

Outcome ShowDocument::Import(const uint8_t* image)
{
    auto show = std::make_unique<ShowData>();
    ShowRef ref = show->Ref();
    DecodeImage(ref, image);
    Outcome outcome;
    if (SameShow(*show, *m_show)) {
        outcome = Unchanged();
    } else {
        // After the swap, show holds the previous show, which becomes the undo payload. The
        // document now owns a different ShowData object, so a reference taken from Show() before
        // this still points at the old one.
        std::swap(show, m_show);
        outcome = Commit("Import", ChangeScope::Show, -1, -1, std::move(show));
    }
    // Added after Commit, so the listener gets the outcome without this message; only the caller
    // sees it.
    outcome.message = Message{"Import Done", "Import OK"};
    return outcome;
}

Outcome ShowDocument::Save(ShowQuestions& questions)
{
    if (!m_path.empty())
        return SaveSettingsFile(m_path, questions);
    const std::string path = questions.ChooseSavePath(kSettingsFileName);
    // An empty path means that no file was chosen: nothing is written and done is false.
    if (path.empty())
        return {};
    return SaveSettingsFile(path, questions);
}

Outcome ShowDocument::SaveSettingsFile(const std::string& path, ShowQuestions& questions)
{
    EncodedShow encoded;
    Outcome outcome;
    if (!EncodeChecked(ReadRef(), ImagePurpose::Save, questions, &encoded, &outcome))
        return outcome;
    // The last question before writing, so a refusal up to here leaves both files as they were.
    if (!MayOverwrite(path, questions))
        return {};
    std::string error;
    // The rig goes first, so that a show on disk never stands beside an older rig. The file is
    // written when there is a rig, and also when one is there already (then empty), so that the
    // file beside a show is always its rig; a file that could not be read is left alone until
    // there is a rig to put in its place.
    const std::string rigPath = RigFilePath(path);
    const bool rigFileThere = StampOfFile(rigPath).exists;
    // With an empty rig, a rig file that could not be read is skipped when saving to the same
    // path. Saving to another path where a rig file stands overwrites that one with the empty rig.
    if ((!m_rig.empty() || rigFileThere) && !(m_unreadRigFile && m_rig.empty() && path == m_path) &&
        !WriteRigFile(m_rig, rigPath, &error))
        return Refused("The rig could not be saved to \"" + rigPath + "\": " + error +
                           ".\nThe show was not saved; the files on disk were not changed.",
                       "Save Error");
    if (!WriteShowImage(encoded, path, &error))
        return Refused("The show could not be saved to \"" + path + "\": " + error +
                           ".\nThe file on disk was not changed.",
                       "Save Error");
    // Must run before m_path takes the new path, or the comparison would find them equal each
    // time.
    if (path != m_path || !m_rig.empty())
        m_unreadRigFile = false;
    m_path = path;
    m_savedRevision = m_revision;
    // After the rename, which gives the file a new inode and time.
    m_diskStamp = StampOfFile(path);
    // Moved last, once the image has been written; MayOverwrite compares the file with these bytes
    // at the next save.
    m_diskBytes = std::move(encoded.image);
    // The show is as it was, but now saved: the listener sees it no longer modified.
    const Outcome saved = Unchanged();
    Notify(saved);
    return saved;
}

bool ShowDocument::MayOverwrite(const std::string& path, ShowQuestions& questions) const
{
    const FileStamp now = StampOfFile(path);
    // Without a known file, or with nothing at path now, no foreign change can be overwritten.
    if (!m_diskStamp.exists || !now.exists)
        return true;
    // The show's own file under its path, or under another name for the same file.
    const bool ownFile =
        path == m_path || (now.device == m_diskStamp.device && now.inode == m_diskStamp.inode);
    // Another existing file is not asked about here; this check concerns the show's own file
    // alone.
    if (!ownFile)
        return true;
    // When the bytes are known, the stamp is not consulted: a different size, different content or
    // a failed read goes on to the question.
    if (m_diskBytes) {
        // The bytes decide: a write within the file system's time granularity leaves the stamp
        // as it was, and a file written again with the same bytes (a copy put back, a touch)
        // loses nothing.
        if (now.size == m_diskBytes->size()) {
            const InputFile read =
                ReadInputFile(path, m_diskBytes->size(), InputLimit::WholeFile);
            if (read.result == InputResult::Read && read.data.size() == m_diskBytes->size() &&
                std::memcmp(read.data.data(), m_diskBytes->data(), read.data.size()) == 0)
                return true;
        }
    } else if (now == m_diskStamp) {
        return true;
    }
    Question ask{Question::Kind::FileChanged, "File Changed",
                 "The file \"" + path + "\" was changed by another program since this show was " +
                     "opened or saved.\n\nOverwrite it? The changes made there would be lost."};
    ask.noDefault = true;
    return questions.Ask(ask) == Answer::Yes;
}

void ShowDocument::RememberDisk(const FileStamp& stamp)
{
    m_diskStamp = stamp;
    // Bytes of an earlier file state must not stay beside the new stamp. If they cannot be read
    // again below, MayOverwrite falls back to comparing stamps.
    m_diskBytes.reset();
    if (!stamp.exists)
        return;
    std::vector<uint8_t> bytes(kImageSize);
    InputFile read;
    // The bytes count only when the file read is still the one the stamp describes.
    if (ReadImageFile(m_path, bytes.data(), &read) && read.size == bytes.size() &&
        StampOfFile(m_path) == stamp)
        m_diskBytes = std::move(bytes);
}

Outcome ShowDocument::EncodeForExport(uint8_t* image, ShowQuestions& questions) const
{
    EncodedShow encoded;
    Outcome outcome;
    if (!EncodeChecked(ReadRef(), ImagePurpose::Export, questions, &encoded, &outcome))
        return outcome;
    // image is written only after the checks have passed, so a refusal leaves the caller's buffer
    // as it was.
    std::copy(encoded.image.begin(), encoded.image.end(), image);
    return Unchanged();
}

void ShowDocument::Adopt(std::unique_ptr<ShowData> show, std::string path, bool modified,
                         FileStamp diskStamp, Rig rig)
{
    StartOver(std::move(show), std::move(path), std::move(rig));
    RememberDisk(diskStamp);
    // A second revision moves the show past the saved one: if StartOver took 5, the show is now at
    // 6 with 5 as saved. The history is empty, so undo cannot reach 5, and the show stays modified
    // until it is saved.
    if (modified)
        m_revision = ++m_lastRevision;
    Outcome outcome = Unchanged();
    outcome.changed = true;
    outcome.scope = ChangeScope::Show;
    Notify(outcome);
}

// Resets everything tied to the previous show but does not notify; callers do that once the rest
// of their state is set.
void ShowDocument::StartOver(std::unique_ptr<ShowData> show, std::string path, Rig rig)
{
    m_show = std::move(show);
    m_rig = std::move(rig);
    m_unreadRigFile = false;
    m_path = std::move(path);
    m_history.Clear();
    m_revision = ++m_lastRevision;
    m_savedRevision = m_revision;
    m_diskStamp = FileStamp();
    m_diskBytes.reset();
}

// Expects the show to be changed already and payload to hold the state before. Revisions are never
// reused: from a saved revision 1, a change gives 2, undo returns to 1, and the next change takes
// 3, so it cannot pass for the state that was 2.
Outcome ShowDocument::Commit(std::string name, ChangeScope scope, int memory, int step,
                             HistoryPayload payload)
{
    const uint64_t before = m_revision;
    m_revision = ++m_lastRevision;
    m_history.Add({std::move(name), scope, memory, step, before, m_revision, std::move(payload)});
    Outcome outcome{true, true, scope, memory, step, false, {}};
    // Comes after the revision and the history are updated, so a listener that asks IsModified or
    // CanUndo gets the new answer.
    Notify(outcome);
    return outcome;
}

// Each exchange leaves the replaced state in the entry, so running it again reverses it. The
// payload's type selects the overload; memory and step come from the entry and matter only for the
// step and memory payloads.
void ShowDocument::Exchange(HistoryEntry& entry)
{
    struct Swapper {
        ShowDocument& document;
        const HistoryEntry& entry;
        void operator()(CueStep& step)
        {
            document.m_show->memories[entry.memory].ExchangeSlot(entry.step, step);
        }
        void operator()(std::unique_ptr<StepSlots>& slots)
        {
            std::swap(document.m_show->memories[entry.memory], *slots);
        }
        void operator()(std::unique_ptr<TableState>& state)
        {
            std::swap_ranges(state->bytes, state->bytes + kChannels,
                             document.TableBytes(static_cast<Table>(state->table)));
            std::swap(document.m_show->settings, state->settings);
        }
        void operator()(std::unique_ptr<DeviceSettings>& settings)
        {
            std::swap(document.m_show->settings, *settings);
        }
        void operator()(std::unique_ptr<ShowData>& show) { std::swap(document.m_show, show); }
        void operator()(std::unique_ptr<RigState>& state)
        {
            std::swap(document.m_rig, state->rig);
            // show is set only when a rig change also altered the show; swapping a null pointer in
            // would leave the document without one.
            if (state->show)
                std::swap(document.m_show, state->show);
        }
    };
    std::visit(Swapper{*this, entry}, entry.payload);
}

Outcome ShowDocument::Apply(HistoryEntry& entry, uint64_t revision)
{
    Exchange(entry);
    // Undo passes the revision before the entry and Redo the one after it; m_lastRevision is left
    // alone, so later changes still get new numbers.
    m_revision = revision;
    Outcome outcome{true, true, entry.scope, entry.memory, entry.step, true, {}};
    Notify(outcome);
    return outcome;
}

Outcome ShowDocument::Undo()
{
    if (!CanUndo())
        return {};
    HistoryEntry& entry = m_history.NextUndo();
    // The entry is fetched before the history steps back, because NextUndo would then mean another
    // one. The step back comes before Apply, so that the listener sees the right CanUndo and
    // CanRedo.
    m_history.Undone();
    return Apply(entry, entry.revisionBefore);
}

Outcome ShowDocument::Redo()
{
    if (!CanRedo())
        return {};
    HistoryEntry& entry = m_history.NextRedo();
    m_history.Redone();
    return Apply(entry, entry.revisionAfter);
}

void ShowDocument::Notify(const Outcome& outcome)
{
    // Calling an empty std::function throws, and a document may have no listener.
    if (m_listener)
        m_listener(outcome);
}
