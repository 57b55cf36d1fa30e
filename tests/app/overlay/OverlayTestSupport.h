/*
 * Builds digests with known wording and passes events to widgets, so that the overlay tests share
 * their data and their timing. A test usually puts a digest into the model and then calls flush(),
 * after which the widgets match it. The builders give each card and topic a random id, so tests
 * compare texts, or read ids back from the digest they set.
 */
#pragma once

// Digests, cards and event helpers shared by the overlay's widget tests.
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "core/overlay/OverlayDigest.h"
#include "platform/foundation/Uuid.h"

namespace mirelo::overlaytest {

// The answer comes last and is optional, so facts and conclusions leave it out and only question()
// passes it on.
inline OverlayCard card(OverlayCard::Kind kind, std::string headline, OverlaySource source = OverlaySource::thisCall(0),
                        std::optional<std::string> answer = std::nullopt) {
    return OverlayCard(platform::foundation::Uuid::random(), kind, std::move(headline), std::move(answer),
                       std::move(source), 0);
}

inline OverlayCard fact(std::string headline) { return card(OverlayCard::Kind::fact, std::move(headline)); }
inline OverlayCard conclusion(std::string headline) { return card(OverlayCard::Kind::conclusion, std::move(headline)); }
// The source has no default here, because the line under a question depends on it.
inline OverlayCard question(std::string headline, OverlaySource source, std::optional<std::string> answer = std::nullopt) {
    return card(OverlayCard::Kind::question, std::move(headline), std::move(source), std::move(answer));
}

// The flag marks the topic itself as current. The digest takes the current index separately, so
// callers have to keep the two in step.
inline TopicDigest topic(std::string title, bool current, std::optional<OverlayCard> landed = std::nullopt,
                         std::vector<OverlayCard> facts = {}, std::optional<OverlayCard> asked = std::nullopt) {
    return TopicDigest(platform::foundation::Uuid::random(), std::move(title), 0, std::nullopt, std::move(landed),
                       std::move(facts), std::move(asked), current);
}

// Three topics, the last one current with a conclusion, two facts and an answered question.
inline OverlayDigest threeTopics() {
    // Built on its own because its cards are used twice, in the topic list and as the digest's own
    // cards. Both places then hold the same ids.
    auto current = topic("Launch date", true, conclusion("Launch moves to 14 March."),
                         {fact("Beta has 1,200 sign-ups."), fact("Two blockers remain: billing and SSO.")},
                         question("Who signs off the release?", OverlaySource::thisCall(3725), "Priya, after QA."));
    // The middle topic has no conclusion and no facts, which serves the tests of empty lanes and
    // unanswered questions.
    std::vector<TopicDigest> topics{topic("Budget review", false, conclusion("Budget stays at 40k."), {fact("Q3 spend was 38k.")}),
                                    topic("Hiring plan", false, std::nullopt, {},
                                          question("Do we need a second designer?", OverlaySource::unsourced())),
                                    current};
    // 2 is the zero-based index of the current topic in the list.
    return OverlayDigest("So we ship on the fourteenth.", current.conclusion, current.facts, current.lastQuestion,
                         topics, 2);
}

inline void flush() {
    // processEvents() does not carry out deferred deletions by itself, so they are sent
    // explicitly. One requested while the next line runs waits for the next flush.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline void saveArtefact(QWidget& widget, const char* name) {
    const QString folder = QString::fromUtf8(MIRELO_BINARY_DIR) + QStringLiteral("/test-artefacts/overlay");
    // Creates missing parent folders too, and is content if the folder exists. A picture saved
    // again under the same name replaces the earlier one.
    QDir().mkpath(folder);
    widget.grab().save(folder + "/" + QLatin1String(name) + ".png");
}

// A left-button press, moves and release with explicit global positions, as a pointer that
// drags from `from` by each of `steps` in turn would send them.
inline void sendMouse(QWidget& target, QEvent::Type type, QPoint global, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    // Worked out from the global point at each call, since a dragged window has moved since the
    // last event.
    const QPointF local = target.mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, local, QPointF(global), button, buttons, Qt::NoModifier);
    // Delivered before the call returns, so the event can live on the stack.
    QApplication::sendEvent(&target, &event);
}

}  // namespace mirelo::overlaytest
