#pragma once

#include <QWidget>

#include "platform/foundation/Url.h"

namespace mirelo {

// The reading pane of one note file: a header card from its front matter, a player for its
// audio, and its body as blocks whose timed turns play the recording from their start. With
// `autoRefresh` it reads the file again every few seconds while shown (the live note of a
// recording in progress). It only reads the note.
class MarkdownViewerView : public QWidget {
    Q_OBJECT

public:
    MarkdownViewerView(const platform::foundation::Url& url, bool autoRefresh, QWidget* parent = nullptr);

    const platform::foundation::Url& url() const { return url_; }
    bool autoRefresh() const { return autoRefresh_; }

private:
    platform::foundation::Url url_;
    bool autoRefresh_ = false;
};

}  // namespace mirelo
