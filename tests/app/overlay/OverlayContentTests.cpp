/*
 * Drives the overlay's content widget through its model and checks what the user would see,
 * collapsed as a pill and expanded as three lanes. A test builds the widget with make(), changes
 * the model or sends input, and calls flush() so that the widget catches up before its children
 * are read. Children are found by object name, and those of the lanes exist only while the overlay
 * is expanded. Expected colours are computed from the widget's own palette, so they hold under
 * different themes. The parameterised cases at the end check the attribution text alone and need
 * no widget.
 */
#include "app/overlay/OverlayContent.h"

#include <QEnterEvent>
#include <QLabel>
#include <QToolButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include "app/overlay/Lane.h"
#include "app/overlay/LaneEmpty.h"
#include "app/overlay/LaneText.h"
#include "app/overlay/OverlayTestSupport.h"
#include "app/overlay/detail/ElidedLabel.h"
#include "app/overlay/detail/OverlayStyle.h"
#include "app/overlay/detail/WaveformSymbol.h"

namespace mirelo {
namespace {

using namespace std::chrono_literals;
using namespace overlaytest;
using detail::Tone;

// The model is declared before the content, so it is destroyed after it. The content observes the
// model and must not outlive it.
class OverlayContentTest : public testing::Test {
protected:
    OverlayModel model;
    int closes = 0;
    std::unique_ptr<OverlayContent> content;

    // Only the test of the size animation passes a duration; the others leave it at zero and look
    // at the end state.
    void make(std::chrono::milliseconds animation = 0ms) {
        content = std::make_unique<OverlayContent>(model, [this] { ++closes; }, animation);
        content->setAttribute(Qt::WA_TranslucentBackground);
        content->setWindowFlags(Qt::FramelessWindowHint);
        content->move(600, 400);  // away from the pointer, which would expand it
        content->show();
        flush();
    }
    void expand() {
        model.setExpanded(true);
        flush();
    }
    // Gives null when no descendant has that name and type, which is how the tests see that the
    // lanes were dropped. A flush may replace widgets, so look a child up again after one instead
    // of keeping the pointer.
    template <typename T>
    T* child(const char* name) const {
        return content->findChild<T*>(QLatin1String(name));
    }
    detail::ElidedLabel* pillText() const { return child<detail::ElidedLabel>("pillText"); }
    detail::ElidedLabel* title() const { return child<detail::ElidedLabel>("title"); }
    QColor tone(Tone tone, double opacity = 1.0) const { return detail::toneColor(content->palette(), tone, opacity); }
    // findChildren() follows the object tree, which need not match the screen, so the lanes are
    // sorted by height. Index 0 is then the conclusion, 1 the facts and 2 the question.
    std::vector<Lane*> lanes() const {
        auto found = content->findChildren<Lane*>();
        std::vector<Lane*> list(found.begin(), found.end());
        std::sort(list.begin(), list.end(), [](Lane* a, Lane* b) { return a->y() < b->y(); });
        return list;
    }
    // Collects the visible wording of a lane from top to bottom. Empty labels and the lane's own
    // title are left out, so a test can compare the list with just the card texts.
    static QStringList texts(QWidget* widget) {
        QStringList list;
        auto labels = widget->findChildren<QLabel*>();
        // findChildren() covers descendants only, and a lane's placeholder is itself a label, so
        // the widget is added by hand.
        if (auto* self = qobject_cast<QLabel*>(widget)) labels.prepend(self);
        // y() is relative to each label's own parent. Mapping to the common widget makes labels
        // from different nested layouts comparable.
        std::sort(labels.begin(), labels.end(), [widget](QLabel* a, QLabel* b) {
            return a->mapTo(widget, QPoint()).y() < b->mapTo(widget, QPoint()).y();
        });
        for (QLabel* label : labels)
            if (!label->text().isEmpty() && label->objectName() != "laneTitle") list << label->text();
        return list;
    }
};

TEST_F(OverlayContentTest, AFreshPillListensWithARunningWaveform) {
    make();
    EXPECT_EQ(content->size(), QSize(380, 44));
    EXPECT_FALSE(content->showsLanes());
    ASSERT_NE(pillText(), nullptr);
    EXPECT_EQ(pillText()->text(), "Listening");
    EXPECT_EQ(pillText()->color(), tone(Tone::secondary));
    auto* waveform = child<detail::WaveformSymbol>("waveform");
    ASSERT_NE(waveform, nullptr);
    EXPECT_TRUE(waveform->animating());
    // The layer that happens to be lit is not fixed, so the test notes it and waits for a
    // different one.
    const int first = waveform->litLayer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return waveform->litLayer() != first; }, 2000)) << "its layers light in turn";
}

