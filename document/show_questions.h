#ifndef CORVANE_DOCUMENT_SHOW_QUESTIONS_H
#define CORVANE_DOCUMENT_SHOW_QUESTIONS_H

#include <string>

enum class Answer { Yes, No, Cancel };

// A question an operation asks before it goes on. The document writes the words; whoever
// implements ShowQuestions decides how to show them.
struct Question {
    enum class Kind {
        StepsLeftOut,  // a save or an export would leave out steps or change their times
        SaveChanges,   // the show changed and is about to be replaced or closed
        DeleteStep,
        ClearMemory,
        FileChanged,   // the show's own file was written by another program since
        ReplaceMemory, // Copy Memory To would replace the steps of the memory it copies into
        MoveLevels,    // a fixture moves: whether its levels move with it
    };
    Kind kind;
    std::string caption;
    std::string text;         // UTF-8
    bool withCancel = false;  // Yes, No and Cancel; otherwise Yes and No
    bool noDefault = false;   // No is the default answer; otherwise Yes
    bool centred = false;     // centred on the screen as a plain message is
};

// What the document may ask while an operation runs. The window answers with dialogs; the tests
// answer from a script.
class ShowQuestions {
public:
    virtual ~ShowQuestions() = default;

    // Cancel stands for any way of closing the question without an answer.
    virtual Answer Ask(const Question& question) = 0;
    // The path to save an untitled show to, proposing proposedName; empty when cancelled.
    virtual std::string ChooseSavePath(const std::string& proposedName) = 0;
};

#endif
