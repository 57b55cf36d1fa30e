#include "app/diagnostics/DocCapture.h"

#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>
#include <exception>

#include "app/controller/AppController.h"
#include "app/diagnostics/detail/Backdrop.h"
#include "app/diagnostics/detail/FauxPopover.h"
#include "app/diagnostics/detail/FauxWindow.h"
#include "app/diagnostics/detail/Glass.h"
#include "app/menubar/MarkdownBlock.h"
#include "app/menubar/library/LibraryView.h"
#include "app/menubar/library/MarkdownBlockRow.h"
#include "app/menubar/library/MarkdownViewerView.h"
#include "app/menubar/popover/MenuBarView.h"
#include "app/overlay/OverlayContent.h"
#include "app/settings/SettingsView.h"
#include "core/overlay/OverlayModel.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/LocalizedDescription.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/TildePath.h"

namespace mirelo {

namespace fs = std::filesystem;

namespace {

constexpr double pixelRatio = 2;

// The dark appearance: the Fusion style with a dark palette.
QPalette darkPalette() {
    QPalette palette;
    const QColor window(0x1e, 0x1e, 0x1e);
    const QColor base(0x28, 0x28, 0x28);
    const QColor text(0xf2, 0xf2, 0xf2);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3c));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x41, 0x9c, 0xff));
    palette.setColor(QPalette::PlaceholderText, QColor(0x8e, 0x8e, 0x93));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6e, 0x6e, 0x73));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x6e, 0x6e, 0x73));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6e, 0x6e, 0x73));
    return palette;
}

void applyDarkAppearance() {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    QApplication::setPalette(darkPalette());
}

// Holds the view in the middle of the picture, at least the shot's size. A view larger than
// that keeps its own size: cutting it would cut off its chrome (a window's title bar).
class ShotHost : public QWidget {
public:
    ShotHost(QWidget* view, const std::optional<QSize>& size)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setPalette(darkPalette());
        setAutoFillBackground(false);
        setAttribute(Qt::WA_TranslucentBackground);
        view->setParent(this);
        view->adjustSize();
        const QSize natural = view->size().expandedTo(view->minimumSizeHint()).expandedTo(QSize(0, 0));
        setFixedSize(size ? size->expandedTo(natural) : natural);
        view->setGeometry(QRect(QPoint((width() - natural.width()) / 2, (height() - natural.height()) / 2), natural));
    }
};

// A note viewer laid out `laidOut` big (taller where the note needs it) and shown `visible`
// high from its transcript: once the view has read its note (it does so when shown) and its
// rows are on screen, the view is moved up so that its "Transcript" heading is at the
// slice's top, however long the summary above it. A note without that heading is shown from
// `offset` points below the view's top. Either way a note shorter than the slice shows its
// end instead: the slice ends where the content does.
class Slice : public QWidget {
public:
    Slice(MarkdownViewerView* view, QSize laidOut, int offset, int visible)
        : view_(view), offset_(offset), visible_(visible) {
        setObjectName(QString::fromLatin1(DocCapture::subjectName));
        view->setParent(this);
        view->setGeometry(QRect(QPoint(0, -offset), laidOut));
        setFixedSize(laidOut.width(), visible);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        QTimer::singleShot(0, this, [this] { fit(); });
    }

private:
    // The room left above the heading.
    static constexpr int headingMargin = 12;

    // The top of the note's transcript heading in the view, when it has one.
    std::optional<int> transcriptTop(const QWidget& content) const {
        for (const MarkdownBlockRow* row : content.findChildren<MarkdownBlockRow*>())
            if (row->block().kind != MarkdownBlock::Kind::turn && row->block().text == "Transcript")
                return row->mapTo(view_, QPoint(0, 0)).y();
        return std::nullopt;
    }

    // Lays the view out now, and the scroll area sizes its content for the rows shown (what
    // it would do at the next turn of the event loop).
    void layOut(QScrollArea& area) {
        view_->layout()->activate();
        if (area.widget()->layout()) area.widget()->layout()->activate();
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(&area, &request);
    }

