/*
 * Checks the grid of pending and remembered voices, and the cards in it, against a real speaker
 * store. Tests enrol voices or add suggestions in the store, look a card up through the grid, work
 * its buttons and menus, and then read the store again. Changes made on a card are written by the
 * card itself, but the grid shows a changed set of voices only after a rebuild, which redraw()
 * does. The last tests cover the layout: how many columns fit, and that cards are built only when
 * scrolled to.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "app/settings/AffiliationPicker.h"
#include "app/settings/CardGrid.h"
#include "app/settings/EnrolledVoiceCard.h"
#include "app/settings/PendingVoiceCard.h"
#include "app/settings/VoicesGrid.h"
#include "support/qt/TestArtefacts.h"
#include "VoicesTestBed.h"

namespace mirelo {
namespace {

// Two voices pointing in nearly perpendicular directions, with a dot product of 0.02, so one is
// not close to the other.
const std::vector<float> voiceA{0.9f, 0.1f, 0.0f};
const std::vector<float> voiceB{0.0f, 0.2f, 0.9f};

// A grid on a shown window, so that its cards are built.
class VoicesGridTest : public testing::VoicesTestBed {
protected:
    // The window is shown before the first lookup because cards out of view are not built, and a
    // lookup would then find none.
    VoicesGrid& grid() {
        if (!grid_) {
            grid_ = std::make_unique<VoicesGrid>(controller(), player_);
            grid_->resize(700, 900);
            grid_->show();
        }
        settle();
        return *grid_;
    }
    // Uses grid_ directly, so the grid must have been built by an earlier grid() or card lookup.
    // The second settle lets the rebuilt cards come into view before a test looks for them.
    void redraw() {
        settle();
        grid_->rebuild();
        settle();
    }
    // A suggestion in the store, published by the controller.
    QString suggest(const std::string& name, const std::string& label, const std::vector<float>& voice,
                    std::optional<std::string> affiliation = std::nullopt) {
        // The label goes into the recording id, so suggestions with different labels count as
        // heard in different recordings. Writing to the store does not tell the controller, hence
        // the refresh that follows.
        const auto id = speakers().suggest(name, label, voice, "Weekly sync", std::nullopt, affiliation, std::nullopt,
                                           std::nullopt, "rec-" + label);
        controller().refreshVoiceSuggestions();
        return QString::fromStdString(id->string());
    }
    PendingVoiceCard& pending(const QString& id) {
        PendingVoiceCard* card = grid().pendingCard(id);
        EXPECT_NE(card, nullptr);
        return *card;
    }
    EnrolledVoiceCard& remembered(const QString& name) {
        EnrolledVoiceCard* card = grid().rememberedCard(name);
        EXPECT_NE(card, nullptr);
        return *card;
    }

    // Destroyed before the base fixture and so before the controller the grid refers to.
    std::unique_ptr<VoicesGrid> grid_;
};

TEST_F(VoicesGridTest, WithNothingRememberedItShowsOnlyTheEmptyNote) {
    EXPECT_TRUE(grid().pendingCaption()->isHidden());
    EXPECT_TRUE(grid().pendingGrid()->isHidden());
    EXPECT_FALSE(grid().emptyText()->isHidden());
    EXPECT_TRUE(grid().emptyText()->text().startsWith("No voices remembered yet."));
}

TEST_F(VoicesGridTest, AnUnnamedSuggestionWaitsForANameBeforeItCanBeSaved) {
    // This enrolment is the first meeting for "bob". Saving the suggestion under that name, from
    // another recording, makes the count 2.
    speakers().enroll("bob", voiceB, false, std::nullopt, std::nullopt, std::string("rec-0"));
    speakers().enroll("Zed", {0.5f, 0.5f, 0.0f});
    speakers().enroll("Me", {0.1f, 0.1f, 0.9f}, true);
    speakers().enroll("amy", {0.3f, 0.0f, 0.6f});
    const QString id = suggest("", "Speaker 2", voiceA);
    PendingVoiceCard& card = pending(id);

    EXPECT_EQ(card.nameButton()->text().trimmed(), "Who is this?");
    EXPECT_EQ(card.subtitle(), "Speaker 2 · Weekly sync");
    EXPECT_EQ(card.confirmButton()->text(), "Save");
    EXPECT_FALSE(card.confirmButton()->isEnabled());
    // Known names without the user's own, in code-point order.
    EXPECT_EQ(titles(*card.nameMenu()),
              (std::vector<std::string>{"[Most likely — pick who this is]", "Zed", "amy", "bob", "-", "New name…"}));

    entry(*card.nameMenu(), "bob")->trigger();
    EXPECT_TRUE(card.confirmButton()->isEnabled());
    card.confirmButton()->click();
    // The store has changed, but the grid has not been rebuilt yet, so the new count and the
    // missing caption show only after this.
    redraw();

    EXPECT_TRUE(controller().voiceSuggestions().empty());
    EXPECT_EQ(speakers().profile("bob")->meetings(), 2);
    EXPECT_EQ(remembered("bob").countLabel()->text(), "2 meetings");
    EXPECT_TRUE(grid().pendingCaption()->isHidden());
}

TEST_F(VoicesGridTest, ANamedSuggestionIsConfirmedUnderItsName) {
    const QString id = suggest("Dana", "Speaker 3", voiceA);
    PendingVoiceCard& card = pending(id);
    // With a name suggested, the card needs no choice first: the button is enabled from the start
    // and reads "Confirm" instead of "Save", and the subtitle drops the speaker label.
    EXPECT_EQ(card.nameButton()->text().trimmed(), "Dana");
    EXPECT_EQ(card.subtitle(), "Heard in Weekly sync");
    EXPECT_EQ(card.confirmButton()->text(), "Confirm");
    EXPECT_TRUE(card.confirmButton()->isEnabled());
    EXPECT_EQ(titles(*card.nameMenu()), (std::vector<std::string>{"No saved voices yet", "-", "New name…"}));

    card.confirmButton()->click();
    redraw();
    EXPECT_EQ(remembered("Dana").countLabel()->text(), "1 meeting");
}

TEST_F(VoicesGridTest, ANewNameIsTypedInAndCancelKeepsTheEarlierOne) {
    const QString id = suggest("Dana", "Speaker 3", voiceA);
    PendingVoiceCard& card = pending(id);
    entry(*card.nameMenu(), "New name…")->trigger();
    ASSERT_TRUE(card.addingNew());
    EXPECT_EQ(card.newNameField()->text(), "Dana");

    // Blank text counts as no name. Return is tried as well as the button, since a disabled button
    // alone would not stop the key from accepting it.
    card.newNameField()->setText("   ");
    EXPECT_FALSE(card.setButton()->isEnabled());
    QTest::keyClick(card.newNameField(), Qt::Key_Return);
    EXPECT_TRUE(card.addingNew());
    card.cancelButton()->click();
    EXPECT_EQ(card.name(), "Dana");

    entry(*card.nameMenu(), "New name…")->trigger();
    // Surrounding spaces are trimmed before the name is taken. It changes the card only; nothing
    // is stored until the suggestion is confirmed.
    card.newNameField()->setText("  Dana Ruiz ");
    QTest::keyClick(card.newNameField(), Qt::Key_Return);
    EXPECT_FALSE(card.addingNew());
    EXPECT_EQ(card.name(), "Dana Ruiz");
}

TEST_F(VoicesGridTest, TheSuggestionsOrganisationIsKeptUnlessClearedOnTheCard) {
    const QString kept = suggest("Dana", "Speaker 3", voiceA, "Acme");
    const QString cleared = suggest("Eli", "Speaker 4", voiceB, "Acme");
    pending(kept).confirmButton()->click();

    // The card is looked up again after the other one was confirmed, because that may have changed
    // the grid.
    AffiliationPicker& picker = *pending(cleared).affiliationPicker();
    EXPECT_EQ(picker.value(), "Acme");
    entry(*picker.menu(), "Clear")->trigger();
    EXPECT_EQ(picker.value(), "");
    pending(cleared).confirmButton()->click();

    EXPECT_EQ(speakers().profile("Dana")->affiliation, "Acme");
    // An empty picker value is stored as no organisation at all, not as an empty string.
    EXPECT_EQ(speakers().profile("Eli")->affiliation, std::nullopt);
}

TEST_F(VoicesGridTest, IgnoreDeclinesTheVoice) {
    const QString id = suggest("Dana", "Speaker 3", voiceA);
    pending(id).ignoreButton()->click();
    redraw();
    EXPECT_TRUE(controller().voiceSuggestions().empty());
    // Declining must not leave a profile behind under the suggested name.
    EXPECT_FALSE(speakers().profile("Dana"));
    EXPECT_TRUE(log_.contains("voices: dismissed a voice suggestion"));
}

TEST_F(VoicesGridTest, RememberedCardsForgetAtOnceAndSaveTheirOrganisation) {
    AppConfig config = controller().config();
    // The home organisation is offered first in the menu, ahead of those taken from remembered
    // voices, even though no voice belongs to it yet.
    config.homeOrganization = "Initech";
    controller().setConfig(config);
    speakers().enroll("Me", voiceB, true);
    speakers().enroll("Alice", voiceA, false, std::nullopt, std::string("Acme"));

    EnrolledVoiceCard& me = remembered("Me");
    EXPECT_EQ(me.nameLabel()->text(), "Me (you)");
    // The user's own card has no forget button at all, so code using forgetButton() must allow for
    // null.
    EXPECT_EQ(me.forgetButton(), nullptr);

    AffiliationPicker& picker = *remembered("Alice").affiliationPicker();
    EXPECT_EQ(titles(*picker.menu()),
              (std::vector<std::string>{"[Affiliation]", "Initech", "Acme", "-", "New organization…", "Clear"}));
    // On a remembered card each choice is saved at once, with no confirming step as on a pending
    // one. The same picker is used for all the changes here, so saving must not replace the card.
    entry(*picker.menu(), "Initech")->trigger();
    EXPECT_EQ(speakers().profile("Alice")->affiliation, "Initech");
    entry(*picker.menu(), "Clear")->trigger();
    EXPECT_EQ(speakers().profile("Alice")->affiliation, std::nullopt);
    entry(*picker.menu(), "New organization…")->trigger();
    picker.newValueField()->setText("  Globex ");
    picker.setButton()->click();
    EXPECT_EQ(speakers().profile("Alice")->affiliation, "Globex");

    remembered("Alice").forgetButton()->click();
    redraw();
    EXPECT_FALSE(speakers().profile("Alice"));
    EXPECT_EQ(grid().rememberedCard("Alice"), nullptr);
    EXPECT_NE(grid().rememberedCard("Me"), nullptr);
}

TEST(EnrolledVoiceCardText, MeetingCountsTakeThePluralExceptForOne) {
    EXPECT_EQ(EnrolledVoiceCard::meetingCount(0), "0 meetings");
    EXPECT_EQ(EnrolledVoiceCard::meetingCount(1), "1 meeting");
    EXPECT_EQ(EnrolledVoiceCard::meetingCount(3), "3 meetings");
}

TEST(CardGridLayout, ColumnsOfTwoHundredToThreeHundredTwentyFitTheWidth) {
    CardGrid grid;
    // Columns are at least 200 wide: 410 holds two with 10 between them, 409 falls one short, and
    // 700 stays at three because four would need 830. A width below 200 still gives one column.
    const std::pair<int, int> cases[] = {{150, 1}, {409, 1}, {410, 2}, {630, 3}, {700, 3}};
    for (const auto& [width, columns] : cases) EXPECT_EQ(grid.columnCount(width), columns) << width;
}

TEST_F(VoicesGridTest, CardsAreBuiltAsTheyComeIntoView) {
    for (int i = 0; i < 40; ++i) speakers().enroll("Voice " + std::to_string(i), {float(i), 1.0f, 0.5f});
    QScrollArea area;
    area.setWidgetResizable(true);
    // Named like the fixture's grid() but separate from it. The scroll area takes ownership in
    // setWidget(), so it needs no delete.
    auto* grid = new VoicesGrid(controller(), player_);
    area.setWidget(grid);
    area.resize(450, 300);  // two columns, a few rows in view
    area.show();
    settle();
    CardGrid& cards = *grid->rememberedGrid();
    EXPECT_EQ(cards.itemCount(), 40);
    // itemCount() covers all voices, builtCount() only those with a widget. Between 0 and 40 shows
    // that the visible part was built and the rest put off.
    const int first = cards.builtCount();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 40);

    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    // card() returns null until the card is built, so this waits for the scrolling to bring it
    // about.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cards.card("Voice 39") != nullptr; }, 10000));
    EXPECT_GT(cards.builtCount(), first);
    test::TestArtefacts::keep(area, "settings-voices", "voices-grid");
}

}  // namespace
}  // namespace mirelo
