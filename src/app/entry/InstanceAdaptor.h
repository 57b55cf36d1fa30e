#pragma once

#include <QDBusAbstractAdaptor>

#include <functional>

namespace mirelo {

// The running instance on the session bus, interface "org.mirelo.Mirelo": Show() -> b. A
// second start calls it: the instance shows its popover (or the popover window) and answers
// false; while it is quitting it shows nothing and answers true, so the caller waits for the
// name and takes over.
class InstanceAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mirelo.Mirelo")

public:
    InstanceAdaptor(QObject* host, std::function<bool()> quitting, std::function<void()> show);

public slots:
    bool Show();

private:
    std::function<bool()> quitting_;
    std::function<void()> show_;
};

}  // namespace mirelo
