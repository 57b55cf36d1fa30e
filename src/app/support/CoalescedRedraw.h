#pragma once

#include <QObject>

#include <functional>

namespace mirelo {

// Runs a view's redraw once per turn of the event loop however many changes asked for it: the
// controller announces every write of a published value, and an operation often writes several
// in a row. Connect the source's change signal to `request()`; `flush()` runs a pending redraw
// at once (tests, or a view about to be shown).
class CoalescedRedraw : public QObject {
    Q_OBJECT

public:
    explicit CoalescedRedraw(std::function<void()> redraw, QObject* parent = nullptr);

    bool pending() const { return pending_; }

public slots:
    void request();
    void flush();

private:
    std::function<void()> redraw_;
    bool pending_ = false;
};

}  // namespace mirelo