TEST_F(OverlayContentTest, PartialTextShowsFainterThanTheLastSpokenText) {
    make();
    model.setDigest(OverlayDigest("We agreed on March.", std::nullopt, {}, std::nullopt, {}, std::nullopt));
    flush();
    EXPECT_EQ(pillText()->text(), "We agreed on March.");
    EXPECT_EQ(pillText()->color(), tone(Tone::primary));
    // A partial text takes the place of the last spoken text, and the empty string set further
    // down gives the place back.
    model.setPartial("and the budget");
    flush();
    EXPECT_EQ(pillText()->text(), "and the budget");
    EXPECT_EQ(pillText()->color(), tone(Tone::primary, 0.75));
    model.setPartial("");
    flush();
    EXPECT_EQ(pillText()->text(), "We agreed on March.");
}

TEST_F(OverlayContentTest, ALongPillTextLosesItsBeginning) {
    make();
    model.setPartial("this is a very long stretch of speech that keeps going on and on about the quarterly "
                     "numbers until it finally reaches the words that matter most");
    flush();
    const QString shown = pillText()->shownText();
    // The cut is at the front, marked by an ellipsis (U+2026), so the newest words stay readable.
    EXPECT_TRUE(shown.startsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("the words that matter most")) << shown.toStdString();
    // Measured in the label's own font, so the check holds whichever font the machine supplies.
    EXPECT_LE(pillText()->fontMetrics().horizontalAdvance(shown), pillText()->width());
}

TEST_F(OverlayContentTest, ThePointerExpandsAndCollapsesWithA140msEaseOut) {
    make(140ms);
    auto* animation = child<QVariantAnimation>("sizeAnimation");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->duration(), 140);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::OutQuad);

    // The event is sent by hand because the window was placed away from the real pointer.
    QEnterEvent enter(QPointF(100, 20), QPointF(100, 20), content->mapToGlobal(QPointF(100, 20)));
    QApplication::sendEvent(content.get(), &enter);
    EXPECT_TRUE(model.expanded());
    flush();
    // The lanes are there as soon as the model's change is handled, while the height is still
    // growing from 44 towards 300. The next two checks need the animation to be under way.
    EXPECT_TRUE(content->showsLanes());
    EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
    EXPECT_LT(content->height(), 300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return content->height() == 300; }, 2000));
    EXPECT_EQ(content->size(), QSize(380, 300));
    EXPECT_EQ(content->cornerRadius(), 18);
    EXPECT_NE(title(), nullptr);
    EXPECT_EQ(lanes().size(), 3u);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(content.get(), &leave);
    EXPECT_FALSE(model.expanded());
    flush();
    EXPECT_FALSE(content->showsLanes());
    EXPECT_TRUE(QTest::qWaitFor([&] { return content->height() == 44; }, 2000));
    // 22 is half of the pill's 44, which makes its ends full half circles; the expanded panel uses
    // 18.
    EXPECT_EQ(content->cornerRadius(), 22);
    EXPECT_EQ(title(), nullptr) << "the lanes are dropped when the overlay collapses";
}