    void fit() {
        QScrollArea* area = view_->scrollArea();
        if (area == nullptr || area->widget() == nullptr) return;
        QWidget* content = area->widget();
        // Rows just made come on screen a turn of the event loop later; until then they are
        // not laid out.
        const auto rows = content->findChildren<MarkdownBlockRow*>();
        if (std::any_of(rows.begin(), rows.end(), [](const QWidget* row) { return row->isHidden(); })) {
            QTimer::singleShot(0, this, [this] { fit(); });
            return;
        }
        layOut(*area);
        std::optional<int> heading = transcriptTop(*content);
        // A heading that lies below the laid-out view gets the view made taller to reach it.
        if (heading && *heading - headingMargin + visible_ > view_->height()) {
            view_->resize(view_->width(), *heading - headingMargin + visible_);
            layOut(*area);
            heading = transcriptTop(*content);
        }
        const int top = heading ? *heading - headingMargin : offset_;
        const int bottom = content->mapTo(view_, QPoint(0, content->sizeHint().height())).y();
        view_->move(0, -std::max(0, std::min(top, bottom - visible_)));
    }

    MarkdownViewerView* view_;
    int offset_;
    int visible_;
};

// Whether the picture's part showing `subject` is one colour only: nothing drawn there. The
// edge is left out, where the chrome's border and rounded corners lie over the view.
bool blankWhere(const QImage& image, const QWidget& window, const QWidget& subject) {
    constexpr int edge = static_cast<int>(16 * pixelRatio);
    const QRect area(subject.mapTo(&window, QPoint(0, 0)) * pixelRatio, subject.size() * pixelRatio);
    const QRect inside = area.adjusted(edge, edge, -edge, -edge).intersected(image.rect());
    if (inside.isEmpty()) return true;
    const QRgb first = image.pixel(inside.topLeft());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) != first) return false;
    return true;
}

// The controller's newest recording, selected so the library opens with it.
std::optional<RecentItem> selectNewest(AppController& controller) {
    const auto& recents = controller.allRecents();
    if (recents.empty()) {
        controller.setSelectedRecordID(std::nullopt);
        return std::nullopt;
    }
    controller.setSelectedRecordID(recents.front().id);
    return recents.front();
}

bool isFalseyFolder(const std::string& value) {
    return value.empty() || value == "1" || platform::foundation::Text::lowercased(value) == "true";
}

}  // namespace

DocCapture::Settle DocCapture::standardSettle() {
    return [](std::chrono::duration<double> length) {
        QEventLoop loop;
        QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(length), &loop, &QEventLoop::quit);
        loop.exec();
    };
}

fs::path DocCapture::resolveOutputDir(const platform::foundation::Environment& environment, const fs::path& workingFolder) {
    const std::string value = environment.value("MIRELO_CAPTURE_DOCS").value_or("");
    if (isFalseyFolder(value)) return workingFolder / "docs" / "images";
    return fs::path(platform::foundation::TildePath::expand(value, environment));
}

DocCapture::Shot DocCapture::menuShot(const std::string& name, AppController& controller, CapturePose pose) {
    return Shot{name, pose, std::nullopt, 0.35, [&controller] {
                    return static_cast<QWidget*>(
                        new detail::Backdrop(520, std::nullopt, false, new detail::FauxPopover(new MenuBarView(controller, [] {}))));
                }};
}

std::vector<DocCapture::Shot> DocCapture::allShots(AppController& controller) {
    std::vector<Shot> shots;
    const std::vector<std::string> panes{"general", "voices", "sorting", "pipeline", "about"};
    for (std::size_t tab = 0; tab < panes.size(); ++tab) {
        shots.push_back(Shot{"settings-" + panes[tab], std::nullopt, std::nullopt, 0.35, [&controller, tab] {
                                 return static_cast<QWidget*>(new detail::FauxWindow(
                                     QStringLiteral("Mirelo Settings"), new SettingsView(controller, static_cast<int>(tab), true)));
                             }});
    }
    shots.push_back(menuShot("menu-idle", controller, CapturePose::watching));
    shots.push_back(menuShot("menu-recording", controller, CapturePose::recording));
    shots.push_back(menuShot("remember-voice", controller, CapturePose::voiceSuggestion));

    const std::optional<RecentItem> newest = selectNewest(controller);

    shots.push_back(Shot{"document-summary", CapturePose::watching, QSize(940, 640), 1.2, [&controller] {
                             auto* library = new LibraryView(controller);
                             library->setFixedSize(940, 640);
                             return static_cast<QWidget*>(new detail::FauxWindow(QStringLiteral("Recordings"), library));
                         }});
    if (newest && newest->path) {
        const platform::foundation::Url note = *newest->path;
        const QString title = QString::fromStdString(newest->title);
        shots.push_back(Shot{"document-transcript", CapturePose::watching, QSize(900, 470), 1.2, [note, title] {
                                 auto* viewer = new MarkdownViewerView(note, false);
                                 return static_cast<QWidget*>(
                                     new detail::FauxWindow(title, new Slice(viewer, QSize(900, 1600), 720, 470)));
                             }});
    }

    const auto overlay = [](std::shared_ptr<OverlayModel> model, int height, bool light, double radius) {
        // No easing: the picture shows the overlay at its final size.
        auto* content = new OverlayContent(*model, [] {}, std::chrono::milliseconds(0));
        // The model lives as long as the view that shows it.
        QObject::connect(content, &QObject::destroyed, [model] {});
        return static_cast<QWidget*>(new detail::Backdrop(620, height, light, new detail::Glass(radius, light, content)));
    };
    shots.push_back(Shot{"live-edge", CapturePose::watching, std::nullopt, 0.3, [overlay] {
                             auto model = std::make_shared<OverlayModel>();
                             model->setPartial("so the prompt moves after the first recording");
                             return overlay(model, 200, true, 22);
                         }});
    shots.push_back(Shot{"overlay", CapturePose::watching, std::nullopt, 0.3, [overlay] {
                             return overlay(std::make_shared<OverlayModel>(OverlayModel::demoExpanded()), 420, false, 18);
                         }});
    return shots;
}

