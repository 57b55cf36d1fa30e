/*
 * Answers a second start's bus call by asking the quitting callback first, and shows only when
 * that returns false.
 */
#include "app/entry/InstanceAdaptor.h"

namespace mirelo {

InstanceAdaptor::InstanceAdaptor(QObject* host, std::function<bool()> quitting, std::function<void()> show)
    : QDBusAbstractAdaptor(host), quitting_(std::move(quitting)), show_(std::move(show)) {}

bool InstanceAdaptor::Show() {
    if (quitting_()) return true;
    show_();
    return false;
}

}  // namespace mirelo