TEST_F(OverlayContentTest, AnEmptyExpandedOverlayShowsItsPlaceholders) {
    make();
    expand();
    EXPECT_EQ(title()->text(), "Overlay");
    // The label must exist even without topics; it is only hidden.
    EXPECT_FALSE(child<QLabel>("pageLabel")->isVisible());
    for (const char* name : {"previousTopic", "nextTopic"}) {
        auto* button = child<QToolButton>(name);
        EXPECT_FALSE(button->isEnabled()) << name;
        // The tone property goes along with the enabled state: quaternary when disabled, secondary
        // when enabled.
        EXPECT_EQ(button->property("tone").toString(), "quaternary") << name;
    }
    EXPECT_EQ(child<QToolButton>("previousTopic")->toolTip(), "Previous topic");
    EXPECT_EQ(child<QToolButton>("nextTopic")->toolTip(), "Next topic");

    const auto found = lanes();
    ASSERT_EQ(found.size(), 3u);
    const QStringList titles{"Where it landed", "Facts & figures", "Last question"};
    const QStringList shownTitles{"WHERE IT LANDED", "FACTS & FIGURES", "LAST QUESTION"};
    const QStringList placeholders{"Nothing settled in this topic", "No numbers or names in this topic",
                                   "Nothing asked in this topic"};
    for (int i = 0; i < 3; ++i) {
        // The lane keeps its title as given, and only the label inside shows it in capitals.
        EXPECT_EQ(found[i]->title(), titles[i]);
        EXPECT_EQ(found[i]->findChild<QLabel*>("laneTitle")->text(), shownTitles[i]);
        auto* empty = qobject_cast<QLabel*>(found[i]->content());
        // The concrete type is checked too, since a plain label with the same words would pass the
        // text check below.
        ASSERT_NE(dynamic_cast<LaneEmpty*>(found[i]->content()), nullptr);
        EXPECT_EQ(empty->text(), placeholders[i]);
        EXPECT_EQ(empty->palette().color(QPalette::WindowText), tone(Tone::tertiary));
        EXPECT_EQ(empty->font().pointSizeF(), 11);
    }
}

TEST_F(OverlayContentTest, OneTopicHasNoPageLabelTwoOrMoreDo) {
    make();
    expand();
    // The last argument is the zero-based index of the current topic, here the only one.
    model.setDigest(OverlayDigest("", std::nullopt, {}, std::nullopt, {topic("Roadmap", true, conclusion("Ship it."))}, 0));
    flush();
    EXPECT_EQ(title()->text(), "Roadmap");
    EXPECT_FALSE(child<QLabel>("pageLabel")->isVisible());

    model.setDigest(threeTopics());
    flush();
    EXPECT_EQ(title()->text(), "Launch date");
    EXPECT_TRUE(child<QLabel>("pageLabel")->isVisible());
    // Index 2 of three topics is shown as page 3. The words after the dot appear on the current
    // topic, and are absent from "2 of 3" for an earlier one.
    EXPECT_EQ(child<QLabel>("pageLabel")->text(), "3 of 3 \u00b7 on the floor");
}

TEST_F(OverlayContentTest, ALongTitleIsCutAtItsEndAndKeepsTheButtonsInside) {
    make();
    expand();
    model.setDigest(OverlayDigest("", std::nullopt, {}, std::nullopt,
                                  {topic("The quarterly planning discussion about hiring, budget and the launch", true)},
                                  0));
    flush();
    EXPECT_TRUE(title()->shownText().endsWith(QChar(0x2026))) << title()->shownText().toStdString();
    EXPECT_TRUE(title()->shownText().startsWith("The quarterly planning")) << title()->shownText().toStdString();
    auto* close = child<QToolButton>("close");
    // Maps the button's right edge into the overlay. It may reach x = 365 at most, which leaves 15
    // pixels at the right of the 380-wide overlay however long the title is.
    EXPECT_LE(close->mapTo(content.get(), QPoint(close->width(), 0)).x(), 380 - 15);
}