bool DocCapture::render(const Shot& shot, const fs::path& file, AppController& controller, const Settle& settle,
                        std::ostream& err, std::vector<std::unique_ptr<QWidget>>& keep) {
    if (shot.pose) controller.poseForCapture(*shot.pose);
    auto host = std::make_unique<ShotHost>(shot.view(), shot.size);
    host->show();
    host->activateWindow();
    settle(std::chrono::duration<double>(shot.settle));
    host->updateGeometry();
    QApplication::processEvents();

    QWidget& window = *host;
    keep.push_back(std::move(host));
    if (window.width() <= 1 || window.height() <= 1) return false;
    QImage image(window.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return false;
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    window.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || png.isEmpty()) return false;
    if (static_cast<std::size_t>(png.size()) <= blankBytes) {
        err << "  ! " << shot.name << " rendered blank (" << png.size() << " bytes)\n" << std::flush;
        return false;
    }
    // Painted chrome around an empty view makes a picture of many bytes all the same.
    if (const auto* subject = window.findChild<QWidget*>(QString::fromLatin1(subjectName));
        subject != nullptr && blankWhere(image, window, *subject)) {
        err << "  ! " << shot.name << " rendered blank (nothing drawn in its view)\n" << std::flush;
        return false;
    }
    try {
        platform::foundation::FileIO::write(file, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    } catch (...) {
        return false;
    }
    return true;
}

int DocCapture::perform() { return perform(Options{}); }

int DocCapture::perform(Options options) {
    std::ostream& out = *options.out;
    std::ostream& err = *options.err;
    const auto& env = *options.environment;

    std::vector<std::string> missing;
    for (const char* name : {"MIRELO_CONFIG", "MIRELO_SUPPORT_DIR"}) {
        if (!env.nonEmpty(name)) missing.emplace_back(name);
    }
    if (!missing.empty()) {
        err << "✗ docs capture: " << missing.front() << (missing.size() > 1 ? " and " + missing.back() : std::string())
            << " unset — refusing to photograph the real library. Point both at a prepared settings file and support "
               "folder.\n"
            << std::flush;
        return 2;
    }

    applyDarkAppearance();
    std::error_code ignored;
    const fs::path working = options.workingFolder ? *options.workingFolder : fs::current_path(ignored);
    const fs::path folder = resolveOutputDir(env, working);
    try {
        fs::create_directories(folder);
    } catch (...) {
        err << "✗ docs capture: cannot create " << folder.string() << ": "
            << platform::foundation::localizedDescription(std::current_exception()) << '\n'
            << std::flush;
        return 1;
    }

    AppController& controller = options.controller ? options.controller() : AppController::shared();
    options.settle(options.startupSettle);
    const std::vector<Shot> shots = options.shots ? options.shots(controller) : allShots(controller);

    std::vector<std::unique_ptr<QWidget>> windows;
    std::size_t written = 0;
    for (const Shot& shot : shots) {
        const fs::path file = folder / (shot.name + ".png");
        if (render(shot, file, controller, options.settle, err, windows)) {
            out << "  ✓ " << file.filename().string() << '\n' << std::flush;
            ++written;
        } else {
            err << "  ✗ failed to render " << shot.name << '\n' << std::flush;
        }
    }
    out << "✓ docs capture: wrote " << written << "/"
        << platform::foundation::countText(static_cast<std::int64_t>(shots.size()), "image", "images") << " to " << folder.string() << '\n'
        << std::flush;
    return written == shots.size() ? 0 : 1;
}

}  // namespace mirelo
