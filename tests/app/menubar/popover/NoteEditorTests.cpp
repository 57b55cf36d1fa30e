// The typed-note editor: what it hands the controller, what it keeps and when it clears.
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/menubar/popover/PopoverFixture.h"
#include "platform/foundation/FileIO.h"

namespace mirelo::testing {
namespace {

using platform::foundation::FileIO;

class NoteEditor : public PopoverTest {
protected:
    // Setting the text sends the same change signals as typing does, which is how the save button
    // comes to follow the body.
    void type(const std::string& title, const std::string& body) {
        child<QLineEdit>("noteTitle").setText(QString::fromStdString(title));
        child<QPlainTextEdit>("noteBody").setPlainText(QString::fromStdString(body));
    }
    QPushButton& save() { return child<QPushButton>("saveNote"); }
    // The rows of typed notes filed so far, newest first.
    std::vector<RecordingRecord> notes() { return controller().history().records(); }
    // Reads the note back from the row's capture folder, so the checks cover what reached the disk
    // and not what the editor held.
    std::string noteFile(const RecordingRecord& row) {
        return FileIO::read(std::filesystem::path(*row.captureDir) / "note.md");
    }
};

TEST_F(NoteEditor, OpensUnderTheControlsAndSavesWithADefaultTitle) {
    make();
    EXPECT_FALSE(shows("noteEditor"));
    click("newNote");
    EXPECT_TRUE(shows("noteEditor"));
    EXPECT_EQ(sections(), (std::vector<std::string>{"header", "divider", "recordControls", "noteEditor", "divider",
                                                    "footer"}));
    EXPECT_EQ(child<QLineEdit>("noteTitle").placeholderText().toStdString(), "Title");
    EXPECT_EQ(child<QPlainTextEdit>("noteBody").height(), 80);

    // An empty body cannot be saved, whatever the title.
    type("Shopping", "");
    EXPECT_FALSE(save().isEnabled());
    // One character in the body is enough, and the missing title does not hold the save back; the
    // row is then titled "Note".
    type("", "a");
    ASSERT_TRUE(save().isEnabled());
    save().click();

    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes()[0].title, "Note");
    // The front matter's closing line, a blank line, then the body with a newline after it.
    EXPECT_NE(noteFile(notes()[0]).find("\n---\n\na\n"), std::string::npos);
    EXPECT_FALSE(view().showingNote());
    EXPECT_FALSE(shows("noteEditor"));
    EXPECT_TRUE(view().noteTitle().isEmpty());
    EXPECT_TRUE(view().noteBody().isEmpty());
    // The new note is listed at once.
    EXPECT_TRUE(shows("recents"));

    // Opening again after a save has to start empty, with saving disabled until something is
    // typed.
    click("newNote");
    EXPECT_TRUE(shows("noteEditor"));
    EXPECT_TRUE(view().noteBody().isEmpty());
    EXPECT_FALSE(save().isEnabled());
}

TEST_F(NoteEditor, BlankTextIsSavedAsTyped) {
    make();
    click("newNote");
    // Neither field is trimmed: a title of one space is not taken as missing, so it does not turn
    // into "Note", and the body reaches the file as a space.
    type(" ", " ");
    ASSERT_TRUE(save().isEnabled());  // a space is a character
    save().click();
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes()[0].title, " ");
    EXPECT_NE(noteFile(notes()[0]).find("\n---\n\n \n"), std::string::npos);
}

TEST_F(NoteEditor, TextSurvivesClosingTheEditorAndThePopover) {
    make();
    click("newNote");
    type("Ideas", "call the venue");
    // The same button closes the editor again, and closing it this way files nothing.
    click("newNote");
    EXPECT_FALSE(shows("noteEditor"));
    view().show();
    view().hide();
    view().show();
    // Showing the popover again does not reopen the editor, so it takes another click; the text
    // has been kept all the while.
    click("newNote");
    EXPECT_TRUE(shows("noteEditor"));
    EXPECT_EQ(view().noteTitle().toStdString(), "Ideas");
    EXPECT_EQ(view().noteBody().toStdString(), "call the venue");
    // Redraws from the controller leave the fields alone.
    controller().poseForCapture(CapturePose::recording);
    // Lets the redraw caused by the pose happen; without it the check below would pass before
    // anything could have overwritten the fields.
    settle();
    EXPECT_EQ(view().noteBody().toStdString(), "call the venue");
    EXPECT_TRUE(notes().empty());
}

TEST_F(NoteEditor, FailedSaveKeepsTheEditorAndItsText) {
    make();
    // The captures folder cannot be made: a file stands in its place.
    std::filesystem::remove_all(dir_ / "support" / "captures");
    // A plain file under the folder's name makes creating the folder fail whatever rights the test
    // runs with.
    FileIO::write(dir_ / "support" / "captures", "not a folder");
    click("newNote");
    type("Plan", "book the room");
    save().click();
    EXPECT_TRUE(notes().empty());
    EXPECT_TRUE(view().showingNote());
    EXPECT_TRUE(shows("noteEditor"));
    EXPECT_EQ(view().noteTitle().toStdString(), "Plan");
    EXPECT_EQ(view().noteBody().toStdString(), "book the room");
    ASSERT_TRUE(controller().lastError().has_value());
    // Finding the prefix at position 0 means the message starts with it. The reason that follows
    // is left open.
    EXPECT_EQ(controller().lastError()->rfind("Note could not be saved: ", 0), 0u);
    EXPECT_TRUE(shows("error"));
}

}  // namespace
}  // namespace mirelo::testing