TEST_F(OverlayContentTest, PageButtonsFollowCanPageAndPageTheModel) {
    make();
    expand();
    model.setDigest(threeTopics());
    flush();
    auto* previous = child<QToolButton>("previousTopic");
    auto* next = child<QToolButton>("nextTopic");
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_EQ(previous->property("tone").toString(), "secondary");
    // With nothing pinned the overlay shows the current topic. That is index 2 of 0 to 2, so there
    // is nowhere further to go.
    EXPECT_FALSE(next->isEnabled()) << "the current, last topic";
    EXPECT_EQ(next->property("tone").toString(), "quaternary");

    QTest::mouseClick(previous, Qt::LeftButton);
    flush();
    EXPECT_EQ(title()->text(), "Hiring plan");
    EXPECT_EQ(child<QLabel>("pageLabel")->text(), "2 of 3");
    // The button is looked up again after each flush, as the update may have replaced it.
    QTest::mouseClick(child<QToolButton>("previousTopic"), Qt::LeftButton);
    flush();
    EXPECT_EQ(title()->text(), "Budget review");
    EXPECT_FALSE(child<QToolButton>("previousTopic")->isEnabled()) << "the first topic";
    EXPECT_TRUE(child<QToolButton>("nextTopic")->isEnabled());
    // Clicking a disabled button does nothing.
    QTest::mouseClick(child<QToolButton>("previousTopic"), Qt::LeftButton);
    flush();
    EXPECT_EQ(title()->text(), "Budget review");

    // Two steps forward from the first topic, index 0 to 1 to 2, with no flush between them, so
    // the second click must build on the model and not on a redraw.
    QTest::mouseClick(child<QToolButton>("nextTopic"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>("nextTopic"), Qt::LeftButton);
    flush();
    EXPECT_EQ(child<QLabel>("pageLabel")->text(), "3 of 3 \u00b7 on the floor");
    // Paging onto the current topic releases the pin instead of pinning that topic.
    EXPECT_FALSE(model.pinnedTopic().has_value());
}

TEST_F(OverlayContentTest, TheLanesShowTheTopicsCards) {
    make();
    expand();
    model.setDigest(threeTopics());
    flush();
    const auto found = lanes();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(texts(found[0]->content()), QStringList{"Launch moves to 14 March."});
    EXPECT_EQ(texts(found[1]->content()),
              (QStringList{"Beta has 1,200 sign-ups.", "Two blockers remain: billing and SSO."}));
    // The source line comes from 3725 seconds: 3600 + 2 * 60 + 5 gives 1:02:05.
    EXPECT_EQ(texts(found[2]->content()),
              (QStringList{"Who signs off the release?", "Priya, after QA.", "Said at 1:02:05 in this call"}));
    // The question and its answer may both be text widgets; the first found is taken as the
    // headline.
    auto* headline = found[2]->content()->findChildren<LaneText*>().first();
    EXPECT_EQ(headline->font().weight(), QFont::DemiBold);
    EXPECT_TRUE(headline->wordWrap());
    auto* source = found[2]->content()->findChild<QLabel*>("attribution");
    EXPECT_EQ(source->font().pointSizeF(), 10);
    EXPECT_EQ(source->palette().color(QPalette::WindowText), tone(Tone::secondary));
}

TEST_F(OverlayContentTest, AnUnansweredQuestionHasItsSourceLineRightBelowIt) {
    make();
    expand();
    model.setDigest(threeTopics());
    // One page back from the current topic is "Hiring plan", which has no conclusion and an
    // unsourced question without an answer. It therefore covers the missing answer and the empty
    // first lane together.
    model.page(-1);
    flush();
    const auto found = lanes();
    EXPECT_EQ(texts(found[2]->content()),
              (QStringList{"Do we need a second designer?", "Not answered in this call or your notes"}));
    EXPECT_EQ(texts(found[0]->content()), QStringList{"Nothing settled in this topic"});
}

// The name becomes the suffix of the generated test's name, so it must be unique and made of
// letters, digits or underscores.
struct AttributionCase {
    const char* name;
    OverlaySource source;
    const char* text;
};

class OverlayAttribution : public testing::TestWithParam<AttributionCase> {};

TEST_P(OverlayAttribution, NamesWhereTheAnswerCameFrom) {
    // The question is built without an answer, so the text has to follow from the source alone.
    EXPECT_EQ(OverlayContent::attribution(question("Why?", GetParam().source)).toStdString(), GetParam().text);
}

// 75 seconds is under an hour and shows as 1:15, with no hour part; 3725 shows as 1:02:05, with
// minutes padded to two digits. A note is named by its title, not its path.
INSTANTIATE_TEST_SUITE_P(
    Sources, OverlayAttribution,
    testing::Values(AttributionCase{"callAt75", OverlaySource::thisCall(75), "Said at 1:15 in this call"},
                    AttributionCase{"callAt3725", OverlaySource::thisCall(3725), "Said at 1:02:05 in this call"},
                    AttributionCase{"note", OverlaySource::note("Budget", "/notes/Budget.md"),
                                    "From your notes \u2014 Budget"},
                    AttributionCase{"unsourced", OverlaySource::unsourced(),
                                    "Not answered in this call or your notes"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirelo
